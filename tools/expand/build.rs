//! Compiles the macros' C++ core and the tool's C++ sources, `main` included, into one
//! static library, which the linker takes the program's entry point from. Each side is one
//! unity translation unit: the standard headers are parsed twice instead of once a source.

use std::env;
use std::fs;
use std::path::{Path, PathBuf};

fn main() {
    let tool = PathBuf::from(env::var("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let core = tool.join("../../src");
    let out = PathBuf::from(env::var("OUT_DIR").expect("OUT_DIR"));
    println!("cargo:rerun-if-changed={}", core.display());
    println!("cargo:rerun-if-changed={}", tool.display());

    cc::Build::new()
        .cpp(true)
        .std("c++20")
        // The development build compiles these sources with every warning as an error; an
        // install only needs the program, and g++ 12 warns falsely inside std::string.
        .warnings(false)
        .include(&core)
        .include(&tool)
        .file(unity_unit(&out.join("core.cpp"), &core))
        .file(unity_unit(&out.join("tool.cpp"), &tool))
        .compile("quarn_expand");
}

/// Writes `unit`, which includes every `.cpp` file under `dir`, and returns its path.
fn unity_unit(unit: &Path, dir: &Path) -> PathBuf {
    let mut text = String::new();
    for source in cpp_files(dir) {
        text.push_str(&format!("#include \"{}\"\n", source.display()));
    }
    if fs::read_to_string(unit).ok().as_deref() != Some(text.as_str()) {
        fs::write(unit, text).unwrap_or_else(|e| panic!("{}: {e}", unit.display()));
    }
    unit.to_path_buf()
}

/// The `.cpp` files under `dir`, sorted, so the unit does not depend on the order of
/// directory entries.
fn cpp_files(dir: &Path) -> Vec<PathBuf> {
    let mut found = Vec::new();
    let mut pending = vec![dir.to_path_buf()];
    while let Some(dir) = pending.pop() {
        let entries = fs::read_dir(&dir).unwrap_or_else(|e| panic!("{}: {e}", dir.display()));
        for entry in entries {
            let path = entry
                .unwrap_or_else(|e| panic!("{}: {e}", dir.display()))
                .path();
            if path.is_dir() {
                pending.push(path);
            } else if path.extension().is_some_and(|ext| ext == "cpp") {
                found.push(path);
            }
        }
    }
    found.sort();
    found
}
