//! Stage 4: what users pay to build the crate from clean, beside an empty proc-macro crate.

use crate::report;
use crate::setup::Setup;
use crate::stats::median;
use std::path::Path;
use std::process::{Command, Stdio};
use std::time::Instant;

/// Median seconds of a clean build, or why it failed.
pub type Figure = Result<f64, String>;

pub struct Figures {
    pub jobs: usize,
    /// (empty crate, quarn-macros), at `-j1` and at `-j{jobs}`.
    pub serial: (Figure, Figure),
    pub parallel: (Figure, Figure),
}

pub fn run(setup: &Setup, runs: usize) -> Result<(), String> {
    let jobs = std::thread::available_parallelism().map_or(1, |n| n.get());
    println!(
        "Stage 4. Clean build, dev profile, median of {runs} runs (wall time of `cargo build`)"
    );
    let ours = setup.root.join("Cargo.toml");
    let empty = setup.bench.join("Cargo.toml");
    let time = |manifest: &Path, package: &str, jobs: usize| -> Figure {
        let samples = (0..runs)
            .map(|_| clean_build(manifest, package, &setup.work.join("clean"), jobs))
            .collect::<Result<Vec<f64>, String>>()?;
        Ok(median(&samples))
    };
    let figures = Figures {
        jobs,
        serial: (
            time(&empty, "bench-empty", 1),
            time(&ours, "quarn-macros", 1),
        ),
        parallel: (
            time(&empty, "bench-empty", jobs),
            time(&ours, "quarn-macros", jobs),
        ),
    };
    report::build(&figures);
    Ok(())
}

fn clean_build(
    manifest: &Path,
    package: &str,
    target_dir: &Path,
    jobs: usize,
) -> Result<f64, String> {
    if target_dir.exists() {
        std::fs::remove_dir_all(target_dir)
            .map_err(|e| format!("{}: {e}", target_dir.display()))?;
    }
    let start = Instant::now();
    let output = Command::new(std::env::var("CARGO").unwrap_or_else(|_| "cargo".into()))
        .arg("build")
        .arg("--manifest-path")
        .arg(manifest)
        .arg("--target-dir")
        .arg(target_dir)
        .args(["-p", package, "-j", &jobs.to_string()])
        // Nothing the harness was given on its input may reach cargo's probes of rustc.
        .stdin(Stdio::null())
        .output()
        .map_err(|e| format!("running cargo: {e}"))?;
    let seconds = start.elapsed().as_secs_f64();
    if !output.status.success() {
        let stderr = String::from_utf8_lossy(&output.stderr);
        let errors: Vec<&str> = stderr
            .lines()
            .filter(|line| line.contains("error"))
            .take(2)
            .collect();
        return Err(errors.join(" / ").trim().to_owned());
    }
    Ok(seconds)
}
