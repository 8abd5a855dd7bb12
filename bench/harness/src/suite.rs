//! The crate of the expansion benchmark: many annotated async functions, tests and entry
//! points mixed, some with options, some with parameters, doc comments and lint attributes.

use crate::body::{self, Returns};
use crate::function::{Function, Kind, Options};
use crate::rng::Rng;
use crate::setup::Setup;
use std::path::PathBuf;

/// The options used on the functions that carry some; each set is valid for its kind.
fn options_for(rng: &mut Rng, kind: Kind) -> Options {
    let none = Options::default();
    let sets = match kind {
        Kind::Main => [
            Options {
                multi_thread: Some(false),
                ..none
            },
            Options {
                worker_threads: Some(2),
                ..none
            },
            Options {
                multi_thread: Some(true),
                worker_threads: Some(4),
                ..none
            },
            Options {
                multi_thread: Some(false),
                start_paused: Some(true),
                ..none
            },
            Options {
                crate_path: Some("quarn"),
                ..none
            },
        ],
        Kind::Test => [
            Options {
                multi_thread: Some(true),
                ..none
            },
            Options {
                multi_thread: Some(true),
                worker_threads: Some(2),
                ..none
            },
            Options {
                start_paused: Some(true),
                ..none
            },
            Options {
                shutdown_on_panic: Some(true),
                ..none
            },
            Options {
                multi_thread: Some(false),
                start_paused: Some(false),
                crate_path: Some("::quarn"),
                ..none
            },
        ],
    };
    rng.pick(&sets)
}

fn function(rng: &mut Rng, index: usize) -> Function {
    let kind = if rng.chance(60) {
        Kind::Test
    } else {
        Kind::Main
    };
    let (params, seed) = match (kind, rng.range(0, 2)) {
        (Kind::Main, 1) => ("seed: u32", "seed".to_owned()),
        (Kind::Main, 2) => (
            "seed: u32, label: &str",
            "seed.wrapping_add(label.len() as u32)".to_owned(),
        ),
        _ => ("", format!("{}", index % 1000 + 1)),
    };
    let returns = match (kind, rng.range(0, 3)) {
        (_, 0 | 1) => Returns::Unit,
        (Kind::Main, 2) => Returns::Count,
        (Kind::Test, _) => Returns::UnitResult,
        (Kind::Main, _) => Returns::CountResult,
    };
    let statements = rng.range(10, 30) as usize;
    Function {
        name: match kind {
            Kind::Main => format!("task_{index}"),
            Kind::Test => format!("test_{index}"),
        },
        kind,
        options: if rng.chance(30) {
            options_for(rng, kind)
        } else {
            Options::default()
        },
        doc: rng
            .chance(25)
            .then(|| format!("Step {index} of the pipeline.")),
        allow: rng.chance(10).then_some("clippy::cast_possible_truncation"),
        inner_allow: rng.chance(3).then_some("clippy::let_and_return"),
        visibility: rng.pick(&["", "", "pub ", "pub(crate) "]),
        params,
        returns,
        statements: body::statements(rng, returns, statements, &seed),
    }
}

pub struct SuiteFiles {
    pub annotated: PathBuf,
    pub hand: PathBuf,
    pub relayed: PathBuf,
}

pub struct Suite {
    pub functions: Vec<Function>,
}

impl Suite {
    pub fn new(count: usize) -> Suite {
        let mut rng = Rng::new(0x5eed);
        Suite {
            functions: (0..count).map(|i| function(&mut rng, i)).collect(),
        }
    }

    /// The source under the attributes of the crate that `--extern quarn_macros` names.
    pub fn annotated(&self) -> String {
        self.render(|f| f.annotated("quarn_macros"))
    }

    pub fn hand_written(&self) -> String {
        self.render(Function::hand_written)
    }

    pub fn relayed(&self) -> String {
        self.render(|f| f.relayed("quarn_macros"))
    }

    fn render(&self, print: impl Fn(&Function) -> String) -> String {
        let mut out = String::from(HEADER);
        out += body::SUPPORT;
        for function in &self.functions {
            out.push('\n');
            out += &print(function);
        }
        out
    }

    /// Writes the crate's three forms into the work directory.
    pub fn write(&self, setup: &Setup) -> Result<SuiteFiles, String> {
        Ok(SuiteFiles {
            annotated: setup.write("suite_annotated.rs", &self.annotated())?,
            hand: setup.write("suite_hand.rs", &self.hand_written())?,
            relayed: setup.write("suite_relayed.rs", &self.relayed())?,
        })
    }

    pub fn describe(&self) -> String {
        let tests = self
            .functions
            .iter()
            .filter(|f| f.kind == Kind::Test)
            .count();
        let with_options = self
            .functions
            .iter()
            .filter(|f| !f.options.is_empty())
            .count();
        let statements: usize = self
            .functions
            .iter()
            .flat_map(|f| &f.statements)
            .map(|piece| body::top_level_statements(piece))
            .sum();
        format!(
            "{} annotated async fns ({tests} tests, {} entry points, {with_options} with options, \
             {:.1} statements a body on average)",
            self.functions.len(),
            self.functions.len() - tests,
            statements as f64 / self.functions.len() as f64
        )
    }
}

const HEADER: &str = "//! Generated by bench/harness: do not edit.\n#![allow(unused)]\n\n";
