//! Stage 4: what users pay to build the crate from clean, beside a typical macro crate on
//! `syn` and an empty proc-macro crate, all measured in the same run. Each is built as users
//! build it: as the dependency of a crate of theirs, so its build script and the proc macro
//! get cargo's build-override profile (no optimisation, no debug info), and not
//! incrementally, as a crate from the registry.

use crate::cargo_timings::{self, Unit};
use crate::perf_stat::Counter;
use crate::report;
use crate::setup::Setup;
use crate::stats::median;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Command, Stdio};
use std::time::Instant;

/// A macro crate measured, and where its user crate is generated.
pub struct Variant {
    pub name: &'static str,
    package: &'static str,
    /// The crate's directory, and the lock file that fixes its dependencies' versions.
    dir: PathBuf,
    lock: Option<PathBuf>,
    work: PathBuf,
}

/// Medians of the clean builds of one variant at one number of jobs.
pub struct Figure {
    pub seconds: f64,
    pub instructions: Option<f64>,
    /// Each unit's median start and duration, in the order cargo ran them.
    pub units: Vec<Unit>,
}

pub type Outcome = Result<Figure, String>;

pub struct Row {
    pub name: &'static str,
    pub serial: Outcome,
    pub parallel: Outcome,
}

pub struct Figures {
    pub jobs: usize,
    /// The empty crate, the typical crate, ours.
    pub rows: Vec<Row>,
}

/// One clean build.
struct Sample {
    seconds: f64,
    instructions: Option<u64>,
    units: Vec<Unit>,
}

/// A sample that waited on another cargo's lock of the package cache measured that wait:
/// it is taken again, up to this many times.
const TRIES: usize = 3;

pub fn run(setup: &Setup, runs: usize) -> Result<(), String> {
    let jobs = std::thread::available_parallelism().map_or(1, |n| n.get());
    println!(
        "Stage 4. Clean build of each macro crate as the dependency of an empty user crate \
         (build-override profile, not incremental), median of {runs} runs"
    );
    let variants = variants(setup);
    for variant in &variants {
        variant.write_user_crate()?;
    }
    let counter = Counter::new(setup.work.join("clean-build.perf"));
    // Each round builds every variant at both job counts, so a change in the machine's
    // load strikes them alike.
    let mut samples: Vec<[Vec<Result<Sample, String>>; 2]> =
        variants.iter().map(|_| [Vec::new(), Vec::new()]).collect();
    for _ in 0..runs {
        for (variant, samples) in variants.iter().zip(&mut samples) {
            for (slot, jobs) in [(0, 1), (1, jobs)] {
                samples[slot].push(variant.clean_build(jobs, counter.as_ref()));
            }
        }
    }
    let rows = variants
        .iter()
        .zip(samples)
        .map(|(variant, [serial, parallel])| Row {
            name: variant.name,
            serial: summarise(serial),
            parallel: summarise(parallel),
        })
        .collect();
    report::build(&Figures { jobs, rows });
    Ok(())
}

fn variants(setup: &Setup) -> Vec<Variant> {
    let variant = |name, package, dir: PathBuf, lock: Option<PathBuf>, slug: &str| Variant {
        name,
        package,
        dir,
        lock,
        work: setup.work.join("clean").join(slug),
    };
    let typical = setup.bench.join("macros/typical");
    vec![
        variant(
            report::EMPTY,
            "bench-empty",
            setup.bench.join("macros/empty"),
            None,
            "empty",
        ),
        variant(
            report::TYPICAL,
            "bench-typical",
            typical.clone(),
            Some(typical.join("Cargo.lock")),
            "typical",
        ),
        variant(
            report::OURS,
            "quarn-macros",
            setup.root.clone(),
            Some(setup.root.join("Cargo.lock")),
            "ours",
        ),
    ]
}

impl Variant {
    fn user_dir(&self) -> PathBuf {
        self.work.join("user")
    }

