//! Where everything lives, and the macro crates built for the expansion measurements.

use crate::cargo;
use crate::rustc::{Externs, Job};
use std::fs;
use std::path::{Path, PathBuf};

pub struct Setup {
    /// The quarn-macros source tree measured: the repository, or a snapshot of a commit.
    pub root: PathBuf,
    /// The benchmark's own workspace (the reference macro crates).
    pub bench: PathBuf,
    /// Where cargo and CMake build: `target/bench` (`target/bench/other-tree` for another
    /// tree) and `build/bench` of the repository.
    pub target: PathBuf,
    pub cmake_build: PathBuf,
    /// Generated crates and compiler output, under the git-ignored target directory.
    pub work: PathBuf,
}

/// The crates a generated crate is expanded against.
pub struct Macros {
    pub externs: Externs,
    /// `None` while quarn-macros offers no `main` and `test` attributes yet.
    pub ours: Option<PathBuf>,
    pub identity: PathBuf,
    pub walk: PathBuf,
    /// A Rust-only macro making our exact output with the least bridge traffic.
    pub floor: PathBuf,
}

impl Setup {
    pub fn new(root: Option<PathBuf>) -> Result<Setup, String> {
        let bench = canonical(&Path::new(env!("CARGO_MANIFEST_DIR")).join(".."))?;
        let repository = bench.parent().ok_or("bench/ has no parent")?.to_path_buf();
        let root = canonical(&root.unwrap_or_else(|| repository.clone()))?;
        // A tree other than the repository builds apart: cargo names a package's build by
        // its name and version alone, so the two would take each other's builds.
        let target = if root == repository {
            repository.join("target/bench")
        } else {
            repository.join("target/bench/other-tree")
        };
        let work = target.join("work");
        fs::create_dir_all(&work).map_err(|e| format!("{}: {e}", work.display()))?;
        Ok(Setup {
            root,
            bench,
            cmake_build: repository.join("build/bench"),
            target,
            work,
        })
    }

    /// Writes a generated file into the work directory and gives its path.
    pub fn write(&self, name: &str, text: &str) -> Result<PathBuf, String> {
        let path = self.work.join(name);
        fs::write(&path, text).map_err(|e| format!("{}: {e}", path.display()))?;
        Ok(path)
    }
}

impl Macros {
    /// Builds quarn-macros with the runtime, and the reference macros, as users build proc
    /// macros: in the dev profile.
    pub fn build(setup: &Setup) -> Result<Macros, String> {
        eprintln!(
            "building quarn-macros, the quarn runtime and the reference macros (dev profile)..."
        );
        let main = cargo::build(
            &setup.root.join("Cargo.toml"),
            &setup.target,
            &["quarn", "quarn-macros"],
        )?;
        let reference = cargo::build(
            &setup.bench.join("Cargo.toml"),
            &setup.target,
            &["bench-identity", "bench-walk", "bench-floor"],
        )?;
        let runtime = main.file("quarn", ".rlib")?;
        // Cargo copies the requested crates' files up beside `deps/`, and what they depend
        // on (the runtime's own crate among them) stays inside it.
        let deps = runtime
            .parent()
            .ok_or("rlib outside a directory")?
            .join("deps");
        let mut macros = Macros {
            externs: Externs { runtime, deps },
            ours: None,
            identity: reference.file("bench_identity", ".so")?,
            walk: reference.file("bench_walk", ".so")?,
            floor: reference.file("bench_floor", ".so")?,
        };
        let ours = main.file("quarn_macros", ".so")?;
        if macros.serves_entry_attributes(setup, &ours)? {
            macros.ours = Some(ours);
        }
        Ok(macros)
    }

    /// Whether `macros` has the `main` and `test` attributes: a tiny crate must expand.
    fn serves_entry_attributes(&self, setup: &Setup, macros: &Path) -> Result<bool, String> {
        let probe = setup.write(
            "probe.rs",
            "#[quarn_macros::main]\nasync fn run() {}\n#[quarn_macros::test]\nasync fn check() {}\n",
        )?;
        let job = Job {
            source: &probe,
            macros: Some(macros),
            test: true,
        };
        Ok(self.externs.expanded(&job).is_ok())
    }
}

fn canonical(path: &Path) -> Result<PathBuf, String> {
    path.canonicalize()
        .map_err(|e| format!("{}: {e}", path.display()))
}

/// The jobs of the builds the benchmark needs: `CARGO_BUILD_JOBS` when set (to share a busy
/// machine), else every core.
pub fn build_jobs() -> usize {
    std::env::var("CARGO_BUILD_JOBS")
        .ok()
        .and_then(|jobs| jobs.parse().ok())
        .unwrap_or_else(|| std::thread::available_parallelism().map_or(1, |n| n.get()))
}
