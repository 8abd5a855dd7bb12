//! Compiles the C++ core (every `.cpp` under `src/`) into a static library linked into the
//! proc-macro. The sources are grouped into a few unity translation units compiled side by
//! side: each unit parses the standard headers once, and few units keep that price paid few
//! times while the cores cargo lends still share the work. The units are balanced by each
//! source's measured compile time, read from `src/compile_costs.txt`
//! (`scripts/compile-costs.sh` writes it).
//!
//! Every user of the crate compiles this script, unoptimized, in every clean build, so it is
//! kept lean: no crate dependencies, child processes rather than threads, and few generic std
//! APIs, since rustc generates code here for each of their instantiations. Paths are plain
//! `String`s, std calls take `&str`, and the loops are written out.

use std::env;
use std::fs;
use std::io;
use std::process::{Child, Command};

/// Each unit parses the standard headers again (about half a second of CPU); past this many
/// units the costliest sources alone set the build's time, and more units only burn CPU.
const MAX_UNITS: usize = 12;

/// `-O0` builds fastest (`-O2` took three times as long, `-Og` as long in units but longer
/// as one), and the core's speed matters little next to the compiler's bridge. Its larger
/// frames still fit: the readers at their depth limit take about 3 MiB of stack, within the
/// half of rustc's 8 MiB main thread the core allows itself. `-pipe` lets the assembler work
/// while the compiler still writes; `-fno-rtti`, `-fno-plt` and the like were measured too,
/// and none moved the compiler's work by a tenth of a percent.
const FLAGS: [&str; 7] = [
    "-std=c++20",
    "-fPIC",
    "-O0",
    "-DNDEBUG",
    "-fvisibility=hidden",
    "-pipe",
    "-c",
];

/// The cost of a source the table does not list yet, in the table's unit (milliseconds).
const DEFAULT_COST: usize = 60;

fn main() {
    let src = env::var("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR") + "/src";
    let out = env::var("OUT_DIR").expect("OUT_DIR");
    println!("cargo:rerun-if-changed=src");
    for name in &["CXX", "CXXFLAGS", "AR", "QUARN_UNITS"] {
        println!("cargo:rerun-if-env-changed={name}");
    }

    let sources = find_sources(&src);
    let table = src.clone() + "/compile_costs.txt";
    let costs = fs::read_to_string(&table).unwrap_or_default();
    let jobs = number("NUM_JOBS").unwrap_or(1).max(1);
    let count = number("QUARN_UNITS")
        .unwrap_or(jobs.min(MAX_UNITS))
        .clamp(1, sources.len().max(1));
    let units = plan_units(&sources, &costs, count);

    let cxx = var("CXX", "c++");
    let extra = var("CXXFLAGS", "");
    let mut compiling = Vec::new();
    let mut objects = Vec::new();
    for (i, text) in units.iter().enumerate() {
        let unit = format!("{out}/quarn_core_{i}.cpp");
        let object = format!("{out}/quarn_core_{i}.o");
        write_if_changed(&unit, text);
        let mut command = Command::new(cxx.as_str());
        for &flag in &FLAGS {
            command.arg(flag);
        }
        command.arg("-I").arg(src.as_str());
        for flag in extra.split_whitespace() {
            command.arg(flag);
        }
        command.arg(unit.as_str()).arg("-o").arg(object.as_str());
        compiling.push(spawned(command.spawn(), &cxx));
        objects.push(object);
    }
    // Every compiler is waited for before a failure is reported, so none outlives the build.
    let mut failure = None;
    for mut child in compiling {
        match child.wait() {
            Ok(status) if !status.success() => failure = Some(status),
            Ok(_) => {}
            Err(e) => fail("waiting for the C++ compiler", &e),
        }
    }
    if let Some(status) = failure {
        panic!("compiling the C++ core with `{cxx}` failed ({status}); see the errors above");
    }
    archive(&out, &objects);

    println!("cargo:rustc-link-search=native={out}");
    println!("cargo:rustc-link-lib=static=quarn_core");
    println!("cargo:rustc-link-lib=dylib=stdc++");
}

/// The variable's value, or `default` when it is unset or not Unicode.
fn var(name: &str, default: &str) -> String {
    match env::var(name) {
        Ok(value) => value,
        Err(_) => default.to_owned(),
    }
}

fn number(name: &str) -> Option<usize> {
    var(name, "").parse().ok()
}

/// The `.cpp` files under `src`, as paths relative to it with `/` separators.
fn find_sources(src: &str) -> Vec<String> {
    let mut found = Vec::new();
    let mut pending = vec![String::new()];
    while let Some(dir) = pending.pop() {
        let listed = format!("{src}/{dir}");
        let entries = match fs::read_dir(&listed) {
            Ok(entries) => entries,
            Err(e) => fail(&listed, &e),
        };
        for entry in entries {
            let entry = match entry {
                Ok(entry) => entry,
                Err(e) => fail(&listed, &e),
            };
            let name = dir.clone() + &entry.file_name().to_string_lossy();
            if entry.path().is_dir() {
                pending.push(name + "/");
            } else if name.ends_with(".cpp") {
                found.push(name);
            }
        }
    }
    found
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

/// The cost the table gives `source` on a line `<milliseconds> <path>`.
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

fn write_if_changed(path: &str, text: &str) {
    if fs::read_to_string(path).ok().as_deref() != Some(text) {
        if let Err(e) = fs::write(path, text) {
            fail(path, &e);
        }
    }
}

fn spawned(child: io::Result<Child>, cxx: &str) -> Child {
    match child {
        Ok(child) => child,
        Err(e) => panic!(
            "quarn-macros needs a C++20 compiler to build its core, and running `{cxx}` \
             failed: {e}. Install g++ or clang++, or set CXX to your compiler."
        ),
    }
}

fn archive(out: &str, objects: &[String]) {
    let library = format!("{out}/libquarn_core.a");
    let _ = fs::remove_file(&library);
    let ar = var("AR", "ar");
    let mut command = Command::new(ar.as_str());
    command.arg("crs").arg(library.as_str());
    for object in objects {
        command.arg(object.as_str());
    }
    match command.status() {
        Ok(status) if status.success() => {}
        Ok(status) => panic!("archiving the C++ core with `{ar}` failed ({status})"),
        Err(e) => panic!("running the archiver `{ar}` failed: {e}; set AR to one"),
    }
}

/// Stops the build at an I/O error, saying on what.
fn fail(what: &str, error: &io::Error) -> ! {
    panic!("{what}: {error}")
}
