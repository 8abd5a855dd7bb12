//! The figures of the clean builds: each build's sample and the medians of a variant's.

use crate::cargo_timings::Unit;
use crate::stats::median;

/// The crates of the clean-build stage.
pub const EMPTY: &str = "empty proc-macro";
pub const TYPICAL: &str = "typical, on syn";
pub const CC_FLOOR: &str = "cc floor";
pub const OURS: &str = "quarn-macros";

/// Medians of the clean builds of one variant at one number of jobs.
pub struct Figure {
    pub seconds: f64,
    pub instructions: Option<f64>,
    /// Each unit's median start and duration, in the order cargo ran them.
    pub units: Vec<Unit>,
}

pub type Outcome = Result<Figure, String>;

pub struct Row {
    pub name: &'static str,
    pub serial: Outcome,
    pub parallel: Outcome,
}

pub struct Figures {
    pub jobs: usize,
    /// The empty crate, the typical crate, the `cc` floor, ours.
    pub rows: Vec<Row>,
}

/// An app built from clean and at the margin (see `apps`).
pub struct App {
    pub clean: Row,
    pub marginal: Row,
}

/// One clean build.
pub struct Sample {
    pub seconds: f64,
    pub instructions: Option<u64>,
    pub units: Vec<Unit>,
}

pub fn summarise(samples: Vec<Result<Sample, String>>) -> Outcome {
    let samples = samples
        .into_iter()
        .collect::<Result<Vec<Sample>, String>>()?;
    let seconds: Vec<f64> = samples.iter().map(|s| s.seconds).collect();
    let instructions: Option<Vec<f64>> = samples
        .iter()
        .map(|s| s.instructions.map(|n| n as f64))
        .collect();
    let first = samples.first().map_or(&[][..], |s| &s.units[..]);
    let units = first
        .iter()
        .map(|unit| {
            let of = |field: fn(&Unit) -> f64| {
                let values: Vec<f64> = samples
                    .iter()
                    .filter_map(|s| s.units.iter().find(|u| u.name == unit.name))
                    .map(field)
                    .collect();
                median(&values)
            };
            Unit {
                name: unit.name.clone(),
                start: of(|u| u.start),
                duration: of(|u| u.duration),
                index: unit.index,
                unlocked: unit.unlocked.clone(),
            }
        })
        .collect();
    Ok(Figure {
        seconds: median(&seconds),
        instructions: instructions.map(|n| median(&n)),
        units,
    })
}
