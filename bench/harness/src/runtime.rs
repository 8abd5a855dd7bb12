//! Stage 6: the companion runtime's schedulers under spawn-heavy, timer-heavy and CPU-bound
//! work, current-thread beside multi-thread at 1, 2 and 4 workers and one per core.
//!
//! The workloads are bench/runtime/load.rs, built in release against the runtime of the
//! tree measured; every measurement is a fresh process, and the runs interleave the
//! columns so that the machine's noise falls on all of them alike.

use crate::setup::Setup;
use crate::stats::median;
use std::path::{Path, PathBuf};
use std::process::{Command, Stdio};

const SPAWNED: u64 = 100_000;
const SLEEPS: u64 = 100_000;
/// Enough one-millisecond tasks to keep every core of a large machine busy a while.
const CPU_TASKS: u64 = 240;

struct Workload {
    name: &'static str,
    label: &'static str,
    count: u64,
}

const WORKLOADS: [Workload; 3] = [
    Workload {
        name: "spawn",
        label: "spawn-heavy (100,000 tasks, each spawns 1)",
        count: SPAWNED,
    },
    Workload {
        name: "timer",
        label: "timer-heavy (100,000 sleeps)",
        count: SLEEPS,
    },
    Workload {
        name: "cpu",
        label: "CPU-bound (240 tasks of ~1 ms)",
        count: CPU_TASKS,
    },
];

pub fn run(setup: &Setup, runs: usize) -> Result<(), String> {
    let cores = std::thread::available_parallelism().map_or(1, |n| n.get());
    let free = free_cores(cores);
    println!(
        "Stage 6. The runtime's schedulers, median wall time of {runs} runs ({cores} cores seen, about {free} free)"
    );
    let program = build_load(setup)?;
    let spins = measure(&program, &["calibrate".to_owned()])?;
    let columns = columns(cores);
    let mut samples = vec![vec![Vec::new(); columns.len()]; WORKLOADS.len()];
    for _ in 0..runs {
        for (workload, row) in WORKLOADS.iter().zip(&mut samples) {
            for (threads, cell) in columns.iter().zip(row.iter_mut()) {
                let args = [
                    workload.name.to_owned(),
                    threads.clone(),
                    workload.count.to_string(),
                    (spins as u64).to_string(),
                ];
                cell.push(measure(&program, &args)?);
            }
        }
    }
    let medians: Vec<Vec<f64>> = samples
        .iter()
        .map(|row| row.iter().map(|cell| median(cell)).collect())
        .collect();
    print_table(&columns, &medians);
    print_targets(&columns, &medians, free);
    Ok(())
}

/// `current`, then the worker counts 1, 2, 4 and the machine's cores.
fn columns(cores: usize) -> Vec<String> {
    let mut workers = vec![1, 2, 4];
    if !workers.contains(&cores) {
        workers.push(cores);
    }
    std::iter::once("current".to_owned())
        .chain(workers.iter().map(usize::to_string))
        .collect()
}

/// The cores that the load average leaves idle.
fn free_cores(cores: usize) -> usize {
    let load = std::fs::read_to_string("/proc/loadavg")
        .ok()
        .and_then(|text| text.split_whitespace().next()?.parse::<f64>().ok())
        .unwrap_or(0.0);
    cores.saturating_sub(load.ceil() as usize)
}

fn print_table(columns: &[String], medians: &[Vec<f64>]) {
    let heading = |threads: &String| match threads.as_str() {
        "current" => "current".to_owned(),
        "1" => "1 worker".to_owned(),
        n => format!("{n} workers"),
    };
    print!("   {:<44}", "workload");
    for threads in columns {
        print!(" {:>11}", heading(threads));
    }
    println!();
    for (workload, row) in WORKLOADS.iter().zip(medians) {
        print!("   {:<44}", workload.label);
        for seconds in row {
            print!(" {:>8.1} ms", seconds * 1e3);
        }
        println!();
    }
}

