//! Stage 2: one annotated function with a huge body, its statements either all at the top
//! level of the body or nested in a few blocks. Our macro reads the top level only, so
//! its cost should follow the first shape and stay flat in the second.

use crate::body::Returns;
use crate::function::{Function, Kind, Options};
use crate::measure::{self, delta, of, Timing, Variant};
use crate::report::{ms, verdict};
use crate::setup::{Macros, Setup};
use std::path::PathBuf;

#[derive(Clone, Copy, PartialEq, Eq)]
pub enum Shape {
    /// `n` statements at the top level of the body.
    Wide,
    /// The same `n` statements inside the 10 blocks of 10 top-level statements.
    Nested,
}

impl Shape {
    fn file_stem(self) -> &'static str {
        match self {
            Shape::Wide => "wide",
            Shape::Nested => "nested",
        }
    }

    pub fn describe(self) -> &'static str {
        match self {
            Shape::Wide => "statements at the top level",
            Shape::Nested => "statements nested in 10 blocks",
        }
    }
}

pub struct Row {
    pub shape: Shape,
    pub statements: usize,
    pub timings: Vec<Timing>,
}

/// One statement holding a nested block, as the bodies of real code do.
fn statement(i: usize) -> String {
    format!("let v{i} = {{ let t = {i}u32; t.wrapping_mul(3) ^ (t >> 2) }};")
}

fn body(shape: Shape, statements: usize) -> Vec<String> {
    match shape {
        Shape::Wide => (0..statements).map(statement).collect(),
        Shape::Nested => {
            let per_block = statements / 10;
            (0..10)
                .map(|block| {
                    let inner: String = (block * per_block..(block + 1) * per_block)
                        .map(|i| statement(i) + "\n        ")
                        .collect();
                    format!("let b{block} = {{\n        {inner}{block}u32\n    }};")
                })
                .collect()
        }
    }
}

fn function(shape: Shape, statements: usize) -> Function {
    Function {
        name: "run".to_owned(),
        kind: Kind::Main,
        options: Options {
            multi_thread: Some(false),
            ..Options::default()
        },
        doc: None,
        allow: None,
        inner_allow: None,
        visibility: "pub ",
        params: "",
        returns: Returns::Unit,
        statements: body(shape, statements),
    }
}

/// The crate of one function with a body of `shape`, annotated and hand-written.
pub fn write_crates(
    setup: &Setup,
    shape: Shape,
    statements: usize,
) -> Result<(PathBuf, PathBuf), String> {
    let function = function(shape, statements);
    let stem = format!("growth_{}_{statements}", shape.file_stem());
    let header = "#![allow(unused)]\n";
    let annotated = setup.write(
        &format!("{stem}_annotated.rs"),
        &(header.to_owned() + &function.annotated("quarn_macros")),
    )?;
    let hand = setup.write(
        &format!("{stem}_hand.rs"),
        &(header.to_owned() + &function.hand_written()),
    )?;
    Ok((annotated, hand))
}

pub fn run(setup: &Setup, macros: &Macros, sizes: &[usize], runs: usize) -> Result<(), String> {
    println!("Stage 2. Growth: one `#[quarn_macros::main(flavor = \"current_thread\")]` function with a huge body");
    let mut rows = Vec::new();
    for shape in [Shape::Wide, Shape::Nested] {
        for &statements in sizes {
            let (annotated, hand) = write_crates(setup, shape, statements)?;
            let mut variants = vec![
                Variant {
                    name: "hand-written",
                    source: hand,
                    macros: None,
                },
                Variant {
                    name: "identity",
                    source: annotated.clone(),
                    macros: Some(macros.identity.clone()),
                },
                Variant {
                    name: "walk",
                    source: annotated.clone(),
                    macros: Some(macros.walk.clone()),
                },
            ];
            if let Some(ours) = &macros.ours {
                variants.push(Variant {
                    name: "ours",
                    source: annotated,
                    macros: Some(ours.clone()),
                });
            }
            let timings = measure::expansion(&macros.externs, &variants, false, runs)?;
            rows.push(Row {
                shape,
                statements,
                timings,
            });
        }
    }
    print(&rows, runs);
    Ok(())
}

fn print(rows: &[Row], runs: usize) {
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
