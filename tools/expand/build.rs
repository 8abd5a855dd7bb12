//! Compiles the macros' C++ core, as their `build.rs` does, and the tool's C++ sources,
//! `main` included, into one static library, from which the linker takes the program's
//! entry point. The tool's sources are one more unity unit, compiled beside the core's.

#[path = "../../src/build_core.rs"]
mod build_core;

use std::env;

fn main() {
    let tool = env::var("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR");
    let src = tool.clone() + "/../../src";
    let out = env::var("OUT_DIR").expect("OUT_DIR");
    println!("cargo:rerun-if-changed={src}");
    println!("cargo:rerun-if-changed={tool}");
    println!("cargo:rerun-if-env-changed=QUARN_UNITS");

    let mut units = build_core::write_units(&src, &out);
    units.push(write_tool_unit(&tool, &out));
    // `cc` links the C++ library, which the tool uses whatever the core needs.
    let mut build = build_core::configure(&src, &out);
    build.include(&tool);
    build_core::compile(&build, &units, "quarn_expand");
}

/// Writes the unit that includes every `.cpp` file of the tool and returns its path.
fn write_tool_unit(tool: &str, out: &str) -> String {
    let mut sources = build_core::find_sources(tool);
    sources.sort();
    let mut text = String::new();
    for source in sources {
        text.push_str(&format!("#include \"{tool}/{source}\"\n"));
    }
    let unit = format!("{out}/quarn_expand_tool.cpp");
    build_core::write_if_changed(&unit, &text);
    unit
}
