//! An app on each runtime, built as an adopter builds it: from clean, and at the margin,
//! with what most projects already build (syn 2 with its full syntax tree, quote,
//! proc-macro2 and `cc`, compiled for the host as a proc macro's dependencies are) in the
//! same target directory, so that only what choosing the runtime adds is measured. Ours is
//! our runtime; the typical one is the typical attribute crate on a minimal block-on
//! runtime that re-exports it, as runtimes re-export their attributes.

use super::figures::{summarise, App, Row, Sample};
use super::variant::{remove_dir, Build};
use crate::perf_stat::Counter;
use crate::setup::Setup;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::Command;

/// The only crates from the registry a workspace of this stage may lock: the already-built
/// set and its own dependencies. Anything else is refused before anything is fetched.
const ALLOWED: [&str; 7] = [
    "syn",
    "quote",
    "proc-macro2",
    "unicode-ident",
    "cc",
    "shlex",
    "find-msvc-tools",
];

/// The already-built set: a proc macro on syn, quote and proc-macro2 with a build script
/// on `cc`, whose dependencies get the profile and features the apps' ones get.
const WARM_MANIFEST: &str = "[package]\nname = \"warm\"\nversion = \"0.0.0\"\nedition = \"2021\"\n\
publish = false\n\n[lib]\nproc-macro = true\n\n[dependencies]\nproc-macro2 = \"1\"\nquote = \"1\"\n\
syn = { version = \"2\", features = [\"full\"] }\n\n[build-dependencies]\ncc = \"1.15\"\n";

const APP_MAIN: &str =
    "#[quarn::main]\nasync fn main() {\n    println!(\"{}\", answer().await);\n}\n\n\
async fn answer() -> u32 {\n    6 * 7\n}\n";

pub const OURS: &str = "app on quarn";
pub const TYPICAL: &str = "app on typical + block-on";

struct Workspace {
    name: &'static str,
    dir: PathBuf,
}

/// Measures both apps, clean and at the margin, at one job and at `jobs`.
pub fn run(
    setup: &Setup,
    tree: &Path,
    runs: usize,
    jobs: usize,
    counter: Option<&Counter>,
) -> Result<Vec<App>, String> {
    let apps = setup.work.join("apps");
    let runtime = format!("{{ path = \"{}\" }}", tree.join("runtime").display());
    let block_on = format!(
        "{{ package = \"bench-block-on\", path = \"{}\" }}",
        setup.bench.join("apps/block_on").display()
    );
    let workspaces = [
        write_workspace(&apps.join("ours"), OURS, &runtime, &setup.root)?,
        write_workspace(&apps.join("typical"), TYPICAL, &block_on, &setup.root)?,
    ];
    let mut figures = Vec::new();
    for workspace in &workspaces {
        figures.push(App {
            clean: measure(workspace, false, runs, jobs, counter),
            marginal: measure(workspace, true, runs, jobs, counter),
        });
    }
    Ok(figures)
}

/// A workspace of the app and the already-built set, its lock resolved from the tree's
/// (which fixes `cc`'s version and, through the tree's test tools, syn's) and checked.
fn write_workspace(
    dir: &Path,
    name: &'static str,
    runtime: &str,
    root: &Path,
) -> Result<Workspace, String> {
    write(
        &dir.join("Cargo.toml"),
        "[workspace]\nmembers = [\"app\", \"warm\"]\nresolver = \"2\"\n",
    )?;
    write(
        &dir.join("app/Cargo.toml"),
        &format!(
            "[package]\nname = \"app\"\nversion = \"0.0.0\"\nedition = \"2021\"\npublish = false\n\n\
             [dependencies]\nquarn = {runtime}\n"
        ),
    )?;
    write(&dir.join("app/src/main.rs"), APP_MAIN)?;
    write(&dir.join("warm/Cargo.toml"), WARM_MANIFEST)?;
    write(&dir.join("warm/src/lib.rs"), "")?;
    write(&dir.join("warm/build.rs"), "fn main() {}\n")?;
    let lock = dir.join("Cargo.lock");
    fs::copy(root.join("Cargo.lock"), &lock).map_err(|e| format!("{}: {e}", lock.display()))?;
    let manifest = dir.join("Cargo.toml");
    let output = Command::new(std::env::var("CARGO").unwrap_or_else(|_| "cargo".into()))
        .args(["update", "--workspace", "--quiet", "--manifest-path"])
        .arg(&manifest)
        .output()
        .map_err(|e| format!("running cargo update: {e}"))?;
    if !output.status.success() {
        return Err(format!(
            "resolving {}: {}",
            manifest.display(),
            String::from_utf8_lossy(&output.stderr).trim()
        ));
    }
    let locked = fs::read_to_string(&lock).map_err(|e| format!("{}: {e}", lock.display()))?;
    if let Some(stranger) = registry_packages(&locked)
        .into_iter()
        .find(|package| !ALLOWED.contains(package))
    {
        return Err(format!(
            "{} locks `{stranger}`, which this stage does not allow; nothing was fetched",
            lock.display()
        ));
    }
    Ok(Workspace {
        name,
        dir: dir.to_path_buf(),
    })
}

/// The names of the lock's packages that come from a registry (those with a `source`).
fn registry_packages(lock: &str) -> Vec<&str> {
    let mut names = Vec::new();
    for package in lock.split("[[package]]").skip(1) {
        let field = |key: &str| {
            package
                .lines()
                .find_map(|line| line.strip_prefix(key))
                .map(|value| value.trim_matches('"'))
        };
        if let (Some(name), Some(_)) = (field("name = "), field("source = ")) {
            names.push(name);
        }
    }
    names
}

fn measure(
    workspace: &Workspace,
    marginal: bool,
    runs: usize,
    jobs: usize,
    counter: Option<&Counter>,
) -> Row {
    let manifest = workspace.dir.join("Cargo.toml");
    let target_dir = workspace.dir.join("target");
    let build = |package, jobs| Build {
        manifest: &manifest,
        target_dir: &target_dir,
        package: Some(package),
        jobs,
    };
    let mut outcomes: [Vec<Result<Sample, String>>; 2] = [Vec::new(), Vec::new()];
    for _ in 0..runs {
        for (slot, jobs) in [(0, 1), (1, jobs)] {
            let prepare = || {
                remove_dir(&target_dir)?;
                if marginal {
                    build("warm", jobs).run()?;
                }
                Ok(())
            };
            outcomes[slot].push(build("app", jobs).sample(&prepare, counter));
        }
    }
    let [serial, parallel] = outcomes;
    Row {
        name: workspace.name,
        serial: summarise(serial),
        parallel: summarise(parallel),
    }
}

fn write(path: &Path, text: &str) -> Result<(), String> {
    if let Some(dir) = path.parent() {
        fs::create_dir_all(dir).map_err(|e| format!("{}: {e}", dir.display()))?;
    }
    fs::write(path, text).map_err(|e| format!("{}: {e}", path.display()))
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn the_registry_packages_of_a_lock_are_those_with_a_source() {
        let lock = "version = 4\n\n[[package]]\nname = \"app\"\nversion = \"0.0.0\"\n\
                    dependencies = [\n \"quarn\",\n]\n\n[[package]]\nname = \"syn\"\n\
                    version = \"2.0.1\"\nsource = \"registry+https://example\"\n\n\
                    [[package]]\nname = \"quarn\"\nversion = \"0.1.0\"\n";
        assert_eq!(registry_packages(lock), ["syn"]);
    }
}
