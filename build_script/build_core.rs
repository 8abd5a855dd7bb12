//! Compiles the C++ core (every `.cpp` under `src/`) into a static library through the `cc`
//! crate, for the proc-macro's `build.rs` and for quarn-expand's (`tools/expand/build.rs`),
//! which both include this file: it is build-time code, so it lives apart from the crate's
//! `src/`. The compiler, its flags, the archiver and the C++ library follow the conventions
//! of the user's set-up (`CXX_<target>`, `HOST_CXX`, `CXX` and wrapper forms such as
//! `ccache g++`, `CXXFLAGS`, MSVC discovery, `CXXSTDLIB`).
//!
//! The sources are grouped into a few unity translation units compiled side by side: each
//! unit parses the standard headers once, and few units keep that price paid few times
//! while the cores cargo lends still share the work. The units are balanced by each source's
//! measured compile cost, read from `src/compile_costs.txt` (`scripts/compile-costs.sh`
//! writes it).
//!
//! Every user of the macros compiles this code, unoptimized, in every clean build, so it is
//! kept lean: few generic std APIs, since rustc generates code here for each of their
//! instantiations. Paths are plain `String`s, std calls take `&str`, and the loops are
//! written out.

use std::env;
use std::fs;
use std::io;
use std::thread;

/// Each unit parses the standard headers again, which costs about what a middling source
/// does; past this many units the costliest source alone sets the build's time, and more
/// units only burn CPU. `src/compile_costs.txt` and the benchmark's clean-build stage give
/// the figures.
const MAX_UNITS: usize = 10;

/// The cost of a source the table does not list yet, in the table's unit (millions of
/// instructions): about a middling source's.
const DEFAULT_COST: usize = 250;

/// The optimisation level of the core when cargo asks for any (`OPT_LEVEL` 1, 2, 3, `s` or
/// `z`: a build-override or an optimised profile). `-O1` gives nearly all of `-O2`'s
/// expansion speed for much less build time (the benchmark's expansion and clean-build
/// stages give the figures for either level).
const OPTIMISED: &str = "1";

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

/// The `cc` configuration of code built with the core (`without_cxx_runtime` makes it the
/// core's own); stops the build first when its compiler cannot build the core
/// (`require_cxx20`).
pub(crate) fn configure(src: &str, out: &str) -> cc::Build {
    let mut build = cc::Build::new();
    build
        .cpp(true)
        .std("c++20")
        .include(src)
        .define("NDEBUG", None)
        .opt_level_str(optimisation())
        // A user can do nothing about a warning in the core; its own build makes them errors.
        .warnings(false);
    let compiler = build.get_compiler();
    core_flags(&mut build, &compiler);
    require_cxx20(&build, &describe(&compiler), out);
    build
}

/// `-O0` in the default dev profile: it builds fastest, and most builds never expand enough
/// for the core's speed to matter. Any optimisation cargo asks for gets the core at
/// `OPTIMISED`.
fn optimisation() -> &'static str {
    match var("OPT_LEVEL", "0").as_str() {
        "0" => "0",
        _ => OPTIMISED,
    }
}

/// The core's configuration from `configure`'s: it needs no C++ runtime library (no
/// exceptions, RTTI, guarded statics or operator new; header-only parts of the standard
/// library), so none is linked, and the proc macro loads only the C library, whatever C++
/// library the machine has.
pub(crate) fn without_cxx_runtime(build: &mut cc::Build) {
    let msvc = build.get_compiler().is_like_msvc();
    build.flag(if msvc { "-EHs-c-" } else { "-fno-exceptions" });
    without_rtti(build, msvc);
    build.cpp_link_stdlib(None::<&str>);
}

/// No type information, as in the core: code that derives from the core's classes needs it
/// too, or the two sides' copies of an inline class's vtable differ.
pub(crate) fn without_rtti(build: &mut cc::Build, msvc: bool) {
    build.flag(if msvc { "-GR-" } else { "-fno-rtti" });
}

