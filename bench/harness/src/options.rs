//! The command line: what to measure, how often, and which source tree.

use std::path::PathBuf;

pub struct Options {
    pub runs: usize,
    pub build_runs: usize,
    pub functions: usize,
    pub sizes: Vec<usize>,
    pub check: bool,
    pub root: Option<PathBuf>,
    stages: Vec<u32>,
}

const USAGE: &str = "usage: bench-harness [--runs N] [--build-runs N] [--functions N] \
                     [--sizes N,N,...] [--stages 1,2,3,4,5,6] [--no-check] [--root DIR]";

impl Options {
    pub fn parse(mut args: impl Iterator<Item = String>) -> Result<Options, String> {
        let mut options = Options {
            runs: 5,
            build_runs: 3,
            functions: 1000,
            sizes: vec![1_000, 10_000, 100_000],
            check: true,
            root: None,
            stages: vec![1, 2, 3, 4, 6],
        };
        while let Some(arg) = args.next() {
            let mut value = || {
                args.next()
                    .ok_or_else(|| format!("{arg} needs a value\n{USAGE}"))
            };
            match arg.as_str() {
                "--runs" => options.runs = number(&value()?)?,
                "--build-runs" => options.build_runs = number(&value()?)?,
                "--functions" => options.functions = number(&value()?)?,
                "--sizes" => options.sizes = list(&value()?)?,
                "--stages" => options.stages = list(&value()?)?,
                "--no-check" => options.check = false,
                "--root" => options.root = Some(PathBuf::from(value()?)),
                _ => return Err(format!("unknown argument {arg}\n{USAGE}")),
            }
        }
        Ok(options)
    }

    pub fn wants(&self, stage: u32) -> bool {
        self.stages.contains(&stage)
    }
}

fn number<T: std::str::FromStr>(text: &str) -> Result<T, String> {
    text.parse()
        .map_err(|_| format!("not a number: {text}\n{USAGE}"))
}

fn list<T: std::str::FromStr>(text: &str) -> Result<Vec<T>, String> {
    text.split(',').map(number).collect()
}
