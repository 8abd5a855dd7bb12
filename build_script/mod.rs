//! Compiles the C++ core (every `.cpp` under `src/`) into a static library through the `cc`
//! crate, for the proc-macro's `build.rs` and for quarn-expand's (`tools/expand/build.rs`),
//! which both include this module: it is build-time code, so it lives apart from the crate's
//! `src/`. The compiler, its flags, the archiver and the C++ library follow the conventions
//! of the user's set-up (`CXX_<target>`, `HOST_CXX`, `CXX` and wrapper forms such as
//! `ccache g++`, `CXXFLAGS`, MSVC discovery, `CXXSTDLIB`).
//!
//! Every user of the macros compiles this code, unoptimized, before the core can start, so
//! it is kept lean: rustc generates code here for each instantiation of a generic std API,
//! closure and formatting call. Paths are plain `String`s, std calls take `&str`, the loops
//! are written out.

pub(crate) mod compiler;
pub(crate) mod files;
mod units;

pub(crate) use compiler::{configure, without_cxx_runtime};
pub(crate) use units::core_units;

use files::stop;
use std::thread;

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
            Err(e) => stop(&format!(
                "compiling the C++ core failed; see the errors above: {e}"
            )),
        }
    }
    match linking.try_create_archive(library, &objects) {
        Ok(archive) => cc::emit_link_directives(linking, &archive),
        Err(e) => stop(&format!("archiving the C++ core failed: {e}")),
    }
}
