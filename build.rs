//! Compiles the C++ core (every `.cpp` under `src/`) into a static library linked into the
//! proc-macro. The sources are grouped into as many unity translation units as cargo
//! allows jobs, so the standard headers are parsed once per job, not once per file.

use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::Command;
use std::thread;

fn main() {
    let root = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let out = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    let src = root.join("src");

    let mut sources = Vec::new();
    collect_sources(&src, &mut sources);
    sources.sort();
    println!("cargo:rerun-if-changed=src");
    println!("cargo:rerun-if-env-changed=CXX");
    println!("cargo:rerun-if-env-changed=CXXFLAGS");
    println!("cargo:rerun-if-env-changed=AR");
    for path in sources.iter().chain(headers(&src).iter()) {
        println!("cargo:rerun-if-changed={}", path.display());
    }

    let jobs = env::var("NUM_JOBS")
        .ok()
        .and_then(|n| n.parse::<usize>().ok())
        .unwrap_or(1)
        .max(1);
    let units = write_units(&out, &sources, jobs);
    let cxx = env::var("CXX").unwrap_or_else(|_| "c++".to_owned());
    let objects = compile_all(&cxx, &src, &units);
    archive(&out, &objects);

    println!("cargo:rustc-link-search=native={}", out.display());
    println!("cargo:rustc-link-lib=static=quarn_core");
    println!("cargo:rustc-link-lib=dylib=stdc++");
}

fn collect_sources(dir: &Path, out: &mut Vec<PathBuf>) {
    visit(dir, &mut |path| {
        if path.extension().is_some_and(|e| e == "cpp") {
            out.push(path.to_path_buf());
        }
    });
}

fn headers(dir: &Path) -> Vec<PathBuf> {
    let mut found = Vec::new();
    visit(dir, &mut |path| {
        if path.extension().is_some_and(|e| e == "h") {
            found.push(path.to_path_buf());
        }
    });
    found
}

fn visit(dir: &Path, action: &mut dyn FnMut(&Path)) {
    let entries = fs::read_dir(dir).unwrap_or_else(|e| panic!("reading {}: {e}", dir.display()));
    for entry in entries {
        let path = entry.expect("directory entry").path();
        if path.is_dir() {
            visit(&path, action);
        } else {
            action(&path);
        }
    }
}

/// Splits the sources into at most `jobs` units of about equal size; each unit is a file
/// in OUT_DIR that includes its sources.
fn write_units(out: &Path, sources: &[PathBuf], jobs: usize) -> Vec<PathBuf> {
    let count = env::var("QUARN_UNITS")
        .ok()
        .and_then(|n| n.parse::<usize>().ok())
        .unwrap_or(jobs)
        .clamp(1, sources.len().max(1));
    let mut sized: Vec<(u64, &PathBuf)> = sources
        .iter()
        .map(|p| (fs::metadata(p).map(|m| m.len()).unwrap_or(0), p))
        .collect();
    sized.sort_by_key(|entry| std::cmp::Reverse(entry.0));
    let mut units: Vec<(u64, String)> = vec![(0, String::new()); count];
    for (size, path) in sized {
        let lightest = units
            .iter_mut()
            .min_by_key(|u| u.0)
            .expect("one unit at least");
        lightest.0 += size;
        lightest.1 += &format!("#include \"{}\"\n", path.display());
    }
    units
        .into_iter()
        .enumerate()
        .map(|(i, (_, text))| {
            let path = out.join(format!("quarn_core_{i}.cpp"));
            write_if_changed(&path, &text);
            path
        })
        .collect()
}

fn write_if_changed(path: &Path, text: &str) {
    if fs::read_to_string(path).ok().as_deref() != Some(text) {
        fs::write(path, text).unwrap_or_else(|e| panic!("writing {}: {e}", path.display()));
    }
}

fn compile_all(cxx: &str, include: &Path, units: &[PathBuf]) -> Vec<PathBuf> {
    let extra: Vec<String> = env::var("CXXFLAGS")
        .map(|f| f.split_whitespace().map(str::to_owned).collect())
        .unwrap_or_default();
    thread::scope(|scope| {
        let handles: Vec<_> = units
            .iter()
            .map(|unit| scope.spawn(|| compile(cxx, include, unit, &extra)))
            .collect();
        handles
            .into_iter()
            .map(|h| h.join().expect("compiler thread"))
            .collect()
    })
}

fn compile(cxx: &str, include: &Path, unit: &Path, extra: &[String]) -> PathBuf {
    let object = unit.with_extension("o");
    let status = Command::new(cxx)
        .args([
            "-std=c++20",
            "-fPIC",
            "-O2",
            "-DNDEBUG",
            "-fvisibility=hidden",
            "-c",
        ])
        .arg("-I")
        .arg(include)
        .args(extra)
        .arg(unit)
        .arg("-o")
        .arg(&object)
        .status()
        .unwrap_or_else(|e| {
            panic!(
                "quarn-macros needs a C++20 compiler to build its core, and running `{cxx}` \
                 failed: {e}. Install g++ or clang++, or set CXX to your compiler."
            )
        });
    if !status.success() {
        panic!("compiling the C++ core with `{cxx}` failed ({status}); see the errors above");
    }
    object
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
