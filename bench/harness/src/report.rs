//! Printing the figures: tables of medians, the differences that isolate each macro's own
//! cost, and the targets as ratios.

use crate::build_time::{Figure, Figures, Outcome};
use crate::growth::{Row, Shape};
use crate::measure::{delta, of, Timing};

/// The published figures of a typical implementation on the usual syntax libraries,
/// measured on this kind of machine (15 cores), that the expansion targets are ratios of.
pub const TYPICAL_MS_PER_FUNCTION: f64 = 2.2;
pub const TYPICAL_WALK_MS_PER_FUNCTION: f64 = 0.14;

/// The crates of the clean-build stage.
pub const EMPTY: &str = "empty proc-macro";
pub const TYPICAL: &str = "typical, on syn";
pub const OURS: &str = "quarn-macros";

/// The clean-build targets: ours at most these times the typical crate's, at `-j1` and at
/// the default jobs; the later targets, at both.
const CLEAN_BUILD_SERIAL: f64 = 0.75;
const CLEAN_BUILD_PARALLEL: f64 = 0.6;
const CLEAN_BUILD_LATER: f64 = 0.5;

fn ms(seconds: f64) -> String {
    format!("{:.1} ms", seconds * 1e3)
}

fn verdict(met: bool) -> &'static str {
    if met {
        "met"
    } else {
        "MISSED"
    }
}

pub fn expansion(timings: &[Timing], functions: usize, runs: usize) {
    println!("   expand_crate pass, median of {runs} runs (relayed: the hand-written crate through an identity attribute):");
    println!("   {:<14} {:>12} {:>12}", "variant", "time", "rss growth");
    for timing in timings {
        println!(
            "   {:<14} {:>12} {:>9.1} MB",
            timing.name,
            ms(timing.seconds()),
            timing.rss_growth / 1048576.0
        );
    }
    let per = |seconds: f64| seconds * 1e3 / functions as f64;
    let line = |what: &str, seconds: f64, typical: &str| {
        println!(
            "   {what:<50} {:>10} = {:.3} ms/fn{typical}",
            ms(seconds),
            per(seconds)
        );
    };
    let walk = delta(timings, "walk", "identity");
    if let Some(walk) = walk {
        let typical = format!(" (typical: {TYPICAL_WALK_MS_PER_FUNCTION} ms/fn)");
        line("walk's own cost (walk - identity)", walk, &typical);
    }
    let Some(ours) = delta(timings, "ours", "hand-written") else {
        return;
    };
    let typical = format!(
        " (typical: {TYPICAL_MS_PER_FUNCTION} ms/fn, {:.1}x ours)",
        TYPICAL_MS_PER_FUNCTION / per(ours).max(1e-9)
    );
    line("our own cost (ours - hand-written)", ours, &typical);
    if let (Some(floor), Some(beyond)) = (
        delta(timings, "relayed", "hand-written"),
        delta(timings, "ours", "relayed"),
    ) {
        line("  of which relaying our output (relayed - hand)", floor, "");
        line("  and our macro beyond that (ours - relayed)", beyond, "");
    }
    if let Some(floor) = delta(timings, "floor", "hand-written") {
        line("the floor's own cost (floor - hand-written)", floor, "");
        let ratio = ours / floor;
        println!(
            "   target: our own cost at most 1.10x the floor's: ratio {ratio:.2} [{}]",
            verdict(ratio <= 1.10)
        );
    }
    if let Some(walk) = walk {
        let ratio = ours / walk;
        println!(
            "   target: our own cost below the walk's: ratio {ratio:.2} [{}]",
            verdict(ratio < 1.0)
        );
        if let Some(beyond) = delta(timings, "ours", "relayed") {
            println!(
                "   (our macro beyond relaying its output, against the walk's own cost: ratio {:.2})",
                beyond / walk
            );
        }
    }
}

pub fn growth(rows: &[Row], runs: usize) {
    println!("   expand_crate pass, median of {runs} runs; the last two columns are each macro's own cost");
    println!(
        "   {:<32} {:>9} {:>11} {:>11} {:>11} {:>11} {:>12} {:>12}",
        "body", "statmts", "hand", "identity", "walk", "ours", "walk-ident", "ours-ident"
    );
    for row in rows {
        let cell = |name: &str| of(&row.timings, name).map_or("-".to_owned(), |t| ms(t.seconds()));
        let own = |name: &str| delta(&row.timings, name, "identity").map_or("-".to_owned(), ms);
        println!(
            "   {:<32} {:>9} {:>11} {:>11} {:>11} {:>11} {:>12} {:>12}",
            row.shape.describe(),
            row.statements,
            cell("hand-written"),
            cell("identity"),
            cell("walk"),
            cell("ours"),
            own("walk"),
            own("ours")
        );
    }
    for shape in [Shape::Wide, Shape::Nested] {
        let series: Vec<&Row> = rows.iter().filter(|r| r.shape == shape).collect();
        let (Some(first), Some(last)) = (series.first(), series.last()) else {
            continue;
        };
        let rise = |name: &str| {
            Some(delta(&last.timings, name, "identity")? - delta(&first.timings, name, "identity")?)
        };
        let added = (last.statements - first.statements) as f64;
        let (Some(walk), Some(ours)) = (rise("walk"), rise("ours")) else {
            continue;
        };
        println!(
            "   {}: from {} to {} statements the walk's own cost rose {} ({:.2} us a statement), ours {} ({:.2} us a statement)",
            shape.describe(),
            first.statements,
            last.statements,
            ms(walk),
            walk * 1e6 / added,
            ms(ours),
            ours * 1e6 / added
        );
        if shape == Shape::Nested {
            let ratio = ours / walk;
            println!(
                "   target: growth flat in nested tokens: our rise / the walk's = {ratio:.3} [{}: below 0.05]",
                verdict(ratio < 0.05)
            );
        }
    }
}

pub fn build(figures: &Figures) {
    let jobs = figures.jobs;
    let default_jobs = format!("-j{jobs}");
    println!(
        "   {:<20} {:>9} {:>9} {:>16} {:>11}",
        "crate", "-j1", default_jobs, "instructions -j1", default_jobs
    );
    for row in &figures.rows {
        let time = |outcome: &Outcome| {
            outcome
                .as_ref()
                .map_or("failed".to_owned(), |f| format!("{:.2} s", f.seconds))
        };
        let count = |outcome: &Outcome| match outcome {
            Ok(Figure {
                instructions: Some(n),
                ..
            }) => format!("{:.2} G", n / 1e9),
            _ => "-".to_owned(),
        };
        println!(
            "   {:<20} {:>9} {:>9} {:>16} {:>11}",
            row.name,
            time(&row.serial),
            time(&row.parallel),
            count(&row.serial),
            count(&row.parallel)
        );
        for failure in [&row.serial, &row.parallel]
            .into_iter()
            .filter_map(|f| f.as_ref().err())
        {
            println!("     build failed: {failure}");
        }
    }
    let row = |name: &str| figures.rows.iter().find(|row| row.name == name);
    let (Some(typical), Some(ours)) = (row(TYPICAL), row(OURS)) else {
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