fn print_targets(columns: &[String], medians: &[Vec<f64>], free: usize) {
    let at = |threads: &str| columns.iter().position(|c| c == threads);
    let (Some(one), Some(four)) = (at("1"), at("4")) else {
        return;
    };
    let speedup = |row: &Vec<f64>| row[one] / row[four];
    for (workload, row) in WORKLOADS.iter().zip(medians).take(2) {
        let ratio = speedup(row);
        println!(
            "   target: {}, 4 workers no slower than 1: 1 worker / 4 workers = {ratio:.2}x [{}]",
            workload.name,
            verdict(ratio >= 1.0)
        );
    }
    let ratio = speedup(&medians[2]);
    if free >= 4 {
        println!(
            "   target: cpu, 4 workers at least 3x faster than 1: {ratio:.2}x [{}]",
            verdict(ratio >= 3.0)
        );
    } else {
        println!(
            "   target: cpu, 4 workers at least 3x faster than 1: {ratio:.2}x [not judged: \
             {free} free cores, it needs 4]"
        );
    }
}

fn verdict(met: bool) -> &'static str {
    if met {
        "met"
    } else {
        "MISSED"
    }
}

/// Builds the workload program in release against the runtime of the tree measured.
fn build_load(setup: &Setup) -> Result<PathBuf, String> {
    eprintln!("building the runtime's workloads (release)...");
    let crate_dir = setup.work.join("runtime-load");
    std::fs::create_dir_all(&crate_dir).map_err(|e| format!("{}: {e}", crate_dir.display()))?;
    let manifest = crate_dir.join("Cargo.toml");
    let text = manifest_text(
        &setup.bench.join("runtime/load.rs"),
        &setup.root.join("runtime"),
    );
    std::fs::write(&manifest, text).map_err(|e| format!("{}: {e}", manifest.display()))?;
    let target = setup.target.join("runtime-load");
    let output = Command::new(std::env::var("CARGO").unwrap_or_else(|_| "cargo".into()))
        .arg("build")
        .arg("--release")
        .arg("--quiet")
        .arg("--manifest-path")
        .arg(&manifest)
        .arg("--target-dir")
        .arg(&target)
        .stdin(Stdio::null())
        .output()
        .map_err(|e| format!("running cargo: {e}"))?;
    if !output.status.success() {
        return Err(format!(
            "building the runtime's workloads failed:\n{}",
            String::from_utf8_lossy(&output.stderr)
        ));
    }
    Ok(target.join("release/runtime-load"))
}

/// A crate of its own (`[workspace]`), outside the repository's workspace, whose runtime
/// is the measured tree's, with the multi-thread flavor and no macros.
fn manifest_text(source: &Path, runtime: &Path) -> String {
    format!(
        "[package]\nname = \"runtime-load\"\nversion = \"0.0.0\"\nedition = \"2021\"\n\
         publish = false\n\n[[bin]]\nname = \"runtime-load\"\npath = {source:?}\n\n\
         [dependencies]\nquarn = {{ path = {runtime:?}, default-features = false, \
         features = [\"rt-multi-thread\"] }}\n\n[workspace]\n"
    )
}

/// Runs the workload program once and gives the one number it prints.
fn measure(program: &Path, args: &[String]) -> Result<f64, String> {
    let output = Command::new(program)
        .args(args)
        .stdin(Stdio::null())
        .output()
        .map_err(|e| format!("running {}: {e}", program.display()))?;
    let stdout = String::from_utf8_lossy(&output.stdout);
    if !output.status.success() {
        return Err(format!(
            "runtime-load {} failed:\n{stdout}{}",
            args.join(" "),
            String::from_utf8_lossy(&output.stderr)
        ));
    }
    stdout
        .trim()
        .parse()
        .map_err(|_| format!("runtime-load {} printed {stdout:?}", args.join(" ")))
}
