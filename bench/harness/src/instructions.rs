//! Part 5, on request: the instructions executed inside the macros, counted by callgrind.
//! Unlike time they do not depend on the machine's load, so they settle what timings on a
//! busy machine leave open: our cost against the walk's, and flatness in nested tokens.

use crate::growth::{self, Shape};
use crate::rustc::Job;
use crate::setup::{self, Macros, Setup};
use crate::suite::Suite;
use std::path::PathBuf;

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
    println!("5. Instructions inside the macro calls (callgrind; the compiler's side of the bridge included, its parsing of the output not)");
    let Some(ours) = &macros.ours else {
        println!("   ours: not available yet; nothing to count");
        return Ok(());
    };
    let suite = Suite::new(functions).write(setup)?;
    let mut counts = Vec::new();
    for (name, crate_path) in [("walk", &macros.walk), ("ours", ours)] {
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
    for (count, instructions) in counts.iter().zip(&results) {
        let per = match count.per {
            1 => String::new(),
            n => format!(", {} a function", group_digits(instructions / n as u64)),
        };
        println!(
            "   {:<60} {:>15} instructions{per}",
            count.label,
            group_digits(*instructions)
        );
    }
    if let [walk, ours, .., nested_small, nested_large] = results.as_slice() {
        println!(
            "   ours / walk in the crate: {:.2}; ours with nested statements, largest / smallest body: {:.2}",
            *ours as f64 / *walk as f64,
            *nested_large as f64 / *nested_small as f64
        );
    }
    Ok(())
}

/// Runs the counts a few at a time: each is a whole rustc under valgrind.
fn count_all(macros: &Macros, counts: &[Count]) -> Result<Vec<u64>, String> {
    let mut results = Vec::new();
    for batch in counts.chunks(setup::build_jobs().max(1)) {
        let batch: Vec<Result<u64, String>> = std::thread::scope(|scope| {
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
