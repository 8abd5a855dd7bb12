//! Printing the figures: tables of medians, the differences that isolate each macro's own
//! cost, and the targets as ratios.

use crate::build_time::{Figure, Figures};
use crate::growth::{Row, Shape};
use crate::measure::{delta, of, Timing};

/// The published figures of a typical implementation on the usual syntax libraries,
/// measured on this kind of machine (15 cores), that the targets are ratios of.
pub const TYPICAL_MS_PER_FUNCTION: f64 = 2.2;
pub const TYPICAL_WALK_MS_PER_FUNCTION: f64 = 0.14;
pub const TYPICAL_CLEAN_BUILD_S: f64 = 3.7;
pub const TYPICAL_CLEAN_BUILD_J1_S: f64 = 4.8;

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
    let cell = |figure: &Figure| {
        figure
            .as_ref()
            .map_or("failed".to_owned(), |s| format!("{s:.2} s"))
    };
    println!(
        "   {:<20} {:>10} {:>10}",
        "crate",
        "-j1",
        format!("-j{jobs}")
    );
    for (name, serial, parallel) in [
        ("empty proc-macro", &figures.serial.0, &figures.parallel.0),
        ("quarn-macros", &figures.serial.1, &figures.parallel.1),
    ] {
        println!("   {name:<20} {:>10} {:>10}", cell(serial), cell(parallel));
        for failure in [serial, parallel]
            .into_iter()
            .filter_map(|f| f.as_ref().err())
        {
            println!("     build failed: {failure}");
        }
    }
    let target = |figure: &Figure, typical: f64, jobs: &str| {
        if let Ok(seconds) = figure {
            let ratio = seconds / typical;
            println!(
                "   target: under half a typical macro crate's clean build at {jobs}: {seconds:.2} s / {typical} s = {ratio:.2} [{}]",
                verdict(ratio < 0.5)
            );
        }
    };
    target(
        &figures.parallel.1,
        TYPICAL_CLEAN_BUILD_S,
        &format!("-j{jobs}"),
    );
    target(&figures.serial.1, TYPICAL_CLEAN_BUILD_J1_S, "-j1");
}
