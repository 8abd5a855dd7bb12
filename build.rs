//! Compiles the C++ core (every `.cpp` under `src/`) into a static library linked into the
//! proc-macro. The sources are grouped into a few unity translation units compiled side by
//! side: each unit parses the standard headers once, and few units keep that price paid few
//! times while the cores cargo lends still share the work. The units are balanced by each
//! source's measured compile time, read from `src/compile_costs.txt`
//! (`scripts/compile-costs.sh` writes it).
//!
//! Every user of the crate pays for this build in every clean build, so it is kept lean:
//! child processes rather than threads, and no crate dependencies.

use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Child, Command};

/// Each unit parses the standard headers again (about half a second of CPU); past this many
/// units the costliest sources alone set the build's time, and more units only burn CPU.
const MAX_UNITS: usize = 12;

/// `-O0` builds fastest (`-O2` took three times as long, `-Og` as long in units but longer
/// as one), and the core's speed matters little next to the compiler's bridge. Its larger
/// frames still fit: the readers at their depth limit take about 3 MiB of stack, within the
/// half of rustc's 8 MiB main thread the core allows itself.
const FLAGS: [&str; 6] = [
    "-std=c++20",
    "-fPIC",
    "-O0",
    "-DNDEBUG",
    "-fvisibility=hidden",
    "-c",
];

/// The cost of a source the table does not list yet, in the table's unit (milliseconds).
const DEFAULT_COST: u32 = 60;

fn main() {
    let root = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let out = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    let src = root.join("src");
    println!("cargo:rerun-if-changed=src");
    for var in ["CXX", "CXXFLAGS", "AR", "QUARN_UNITS"] {
        println!("cargo:rerun-if-env-changed={var}");
    }

    let sources = find_sources(&src);
    let costs = fs::read_to_string(src.join("compile_costs.txt")).unwrap_or_default();
    let jobs = number("NUM_JOBS").unwrap_or(1).max(1);
    let count = number("QUARN_UNITS")
        .unwrap_or(jobs.min(MAX_UNITS))
        .clamp(1, sources.len().max(1));
    let units = plan_units(&sources, &costs, count);

    let cxx = env::var("CXX").unwrap_or_else(|_| "c++".to_owned());
    let extra = env::var("CXXFLAGS").unwrap_or_default();
    let mut compiling = Vec::new();
    for (i, text) in units.iter().enumerate() {
        let unit = out.join(format!("quarn_core_{i}.cpp"));
        write_if_changed(&unit, text);
        let object = unit.with_extension("o");
        let child = Command::new(&cxx)
            .args(FLAGS)
            .arg("-I")
            .arg(&src)
            .args(extra.split_whitespace())
            .arg(&unit)
            .arg("-o")
            .arg(&object)
            .spawn();
        compiling.push((spawned(child, &cxx), object));
    }
    // Every compiler is waited for before a failure is reported, so none outlives the build.
    let mut objects = Vec::new();
    let mut failure = None;
    for (mut child, object) in compiling {
        let status = child.wait().expect("waiting for the C++ compiler");
        if !status.success() {
            failure = Some(status);
        }
        objects.push(object);
    }
    if let Some(status) = failure {
        panic!("compiling the C++ core with `{cxx}` failed ({status}); see the errors above");
    }
    archive(&out, &objects);

    println!("cargo:rustc-link-search=native={}", out.display());
    println!("cargo:rustc-link-lib=static=quarn_core");
    println!("cargo:rustc-link-lib=dylib=stdc++");
}

fn number(var: &str) -> Option<usize> {
    env::var(var).ok()?.parse().ok()
}

/// The `.cpp` files under `src`, as paths relative to it with `/` separators.
fn find_sources(src: &Path) -> Vec<String> {
    let mut found = Vec::new();
    let mut pending = vec![String::new()];
    while let Some(dir) = pending.pop() {
        let listed = src.join(&dir);
        let entries =
            fs::read_dir(&listed).unwrap_or_else(|e| panic!("reading {}: {e}", listed.display()));
        for entry in entries {
            let entry = entry.expect("directory entry");
            let name = format!("{dir}{}", entry.file_name().to_string_lossy());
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
/// least so far; returns each unit's text, which includes its sources. Plain loops: the
/// build script is compiled in every clean build too.
fn plan_units(sources: &[String], costs: &str, count: usize) -> Vec<String> {
    let mut order: Vec<(u32, &str)> = Vec::new();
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
    let mut totals = vec![0u32; count];
    let mut units = vec![String::new(); count];
    for (cost, source) in order {
        let mut lightest = 0;
        for i in 1..count {
            if totals[i] < totals[lightest] {
                lightest = i;
            }
        }
        totals[lightest] += cost;
        units[lightest] += &format!("#include \"{source}\"\n");
    }
    units
}

/// The cost the table gives `source` on a line `<milliseconds> <path>`.
fn cost_of(costs: &str, source: &str) -> u32 {
    for line in costs.lines() {
        if let Some((cost, path)) = line.split_once(' ') {
            if path == source {
                return cost.parse().unwrap_or(DEFAULT_COST);
            }
        }
    }
    DEFAULT_COST
}

fn write_if_changed(path: &Path, text: &str) {
    if fs::read_to_string(path).ok().as_deref() != Some(text) {
        fs::write(path, text).unwrap_or_else(|e| panic!("writing {}: {e}", path.display()));
    }
}

fn spawned(child: std::io::Result<Child>, cxx: &str) -> Child {
    child.unwrap_or_else(|e| {
        panic!(
            "quarn-macros needs a C++20 compiler to build its core, and running `{cxx}` \
             failed: {e}. Install g++ or clang++, or set CXX to your compiler."
        )
    })
}

fn archive(out: &Path, objects: &[PathBuf]) {
    let library = out.join("libquarn_core.a");
    let _ = fs::remove_file(&library);
    let ar = env::var("AR").unwrap_or_else(|_| "ar".to_owned());
    let status = Command::new(&ar)
        .arg("crs")
        .arg(&library)
        .args(objects)
        .status()
        .unwrap_or_else(|e| panic!("running the archiver `{ar}` failed: {e}; set AR to one"));
    if !status.success() {
        panic!("archiving the C++ core with `{ar}` failed ({status})");
    }
}
