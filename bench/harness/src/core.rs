//! Stage 3: the C++ core alone, without rustc, under Google Benchmark (bench/core_bench.cpp,
//! built by CMake against the tree measured).

use crate::setup::{self, Setup};
use std::process::Command;

pub fn run(setup: &Setup, repetitions: usize) -> Result<(), String> {
    println!(
        "Stage 3. The core alone (Google Benchmark, -O0 as shipped), median of {repetitions} repetitions"
    );
    let build = &setup.cmake_build;
    let jobs = setup::build_jobs();
    run_tool(
        Command::new("cmake")
            .arg("-S")
            .arg(&setup.bench)
            .arg("-B")
            .arg(build)
            .arg(format!("-DQUARN_ROOT={}", setup.root.display())),
    )?;
    run_tool(
        Command::new("cmake")
            .arg("--build")
            .arg(build)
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
    println!(
        "   {:<28} {:>14} {:>20}  tokens read / in the item",
        "benchmark", "time", "throughput"
    );
    let mut failed = Vec::new();
    for line in output.lines() {
        if let Some((name, error)) = line.split_once("ERROR OCCURRED:") {
            // Each repetition reports the error again.
            if failed.contains(&name) {
                continue;
            }
            failed.push(name);
            println!(
                "   {:<28} not measured: {}",
                name.trim(),
                error.trim().trim_matches('\'')
            );
        } else if line.contains("_median") {
            print_median(line);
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

/// `BM_X/10_median  2563 ns  2464 ns  5 item=1.2k items_per_second=202.9M/s read=60`
fn print_median(line: &str) {
    let fields: Vec<&str> = line.split_whitespace().collect();
    let [name, time, unit, _cpu, _cpu_unit, _iterations, counters @ ..] = fields.as_slice() else {
        return;
    };
    let counter = |key: &str| {
        counters
            .iter()
            .find_map(|c| c.strip_prefix(key))
            .unwrap_or("-")
    };
    let throughput = counter("items_per_second=").trim_end_matches("/s");
    let tokens = match (counter("read="), counter("item=")) {
        ("-", "-") => String::new(),
        (read, item) => format!("{read} / {item}"),
    };
    println!(
        "   {:<28} {time:>11} {unit} {:>20}  {tokens}",
        name.trim_end_matches("_median"),
        format!("{throughput} tokens/s")
    );
}