/// The flags of the core and of code built with it for each compiler family, after `cc`'s
/// own (the target, `-fPIC`, optimisation, debug info) and before the user's `CXXFLAGS`.
fn core_flags(build: &mut cc::Build, compiler: &cc::Tool) {
    if compiler.is_like_msvc() {
        // The sources are UTF-8 whatever the machine's code page, and `__cplusplus` tells
        // the truth.
        build.flag("-utf-8").flag("-Zc:__cplusplus");
    } else {
        // `-pipe` lets the assembler work while the compiler still writes.
        build.flag("-fvisibility=hidden").flag("-pipe");
    }
}

/// Stops the build with one line, before any unit compiles, when the compiler does not run
/// or does not speak C++20 with the flags it gets (the user's `CXXFLAGS` included).
/// GCC 10 and Clang 10 report their C++20 mode as 2017 drafts, and MSVC keeps
/// `__cplusplus` at 199711 without `/Zc:__cplusplus`, so anything past C++17 in either
/// macro passes.
fn require_cxx20(build: &cc::Build, compiler: &str, out: &str) {
    let probe = out.to_owned() + "/quarn_cxx20_probe.cpp";
    write_if_changed(&probe, "quarn_cxx_version __cplusplus _MSVC_LANG\n");
    let expanded = match build.clone().file(&probe).try_expand() {
        Ok(expanded) => expanded,
        Err(e) => panic!(
            "quarn-macros needs a C++20 compiler to build its core, and running `{compiler}` \
             failed: {e}. Install g++ or clang++ (MSVC on Windows), or set CXX to a C++20 \
             compiler."
        ),
    };
    let version = language_version(&String::from_utf8_lossy(&expanded));
    if version <= 201703 {
        panic!(
            "quarn-macros needs a C++20 compiler: `{compiler}` compiles C++ {version} \
             (GCC 10, Clang 10 and MSVC 19.29 are the oldest that will do; check CXXFLAGS for \
             a -std flag)"
        );
    }
}

/// The newest language version the probe's line shows, 0 if none.
fn language_version(expanded: &str) -> usize {
    let mut newest = 0;
    for line in expanded.lines() {
        if let Some(values) = line.trim().strip_prefix("quarn_cxx_version") {
            for value in values.split_whitespace() {
                if let Ok(version) = value.trim_end_matches('L').parse::<usize>() {
                    newest = newest.max(version);
                }
            }
        }
    }
    newest
}

/// The compiler as the user named it: the wrapper and its arguments too.
fn describe(compiler: &cc::Tool) -> String {
    let named = compiler.cc_env();
    if named.is_empty() {
        compiler.path().display().to_string()
    } else {
        named.to_string_lossy().into_owned()
    }
}

/// Compiles every unit at once, each with its configuration, one thread waiting on each
/// compiler, then archives the objects as `library` and tells cargo to link it, and the C++
/// library of `linking` if it has one.
pub(crate) fn compile(units: &[cc::Build], linking: &cc::Build, library: &str) {
    let mut compiled = Vec::new();
    for _ in units {
        compiled.push(Ok(Vec::new()));
    }
    // Each thread fills its own slot; the scope waits for them all.
    thread::scope(|scope| {
        let mut slots = compiled.iter_mut();
        for unit in units {
            if let Some(slot) = slots.next() {
                scope.spawn(move || *slot = unit.try_compile_intermediates());
            }
        }
    });
    let mut objects = Vec::new();
    for result in compiled {
        match result {
            Ok(mut unit_objects) => objects.append(&mut unit_objects),
            Err(e) => panic!("compiling the C++ core failed; see the errors above: {e}"),
        }
    }
    let archive = match linking.try_create_archive(library, &objects) {
        Ok(archive) => archive,
        Err(e) => panic!("archiving the C++ core failed: {e}"),
    };
    cc::emit_link_directives(linking, &archive);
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
pub(crate) fn find_sources(src: &str) -> Vec<String> {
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

pub(crate) fn write_if_changed(path: &str, text: &str) {
    if fs::read_to_string(path).ok().as_deref() != Some(text) {
        if let Err(e) = fs::write(path, text) {
            fail(path, &e);
        }
    }
}

/// Stops the build at an I/O error, saying on what.
fn fail(what: &str, error: &io::Error) -> ! {
    panic!("{what}: {error}")
}
