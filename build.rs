//! Compiles the C++ core into the static library linked into the proc-macro; `build_core`
//! says how.

#[path = "src/build_core.rs"]
mod build_core;

use std::env;

fn main() {
    let src = env::var("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR") + "/src";
    let out = env::var("OUT_DIR").expect("OUT_DIR");
    println!("cargo:rerun-if-changed=src");
    println!("cargo:rerun-if-env-changed=QUARN_UNITS");

    let units = build_core::write_units(&src, &out);
    // The core still uses the C++ runtime library, so `cc` links the one the target's
    // compiler uses (`CXXSTDLIB` overrides); once it needs none, `cpp_link_stdlib(None)`
    // goes here.
    let build = build_core::configure(&src, &out);
    build_core::compile(&build, &units, "quarn_core");
}
