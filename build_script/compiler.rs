//! The `cc` configuration of the core and of code built with it, and the check that its
//! compiler can build the core, made before any unit compiles.

use super::files::{announce, end, stop, var, write_if_changed};
use std::process::Command;

/// The optimisation level of the core when cargo asks for any (`OPT_LEVEL` 1, 2, 3, `s` or
/// `z`: a profile override of this package or a build-override; a profile's own
/// `opt-level` does not reach a proc macro). `-O1` gives nearly all of `-O2`'s expansion
/// speed for much less build time (the benchmark's expansion and clean-build stages give
/// the figures for either level).
const OPTIMISED: &str = "1";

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
        .warnings(false)
        // Until the compiler is known to run, `cc`'s warnings about detecting it would come
        // before the one line that says what is wrong.
        .cargo_warnings(false);
    let compiler = build.get_compiler();
    core_flags(&mut build, &compiler);
    require_cxx20(&build, &compiler, out);
    build.cargo_warnings(true);
    build
}

/// `-O0` in the default dev profile: it builds fastest, and most builds never expand enough
/// for the core's speed to matter. Any optimisation cargo asks for gets the core at
/// `OPTIMISED`.
fn optimisation() -> &'static str {
    match var("OPT_LEVEL").as_deref() {
        None | Some("0") => "0",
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

/// Stops the build with one line when the compiler does not run or does not speak C++20
/// with the flags it gets (the user's `CXXFLAGS` included). GCC 10 and Clang 10 report
/// their C++20 mode as 2017 drafts, and MSVC keeps `__cplusplus` at 199711 without
/// `/Zc:__cplusplus`, so anything past C++17 in either macro passes.
fn require_cxx20(build: &cc::Build, compiler: &cc::Tool, out: &str) {
    let probe = out.to_owned() + "/quarn_cxx20_probe.cpp";
    write_if_changed(&probe, "quarn_cxx_version __cplusplus _MSVC_LANG\n");
    let mut probing = build.clone();
    probing.file(&probe);
    let named = describe(compiler);
    let expanded = match probing.try_expand() {
        Ok(expanded) => expanded,
        Err(e) => {
            let line = format!(
                "quarn-macros needs a C++20 compiler to build its core, and running `{named}` \
                 failed: {e}. Install g++ or clang++ (MSVC on Windows), or set CXX to a C++20 \
                 compiler."
            );
            announce(&line);
            // A compiler that runs but fails says why, between the line and its repetition.
            if runs(compiler) {
                let _ = probing.cargo_warnings(true).try_expand();
            }
            end(&line);
        }
    };
    let version = language_version(&String::from_utf8_lossy(&expanded));
    if version <= 201703 {
        stop(&format!(
            "quarn-macros needs a C++20 compiler: `{named}` compiles C++ {version} \
             (GCC 10, Clang 10 and MSVC 19.29 are the oldest that will do; check CXXFLAGS for \
             a -std flag)"
        ));
    }
}

/// Whether the compiler's program can be started at all.
fn runs(compiler: &cc::Tool) -> bool {
    Command::new(compiler.path()).output().is_ok()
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
        compiler.path().to_string_lossy().into_owned()
    } else {
        named.to_string_lossy().into_owned()
    }
}
