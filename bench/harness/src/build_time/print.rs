//! Printing the clean builds: the table of medians, the targets as ratios of the typical
//! crate's, and the units cargo ran.

use super::figures::{App, Figure, Figures, Outcome, Row, OURS, TYPICAL};
use crate::cargo_timings::critical_path;
use crate::report::verdict;

/// The clean-build targets: ours at most these times the typical crate's, at `-j1` and at
/// the default jobs; the later targets, at both.
const CLEAN_BUILD_SERIAL: f64 = 0.75;
const CLEAN_BUILD_PARALLEL: f64 = 0.6;
const CLEAN_BUILD_LATER: f64 = 0.5;

/// The apps' targets, ours at most these times the typical app's: at the margin and from
/// clean, at `-j1` and at the default jobs.
const MARGINAL_SERIAL: f64 = 4.0;
const MARGINAL_PARALLEL: f64 = 2.0;
const APP_SERIAL: f64 = 1.0;
const APP_PARALLEL: f64 = 0.7;

pub fn table(figures: &Figures) {
    let jobs = figures.jobs;
    let default_jobs = format!("-j{jobs}");
    let row = |name: &str| figures.rows.iter().find(|row| row.name == name);
    let typical = row(TYPICAL);
    println!(
        "   {:<18} {:>8} {:>8} {:>13} {:>8} {:>17} {:>8}",
        "crate",
        "-j1",
        default_jobs,
        "/ typical -j1",
        default_jobs,
        "instructions -j1",
        default_jobs
    );
    for row in &figures.rows {
        let ratio = |outcome: &Outcome, typical: Option<&Outcome>| match (outcome, typical) {
            (Ok(figure), Some(Ok(typical))) => format!("{:.2}", figure.seconds / typical.seconds),
            _ => "-".to_owned(),
        };
        println!(
            "   {:<18} {:>8} {:>8} {:>13} {:>8} {:>17} {:>8}",
            row.name,
            time(&row.serial),
            time(&row.parallel),
            ratio(&row.serial, typical.map(|t| &t.serial)),
            ratio(&row.parallel, typical.map(|t| &t.parallel)),
            count(&row.serial),
            count(&row.parallel)
        );
        failures(row);
    }
    let (Some(typical), Some(ours)) = (typical, row(OURS)) else {
        return;
    };
    build_target(&ours.serial, &typical.serial, "-j1", CLEAN_BUILD_SERIAL);
    build_target(
        &ours.parallel,
        &typical.parallel,
        &default_jobs,
        CLEAN_BUILD_PARALLEL,
    );
    for (row, outcome, jobs) in [
        (ours, &ours.parallel, &default_jobs),
        (typical, &typical.parallel, &default_jobs),
        (ours, &ours.serial, &"-j1".to_owned()),
    ] {
        if let Ok(figure) = outcome {
            units(row.name, jobs, figure);
        }
    }
}

/// Ours against the typical crate at one number of jobs: the time, which the target is
/// set in, and the instructions, which the machine's load barely moves.
fn build_target(ours: &Outcome, typical: &Outcome, jobs: &str, target: f64) {
    let (Ok(ours), Ok(typical)) = (ours, typical) else {
        return;
    };
    let ratio = ours.seconds / typical.seconds;
    let counted = match (ours.instructions, typical.instructions) {
        (Some(ours), Some(typical)) => format!("; instructions {:.2}", ours / typical),
        _ => String::new(),
    };
    println!(
        "   target at {jobs}: at most {target}x the typical crate's, then {CLEAN_BUILD_LATER}x: \
         {:.2} s / {:.2} s = {ratio:.2} [{}, {}]{counted}",
        ours.seconds,
        typical.seconds,
        verdict(ratio <= target),
        verdict(ratio <= CLEAN_BUILD_LATER)
    );
}

/// What cargo ran for one crate's build, when each unit started and how long it ran.
fn units(name: &str, jobs: &str, figure: &Figure) {
    let mut units: Vec<_> = figure.units.iter().collect();
    units.sort_by(|a, b| a.start.total_cmp(&b.start));
    println!("   {name} at {jobs}, unit by unit:");
    for unit in units {
        println!(
            "     {:<36} from {:>5.2} s for {:>5.2} s",
            unit.name, unit.start, unit.duration
        );
    }
}

/// The apps' builds, ours against the typical one's, and the critical path of each of our
/// builds at the default jobs.
pub fn apps(apps: &[App], jobs: usize) {
    let default_jobs = format!("-j{jobs}");
    println!(
        "   {:<28} {:>8} {:>8} {:>17} {:>8}",
        "build", "-j1", default_jobs, "instructions -j1", default_jobs
    );
    for app in apps {
        for (kind, row) in [("clean", &app.clean), ("marginal", &app.marginal)] {
            println!(
                "   {:<28} {:>8} {:>8} {:>17} {:>8}",
                format!("{}, {kind}", row.name),
                time(&row.serial),
                time(&row.parallel),
                count(&row.serial),
                count(&row.parallel)
            );
            failures(row);
        }
    }
    let [ours, typical] = apps else {
        return;
    };
    let targets = [
        (
            "marginal",
            "-j1",
            &ours.marginal.serial,
            &typical.marginal.serial,
            MARGINAL_SERIAL,
        ),
        (
            "marginal",
            &default_jobs,
            &ours.marginal.parallel,
            &typical.marginal.parallel,
            MARGINAL_PARALLEL,
        ),
        (
            "clean",
            "-j1",
            &ours.clean.serial,
            &typical.clean.serial,
            APP_SERIAL,
        ),
        (
            "clean",
            &default_jobs,
            &ours.clean.parallel,
            &typical.clean.parallel,
            APP_PARALLEL,
        ),
    ];
    for (kind, jobs, ours, typical, target) in targets {
        if let (Ok(ours), Ok(typical)) = (ours, typical) {
            let ratio = ours.seconds / typical.seconds;
            println!(
                "   target, app {kind} at {jobs}: at most {target}x the typical app's: \
                 {:.2} s / {:.2} s = {ratio:.2} [{}]",
                ours.seconds,
                typical.seconds,
                verdict(ratio <= target)
            );
        }
    }
    for app in [ours, typical] {
        for (kind, row) in [("clean", &app.clean), ("marginal", &app.marginal)] {
            if let Ok(figure) = &row.parallel {
                path(row.name, kind, &default_jobs, figure);
            }
        }
    }
}

/// The chain of units that set one build's length, from cargo's timings.
fn path(name: &str, kind: &str, jobs: &str, figure: &Figure) {
    let chain = critical_path(&figure.units);
    let steps: Vec<String> = chain
        .iter()
        .map(|unit| format!("{} {:.2} s", unit.name, unit.duration))
        .collect();
    println!(
        "   critical path, {name}, {kind} at {jobs}: {}",
        steps.join(" -> ")
    );
}

fn time(outcome: &Outcome) -> String {
    outcome
        .as_ref()
        .map_or("failed".to_owned(), |f| format!("{:.2} s", f.seconds))
}

fn count(outcome: &Outcome) -> String {
    match outcome {
        Ok(Figure {
            instructions: Some(n),
            ..
        }) => format!("{:.2} G", n / 1e9),
        _ => "-".to_owned(),
    }
}

fn failures(row: &Row) {
    for failure in [&row.serial, &row.parallel]
        .into_iter()
        .filter_map(|f| f.as_ref().err())
    {
        println!("     build failed: {failure}");
    }
}