    /// A library crate of its own workspace, empty but for its dependency on the variant,
    /// locked to the versions the variant's lock file names.
    fn write_user_crate(&self) -> Result<(), String> {
        let dir = self.user_dir();
        let source = dir.join("src");
        fs::create_dir_all(&source).map_err(|e| format!("{}: {e}", source.display()))?;
        let manifest = format!(
            "[package]\nname = \"user\"\nversion = \"0.0.0\"\nedition = \"2021\"\npublish = false\n\n\
             [dependencies]\n{} = {{ path = \"{}\" }}\n\n[workspace]\n",
            self.package,
            self.dir.display()
        );
        write(&dir.join("Cargo.toml"), &manifest)?;
        write(&source.join("lib.rs"), "")?;
        let lock = dir.join("Cargo.lock");
        match &self.lock {
            Some(from) => fs::copy(from, &lock)
                .map(drop)
                .map_err(|e| format!("{}: {e}", from.display())),
            None => match fs::remove_file(&lock) {
                Err(e) if e.kind() != std::io::ErrorKind::NotFound => {
                    Err(format!("{}: {e}", lock.display()))
                }
                _ => Ok(()),
            },
        }
    }

    fn clean_build(&self, jobs: usize, counter: Option<&Counter>) -> Result<Sample, String> {
        let target_dir = self.work.join("target");
        let mut tries = 0;
        loop {
            if target_dir.exists() {
                fs::remove_dir_all(&target_dir)
                    .map_err(|e| format!("{}: {e}", target_dir.display()))?;
            }
            let cargo = std::env::var("CARGO").unwrap_or_else(|_| "cargo".into());
            let mut command = match counter {
                Some(counter) => counter.command(&cargo),
                None => Command::new(&cargo),
            };
            command
                .arg("build")
                .arg("--manifest-path")
                .arg(self.user_dir().join("Cargo.toml"))
                .arg("--target-dir")
                .arg(&target_dir)
                .args(["--timings", "-j", &jobs.to_string()])
                .env("CARGO_INCREMENTAL", "0")
                // Nothing the harness was given on its input may reach cargo's probes of rustc.
                .stdin(Stdio::null());
            let start = Instant::now();
            let output = command
                .output()
                .map_err(|e| format!("running cargo: {e}"))?;
            let seconds = start.elapsed().as_secs_f64();
            let stderr = String::from_utf8_lossy(&output.stderr);
            if !output.status.success() {
                return Err(first_errors(&stderr));
            }
            tries += 1;
            if stderr.contains("Blocking waiting for file lock") && tries < TRIES {
                continue;
            }
            return Ok(Sample {
                seconds,
                instructions: counter.and_then(Counter::instructions),
                units: cargo_timings::read(&target_dir)?,
            });
        }
    }
}

fn summarise(samples: Vec<Result<Sample, String>>) -> Outcome {
    let samples = samples
        .into_iter()
        .collect::<Result<Vec<Sample>, String>>()?;
    let seconds: Vec<f64> = samples.iter().map(|s| s.seconds).collect();
    let instructions: Option<Vec<f64>> = samples
        .iter()
        .map(|s| s.instructions.map(|n| n as f64))
        .collect();
    let first = samples.first().map_or(&[][..], |s| &s.units[..]);
    let units = first
        .iter()
        .map(|unit| {
            let of = |field: fn(&Unit) -> f64| {
                let values: Vec<f64> = samples
                    .iter()
                    .filter_map(|s| s.units.iter().find(|u| u.name == unit.name))
                    .map(field)
                    .collect();
                median(&values)
            };
            Unit {
                name: unit.name.clone(),
                start: of(|u| u.start),
                duration: of(|u| u.duration),
            }
        })
        .collect();
    Ok(Figure {
        seconds: median(&seconds),
        instructions: instructions.map(|n| median(&n)),
        units,
    })
}

fn first_errors(stderr: &str) -> String {
    let errors: Vec<&str> = stderr
        .lines()
        .filter(|line| line.contains("error"))
        .take(2)
        .collect();
    errors.join(" / ").trim().to_owned()
}

fn write(path: &Path, text: &str) -> Result<(), String> {
    fs::write(path, text).map_err(|e| format!("{}: {e}", path.display()))
}
