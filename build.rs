//! Compiles the C++ core into the static library linked into the proc-macro; `build_core`
//! says how.

#[path = "build_script/mod.rs"]
mod build_core;

use std::env;

fn main() {
    let src = env::var("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR") + "/src";
    let out = env::var("OUT_DIR").expect("OUT_DIR");
    println!("cargo:rerun-if-changed=src");
    println!("cargo:rerun-if-env-changed=QUARN_UNITS");

    let mut build = build_core::configure(&src, &out);
    build_core::without_cxx_runtime(&mut build);
    let units = build_core::core_units(&build, &src, &out);
    build_core::compile(&units, &build, "quarn_core");
}
