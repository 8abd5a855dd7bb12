//! Interleaved, repeated expansion timings of several variants of one crate: each round
//! runs every variant once, so a change in the machine's load touches all of them alike.

use crate::rustc::{Externs, Job};
use crate::stats::median;
use std::path::PathBuf;

pub struct Variant {
    pub name: &'static str,
    pub source: PathBuf,
    pub macros: Option<PathBuf>,
}

pub struct Timing {
    pub name: &'static str,
    /// Seconds of the `expand_crate` pass, one per round.
    pub samples: Vec<f64>,
    /// Median growth of the resident set during the pass, in bytes.
    pub rss_growth: f64,
}

impl Timing {
    pub fn seconds(&self) -> f64 {
        median(&self.samples)
    }
}

pub fn expansion(
    externs: &Externs,
    variants: &[Variant],
    test: bool,
    runs: usize,
) -> Result<Vec<Timing>, String> {
    let mut seconds = vec![Vec::new(); variants.len()];
    let mut rss = vec![Vec::new(); variants.len()];
    for _ in 0..runs {
        for (i, variant) in variants.iter().enumerate() {
            let job = Job {
                source: &variant.source,
                macros: variant.macros.as_deref(),
                test,
            };
            let pass = externs.time_expansion(&job)?;
            seconds[i].push(pass.seconds);
            rss[i].push(pass.rss_growth as f64);
        }
    }
    Ok(variants
        .iter()
        .enumerate()
        .map(|(i, variant)| Timing {
            name: variant.name,
            samples: seconds[i].clone(),
            rss_growth: median(&rss[i]),
        })
        .collect())
}

/// The timing of the variant called `name`.
pub fn of<'a>(timings: &'a [Timing], name: &str) -> Option<&'a Timing> {
    timings.iter().find(|t| t.name == name)
}

/// The median of the per-round differences of two variants, when both were measured:
/// pairing the rounds cancels most of a drift in the machine's load.
pub fn delta(timings: &[Timing], minuend: &str, subtrahend: &str) -> Option<f64> {
    let (a, b) = (of(timings, minuend)?, of(timings, subtrahend)?);
    let differences: Vec<f64> = a
        .samples
        .iter()
        .zip(&b.samples)
        .map(|(x, y)| x - y)
        .collect();
    Some(median(&differences))
}
