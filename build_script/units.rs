//! The core's unity translation units: each parses the standard headers once, and few units
//! keep that price paid few times while the cores cargo lends still share the work. The
//! units are balanced by each source's measured compile cost, read from
//! `src/compile_costs.txt` (`scripts/compile-costs.sh` writes it).

use super::files::{find_sources, var, write_if_changed};
use std::fs;

/// Each unit parses the standard headers again, which costs about what a middling source
/// does; past this many units the costliest source alone sets the build's time, and more
/// units only burn CPU. `src/compile_costs.txt` and the benchmark's clean-build stage give
/// the figures.
const MAX_UNITS: usize = 10;

/// The cost of a source the table does not list yet, in the table's unit (millions of
/// instructions): about a middling source's.
const DEFAULT_COST: usize = 250;

/// Writes the core's unity units into `out` (`QUARN_UNITS` of them, else one per job cargo
/// lends, at most `MAX_UNITS`) and returns each with its configuration, `build`.
pub(crate) fn core_units(build: &cc::Build, src: &str, out: &str) -> Vec<cc::Build> {
    let sources = find_sources(src);
    let costs = fs::read_to_string(src.to_owned() + "/compile_costs.txt").unwrap_or_default();
    let jobs = number("NUM_JOBS").unwrap_or(1).max(1);
    let count = number("QUARN_UNITS")
        .unwrap_or(jobs.min(MAX_UNITS))
        .clamp(1, sources.len().max(1));
    let mut units = Vec::new();
    for (i, text) in plan_units(&sources, &costs, count).iter().enumerate() {
        let unit = format!("{out}/quarn_core_{i}.cpp");
        write_if_changed(&unit, text);
        let mut one = build.clone();
        one.file(unit);
        units.push(one);
    }
    units
}

fn number(name: &str) -> Option<usize> {
    var(name)?.parse().ok()
}

/// Deals the sources out to `count` units, the costliest first (by path among equals, so
/// the units do not depend on the order of directory entries), each to the unit that costs
/// least so far; returns each unit's text, which includes its sources.
fn plan_units(sources: &[String], costs: &str, count: usize) -> Vec<String> {
    let mut order: Vec<(usize, &str)> = Vec::new();
    for source in sources {
        let entry = (cost_of(costs, source), source.as_str());
        let mut at = order.len();
        while at > 0
            && (order[at - 1].0 < entry.0
                || (order[at - 1].0 == entry.0 && order[at - 1].1 > entry.1))
        {
            at -= 1;
        }
        order.insert(at, entry);
    }
    let mut totals = Vec::new();
    let mut units = Vec::new();
    for _ in 0..count {
        totals.push(0);
        units.push(String::new());
    }
    for (cost, source) in order {
        let mut lightest = 0;
        for i in 1..count {
            if totals[i] < totals[lightest] {
                lightest = i;
            }
        }
        totals[lightest] += cost;
        let unit = &mut units[lightest];
        unit.push_str("#include \"");
        unit.push_str(source);
        unit.push_str("\"\n");
    }
    units
}

/// The cost the table gives `source` on a line `<millions of instructions> <path>`.
fn cost_of(costs: &str, source: &str) -> usize {
    for line in costs.lines() {
        if let Some(cost) = line.strip_suffix(source) {
            if let Some(cost) = cost.strip_suffix(' ') {
                return cost.parse().unwrap_or(DEFAULT_COST);
            }
        }
    }
    DEFAULT_COST
}
