//! Printing the figures: what every stage's table uses, and stage 1's table of medians with
//! the differences that isolate each macro's own cost and the targets as ratios.

use crate::measure::{delta, Timing};

/// The published figures of a typical implementation on the usual syntax libraries,
/// measured on this kind of machine (15 cores), that the expansion targets are ratios of.
pub const TYPICAL_MS_PER_FUNCTION: f64 = 2.2;
pub const TYPICAL_WALK_MS_PER_FUNCTION: f64 = 0.14;

pub fn ms(seconds: f64) -> String {
    format!("{:.1} ms", seconds * 1e3)
}

pub fn verdict(met: bool) -> &'static str {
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
