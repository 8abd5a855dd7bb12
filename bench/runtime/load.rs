//! One measurement of the runtime benchmark: builds the runtime it is told to, runs one
//! workload on it and prints the seconds it took. The harness (bench/harness/src/runtime.rs)
//! builds this program against the runtime of the tree it measures and runs it many times.
//!
//!     runtime-load calibrate                       iterations of `spin` in about 1 ms
//!     runtime-load WORKLOAD THREADS COUNT [SPINS]  THREADS: `current` or a worker count

use std::hint::black_box;
use std::time::{Duration, Instant};

use quarn::runtime::{Builder, Runtime};

fn main() {
    let args: Vec<String> = std::env::args().skip(1).collect();
    match args
        .iter()
        .map(String::as_str)
        .collect::<Vec<_>>()
        .as_slice()
    {
        ["calibrate"] => println!("{}", spins_per_millisecond()),
        [workload, threads, count, rest @ ..] => {
            let count = number(count);
            let runtime = build(threads);
            let start = Instant::now();
            match *workload {
                "spawn" => runtime.block_on(spawn_heavy(count)),
                "timer" => runtime.block_on(timer_heavy(count)),
                "cpu" => runtime.block_on(cpu_bound(count, rest.first().map_or(1, |s| number(s)))),
                other => fail(&format!("unknown workload {other}")),
            }
            println!("{:.6}", start.elapsed().as_secs_f64());
        }
        _ => fail("usage: runtime-load calibrate | WORKLOAD THREADS COUNT [SPINS]"),
    }
}

fn fail(message: &str) -> ! {
    eprintln!("runtime-load: {message}");
    std::process::exit(2);
}

fn number(text: &str) -> u64 {
    text.parse()
        .unwrap_or_else(|_| fail(&format!("not a number: {text}")))
}

fn build(threads: &str) -> Runtime {
    let mut builder = if threads == "current" {
        Builder::new_current_thread()
    } else {
        let mut builder = Builder::new_multi_thread();
        builder.worker_threads(number(threads) as usize);
        builder
    };
    builder
        .enable_all()
        .build()
        .expect("Failed building the Runtime")
}

/// `count` tasks spawned from outside the pool, each spawning one more and awaiting it.
async fn spawn_heavy(count: u64) {
    let parents: Vec<_> = (0..count)
        .map(|i| quarn::spawn(async move { quarn::spawn(async move { i }).await.unwrap() }))
        .collect();
    let mut total = 0;
    for parent in parents {
        total += parent.await.unwrap();
    }
    assert_eq!(total, count * count.saturating_sub(1) / 2);
}

/// `count` tasks sleeping at once on the real clock, their deadlines spread over 10 ms so
/// that timers fire in many small batches.
async fn timer_heavy(count: u64) {
    let sleepers: Vec<_> = (0..count)
        .map(|i| {
            quarn::spawn(async move {
                quarn::time::sleep(Duration::from_micros(1_000 + (i % 100) * 100)).await;
            })
        })
        .collect();
    for sleeper in sleepers {
        sleeper.await.unwrap();
    }
}

/// `count` tasks each computing for `spins` rounds (about a millisecond).
async fn cpu_bound(count: u64, spins: u64) {
    let workers: Vec<_> = (0..count)
        .map(|i| quarn::spawn(async move { spin(i, spins) }))
        .collect();
    for worker in workers {
        black_box(worker.await.unwrap());
    }
}

/// A chain of multiplications that the optimiser cannot shorten.
fn spin(seed: u64, rounds: u64) -> u64 {
    let mut state = black_box(seed) | 1;
    for _ in 0..rounds {
        state = state
            .wrapping_mul(6_364_136_223_846_793_005)
            .wrapping_add(1);
        state ^= state >> 29;
    }
    state
}

/// The rounds of `spin` that take about a millisecond here, the fastest of a few tries.
fn spins_per_millisecond() -> u64 {
    const ROUNDS: u64 = 2_000_000;
    let fastest = (0..5)
        .map(|_| {
            let start = Instant::now();
            black_box(spin(0, ROUNDS));
            start.elapsed()
        })
        .min()
        .unwrap_or(Duration::from_millis(1));
    (ROUNDS as f64 / (fastest.as_secs_f64() * 1e3)).max(1.0) as u64
}
