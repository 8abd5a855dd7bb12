//! Part 3: the C++ core alone, without rustc, under Google Benchmark (bench/core_bench.cpp,
//! built by CMake against the tree measured).

use crate::setup::{self, Setup};
use std::process::Command;

pub fn run(setup: &Setup, repetitions: usize) -> Result<(), String> {
    println!(
        "3. The core alone (Google Benchmark, -O2 as shipped), median of {repetitions} repetitions"
    );
    let build = setup.bench.join("../build/bench");
    let jobs = setup::build_jobs();
    run_tool(
        Command::new("cmake")
            .arg("-S")
            .arg(&setup.bench)
            .arg("-B")
            .arg(&build)
            .arg(format!("-DQUARN_ROOT={}", setup.root.display())),
    )?;
    run_tool(
        Command::new("cmake")
            .arg("--build")
            .arg(&build)
            .args(["--parallel", &jobs.to_string()]),
    )?;
    let binary = build.join("core_bench");
    if !binary.exists() {
        println!("   not built: CMake found no Google Benchmark (libbenchmark-dev)");
        return Ok(());
    }
    let output = run_tool(Command::new(&binary).args([
        format!("--benchmark_repetitions={repetitions}"),
        "--benchmark_report_aggregates_only=true".to_owned(),
        "--benchmark_min_time=0.2".to_owned(),
    ]))?;
    println!("   {:<44} {:>14} {:>22}", "benchmark", "time", "throughput");
    for line in output.lines().filter(|line| line.contains("_median")) {
        let fields: Vec<&str> = line.split_whitespace().collect();
        if let [name, time, unit, _cpu, _cpu_unit, _iterations, counters @ ..] = fields.as_slice() {
            let name = name.trim_end_matches("_median");
            let throughput: String = counters
                .iter()
                .filter_map(|c| c.strip_prefix("items_per_second="))
                .map(|rate| {
                    rate.trim_end_matches("/s")
                        .replace('M', " M")
                        .replace('G', " G")
                        + " tokens/s"
                })
                .collect();
            println!("   {name:<44} {time:>11} {unit} {throughput:>22}");
        }
    }
    Ok(())
}

fn run_tool(command: &mut Command) -> Result<String, String> {
    let output = command
        .output()
        .map_err(|e| format!("running {command:?}: {e}"))?;
    if !output.status.success() {
        return Err(format!(
            "{command:?} failed:\n{}{}",
            String::from_utf8_lossy(&output.stdout),
            String::from_utf8_lossy(&output.stderr)
        ));
    }
    Ok(String::from_utf8_lossy(&output.stdout).into_owned())
}
