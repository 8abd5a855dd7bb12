//! Stage 1: a crate of many annotated functions expanded by ours, by the floor (a Rust-only
//! macro making our output with the least bridge traffic), by an identity and by a walking
//! macro, beside its hand-written expansion, plain and relayed through an identity.

use crate::measure::{self, Variant};
use crate::report;
use crate::rustc::Job;
use crate::setup::{Macros, Setup};
use crate::suite::{Suite, SuiteFiles};

pub fn run(
    setup: &Setup,
    macros: &Macros,
    functions: usize,
    runs: usize,
    check: bool,
) -> Result<(), String> {
    let suite = Suite::new(functions);
    println!("Stage 1. Expansion of one crate: {}", suite.describe());
    let SuiteFiles {
        annotated,
        hand,
        relayed,
    } = suite.write(setup)?;
    let hand_job = Job {
        source: &hand,
        macros: None,
        test: true,
    };
    if check {
        macros.externs.check(&hand_job, &setup.work)?;
        println!("   the hand-written crate type-checks against the quarn runtime (rustc --test)");
    }
    let mut variants = vec![
        Variant {
            name: "hand-written",
            source: hand.clone(),
            macros: None,
        },
        Variant {
            name: "relayed",
            source: relayed,
            macros: Some(macros.identity.clone()),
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
        Variant {
            name: "floor",
            source: annotated.clone(),
            macros: Some(macros.floor.clone()),
        },
    ];
    let annotated_job = |macros| Job {
        source: &annotated,
        macros: Some(macros),
        test: true,
    };
    compare(
        setup,
        macros,
        "floor",
        &hand_job,
        &annotated_job(&macros.floor),
    )?;
    match &macros.ours {
        Some(ours) => {
            compare(setup, macros, "ours", &hand_job, &annotated_job(ours))?;
            variants.push(Variant {
                name: "ours",
                source: annotated.clone(),
                macros: Some(ours.clone()),
            });
        }
        None => println!("   ours: quarn-macros has no `main`/`test` attributes yet; not measured"),
    }
    let timings = measure::expansion(&macros.externs, &variants, true, runs)?;
    report::expansion(&timings, functions, runs);
    Ok(())
}

/// Our expansion, and the floor's, must print exactly as the hand-written one, but for two
/// things that are no difference in the code: where each test sits in its file (the descriptors the test
/// harness makes record it, and the two files differ in layout), and the spacing inside
/// attributes, which the printer takes from the tokens (a macro's `::` prints as ` :: `).
fn compare(
    setup: &Setup,
    macros: &Macros,
    name: &str,
    hand: &Job,
    annotated: &Job,
) -> Result<(), String> {
    let expected = normalized(&macros.externs.expanded(hand)?);
    let actual = normalized(&macros.externs.expanded(annotated)?);
    if expected != actual {
        let expected_path = setup.write("suite_hand.expanded.rs", &expected)?;
        let actual_path = setup.write(&format!("suite_{name}.expanded.rs"), &actual)?;
        return Err(format!(
            "the expansion by {name} differs from the hand-written one: diff {} {}",
            expected_path.display(),
            actual_path.display()
        ));
    }
    println!(
        "   {name} expands exactly as the hand-written crate (-Zunpretty=expanded, {} lines; \
         test locations and spacing inside attributes aside)",
        expected.lines().count()
    );
    Ok(())
}

fn normalized(expanded: &str) -> String {
    const FIELDS: [&str; 5] = [
        "source_file:",
        "start_line:",
        "start_col:",
        "end_line:",
        "end_col:",
    ];
    let located: String = expanded
        .lines()
        .map(
            |line| match FIELDS.iter().find(|f| line.trim_start().starts_with(*f)) {
                Some(field) => format!("{field} _,\n"),
                None => format!("{line}\n"),
            },
        )
        .collect();
    without_attribute_spacing(&located)
}

/// Drops the whitespace inside every `#[...]` outside string literals, so that
/// `#[allow(clippy::a,\n    clippy::b)]` and `#[allow(clippy :: a, clippy\n    :: b)]` agree.
fn without_attribute_spacing(text: &str) -> String {
    let mut out = String::with_capacity(text.len());
    let (mut depth, mut in_string, mut escaped) = (0usize, false, false);
    let mut previous = '\0';
    for c in text.chars() {
        if in_string {
            in_string = escaped || c != '"';
            escaped = !escaped && c == '\\';
        } else if c == '"' {
            in_string = true;
        } else if depth > 0 && c == '[' {
            depth += 1;
        } else if c == '[' && previous == '#' {
            depth = 1;
        } else if depth > 0 && c == ']' {
            depth -= 1;
        } else if depth > 0 && c.is_whitespace() {
            continue;
        }
        out.push(c);
        previous = c;
    }
    out
}
