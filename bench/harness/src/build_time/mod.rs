//! Stage 4: what users pay to build the crate from clean, beside a typical macro crate on
//! `syn`, an empty proc-macro crate and the floor of one built with `cc` (the same `cc` as
//! ours, compiling one empty C++ file), all measured in the same run. Each is built as users
//! build it: as the dependency of a crate of theirs, so its build script and the proc macro
//! get cargo's build-override profile (no optimisation, no debug info), and not
//! incrementally, as a crate from the registry.

mod apps;
mod figures;
mod print;
mod variant;

use crate::perf_stat::Counter;
use crate::setup::Setup;
use figures::{summarise, Figures, Row, Sample};
use std::path::PathBuf;
use variant::{copy_tree, Variant};

pub fn run(setup: &Setup, runs: usize) -> Result<(), String> {
    let jobs = std::thread::available_parallelism().map_or(1, |n| n.get());
    println!(
        "Stage 4. Clean build of each macro crate as the dependency of an empty user crate \
         (build-override profile, not incremental), median of {runs} runs"
    );
    let tree = setup.work.join("clean/tree");
    copy_tree(&setup.root, &tree)?;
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
    print::table(&Figures { jobs, rows });
    println!(
        "   An app on each runtime, from clean and at the margin (syn 2 with `full`, quote, \
         proc-macro2 and cc already built in its target directory), median of {runs} runs"
    );
    let apps = apps::run(setup, &tree, runs, jobs, counter.as_ref())?;
    print::apps(&apps, jobs);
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
            figures::EMPTY,
            "bench-empty",
            setup.bench.join("macros/empty"),
            None,
            "empty",
        ),
        variant(
            figures::TYPICAL,
            "bench-typical",
            typical.clone(),
            Some(typical.join("Cargo.lock")),
            "typical",
        ),
        variant(
            figures::CC_FLOOR,
            "bench-cc-floor",
            setup.bench.join("macros/cc_floor"),
            Some(setup.root.join("Cargo.lock")),
            "cc-floor",
        ),
        variant(
            figures::OURS,
            "quarn-macros",
            setup.work.join("clean/tree"),
            Some(setup.root.join("Cargo.lock")),
            "ours",
        ),
    ]
}
