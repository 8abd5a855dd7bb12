//! The compile-time benchmark of quarn-macros: what its attributes cost rustc's expansion
//! against a hand-written expansion, the floor (a Rust-only macro making the same output),
//! an identity macro and a macro that reads every token, how that cost grows with a body,
//! what the crate costs to build, and how the companion runtime's schedulers scale.

mod body;
mod build_time;
mod cargo;
mod cargo_timings;
mod core;
mod expansion;
mod function;
mod growth;
mod instructions;
mod measure;
mod options;
mod perf_stat;
mod report;
mod rng;
mod runtime;
mod rustc;
mod setup;
mod stats;
mod suite;

use options::Options;
use setup::{Macros, Setup};

fn main() {
    if let Err(message) = run() {
        eprintln!("bench: {message}");
        std::process::exit(1);
    }
}

fn run() -> Result<(), String> {
    let options = Options::parse(std::env::args().skip(1))?;
    let setup = Setup::new(options.root.clone())?;
    let cores = std::thread::available_parallelism().map_or(1, |n| n.get());
    println!("machine: {cores} cores, load average {}", load_average());
    if options.wants(1) || options.wants(2) || options.wants(5) {
        let macros = Macros::build(&setup)?;
        if options.wants(1) {
            expansion::run(
                &setup,
                &macros,
                options.functions,
                options.runs,
                options.check,
            )?;
        }
        if options.wants(2) {
            growth::run(&setup, &macros, &options.sizes, options.runs)?;
        }
        if options.wants(5) {
            instructions::run(&setup, &macros, options.functions, &options.sizes)?;
        }
    }
    if options.wants(3) {
        core::run(&setup, options.runs)?;
    }
    if options.wants(4) {
        build_time::run(&setup, options.build_runs)?;
    }
    if options.wants(6) {
        runtime::run(&setup, options.runs)?;
    }
    println!("load average at the end {}", load_average());
    Ok(())
}

fn load_average() -> String {
    std::fs::read_to_string("/proc/loadavg")
        .map(|text| {
            text.split_whitespace()
                .take(3)
                .collect::<Vec<_>>()
                .join(" ")
        })
        .unwrap_or_else(|_| "unknown".to_owned())
}
