//! Compiles the macros' C++ core, as their `build.rs` does, and the tool's C++ sources,
//! `main` included, into one static library, from which the linker takes the program's
//! entry point. The tool's sources are one more unity unit, compiled beside the core's.

#[path = "../../build_script/mod.rs"]
mod build_core;

use std::env;

fn main() {
    let tool = env::var("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR");
    let src = tool.clone() + "/../../src";
    let out = env::var("OUT_DIR").expect("OUT_DIR");
    println!("cargo:rerun-if-changed={src}");
    println!("cargo:rerun-if-changed={tool}");
    println!("cargo:rerun-if-env-changed=QUARN_UNITS");

    // The tool uses the C++ runtime library, exceptions included, which `cc` links; the
    // core is compiled as for the macros.
    let mut tool_build = build_core::configure(&src, &out);
    let mut core_build = tool_build.clone();
    build_core::without_cxx_runtime(&mut core_build);
    let msvc = tool_build.get_compiler().is_like_msvc();
    build_core::compiler::without_rtti(&mut tool_build, msvc);
    let version = format!("\"{}\"", env!("CARGO_PKG_VERSION"));
    tool_build.define("QUARN_EXPAND_VERSION", version.as_str());
    let mut units = build_core::core_units(&core_build, &src, &out);
    tool_build.include(&tool);
    let mut tool_unit = tool_build.clone();
    tool_unit.file(write_tool_unit(&tool, &out));
    units.push(tool_unit);
    build_core::compile(&units, &tool_build, "quarn_expand");
}

/// Writes the unit that includes every `.cpp` file of the tool and returns its path.
fn write_tool_unit(tool: &str, out: &str) -> String {
    let mut sources = build_core::files::find_sources(tool);
    sources.sort();
    let mut text = String::new();
    for source in sources {
        text.push_str(&format!("#include \"{tool}/{source}\"\n"));
    }
    let unit = format!("{out}/quarn_expand_tool.cpp");
    build_core::files::write_if_changed(&unit, &text);
    unit
}
