//! Stage 5, on request: the instructions executed inside the macros, counted by callgrind.
//! Unlike time they do not depend on the machine's load, so they settle what timings on a
//! busy machine leave open: our cost against the floor's and the walk's, where it is spent,
//! and flatness in nested tokens.

use crate::growth::{self, Shape};
use crate::rustc::{Instructions, Job};
use crate::setup::{self, Macros, Setup};
use crate::suite::Suite;
use std::path::PathBuf;

/// What our shell and core together may execute for one function of the crate.
const TARGET_IN_MACRO_PER_FUNCTION: u64 = 80_000;

struct Count {
    label: String,
    /// The functions the crate holds, for the count a function.
    per: usize,
    source: PathBuf,
    macros: PathBuf,
    test: bool,
}

pub fn run(
    setup: &Setup,
    macros: &Macros,
    functions: usize,
    sizes: &[usize],
) -> Result<(), String> {
    println!("Stage 5. Instructions inside the macro calls (callgrind; all: the compiler's side of the bridge included, its parsing of the output not; in the macro: the macro crate's own code)");
    let Some(ours) = &macros.ours else {
        println!("   ours: not available yet; nothing to count");
        return Ok(());
    };
    let suite = Suite::new(functions).write(setup)?;
    let mut counts = Vec::new();
    for (name, crate_path) in [
        ("walk", &macros.walk),
        ("floor", &macros.floor),
        ("ours", ours),
    ] {
        counts.push(Count {
            label: format!("{name}: crate of {functions} functions"),
            per: functions,
            source: suite.annotated.clone(),
            macros: crate_path.clone(),
            test: true,
        });
    }
    for shape in [Shape::Wide, Shape::Nested] {
        for &statements in [sizes.first(), sizes.last()].into_iter().flatten() {
            let (annotated, _) = growth::write_crates(setup, shape, statements)?;
            counts.push(Count {
                label: format!("ours: one function, {statements} {}", shape.describe()),
                per: 1,
                source: annotated,
                macros: ours.clone(),
                test: false,
            });
        }
    }
    let results = count_all(macros, &counts)?;
    println!("   {:<60} {:>15} {:>15}", "crate", "all", "in the macro");
    for (count, instructions) in counts.iter().zip(&results) {
        let per = |n: u64| match count.per {
            1 => String::new(),
            per => format!(" ({} a function)", group_digits(n / per as u64)),
        };
        println!(
            "   {:<60} {:>15} {:>15}{}",
            count.label,
            group_digits(instructions.total),
            group_digits(instructions.in_macro),
            per(instructions.in_macro)
        );
    }
    if let [walk, floor, ours, .., nested_small, nested_large] = results.as_slice() {
        let per_function = ours.in_macro / functions.max(1) as u64;
        println!(
            "   ours / floor in the crate: {:.2} all, {:.2} in the macro; ours / walk: {:.2} all",
            ours.total as f64 / floor.total as f64,
            ours.in_macro as f64 / floor.in_macro as f64,
            ours.total as f64 / walk.total as f64,
        );
        println!(
            "   target: in our macro at most {} a function: {} [{}]",
            group_digits(TARGET_IN_MACRO_PER_FUNCTION),
            group_digits(per_function),
            if per_function <= TARGET_IN_MACRO_PER_FUNCTION {
                "met"
            } else {
                "MISSED"
            }
        );
        println!(
            "   ours with nested statements, largest / smallest body: {:.2}",
            nested_large.total as f64 / nested_small.total as f64
        );
    }
    Ok(())
}

/// Runs the counts a few at a time: each is a whole rustc under valgrind.
fn count_all(macros: &Macros, counts: &[Count]) -> Result<Vec<Instructions>, String> {
    let mut results = Vec::new();
    for batch in counts.chunks(setup::build_jobs().max(1)) {
        let batch: Vec<Result<Instructions, String>> = std::thread::scope(|scope| {
            let handles: Vec<_> = batch
                .iter()
                .map(|count| {
                    scope.spawn(|| {
                        let job = Job {
                            source: &count.source,
                            macros: Some(&count.macros),
                            test: count.test,
                        };
                        macros.externs.macro_instructions(&job)
                    })
                })
                .collect();
            handles
                .into_iter()
                .map(|h| h.join().expect("callgrind thread"))
                .collect()
        });
        for result in batch {
            results.push(result?);
        }
    }
    Ok(results)
}

fn group_digits(n: u64) -> String {
    let digits = n.to_string();
    let mut out = String::new();
    for (i, c) in digits.chars().enumerate() {
        if i > 0 && (digits.len() - i).is_multiple_of(3) {
            out.push(',');
        }
        out.push(c);
    }
    out
}
