//! One macro crate measured: the user crate that depends on it and its clean build.

use super::figures::Sample;
use crate::cargo_timings;
use crate::perf_stat::Counter;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Command, Stdio};
use std::time::Instant;

/// A macro crate measured, and where its user crate is generated.
pub struct Variant {
    pub name: &'static str,
    pub package: &'static str,
    /// The crate's directory, and the lock file that fixes its dependencies' versions.
    pub dir: PathBuf,
    pub lock: Option<PathBuf>,
    pub work: PathBuf,
}

/// A sample that waited on another cargo's lock of the package cache measured that wait:
/// it is taken again, up to this many times.
const TRIES: usize = 3;

impl Variant {
    fn user_dir(&self) -> PathBuf {
        self.work.join("user")
    }

    /// A library crate of its own workspace, empty but for its dependency on the variant,
    /// locked to the versions the variant's lock file names.
    pub fn write_user_crate(&self) -> Result<(), String> {
        let dir = self.user_dir();
        let source = dir.join("src");
        fs::create_dir_all(&source).map_err(|e| format!("{}: {e}", source.display()))?;
        let manifest = format!(
            "[package]\nname = \"user\"\nversion = \"0.0.0\"\nedition = \"2021\"\npublish = false\n\n\
             [dependencies]\n{} = {{ path = \"{}\" }}\n\n[workspace]\n",
            self.package,
            self.dir.display()
        );
        write(&dir.join("Cargo.toml"), &manifest)?;
        write(&source.join("lib.rs"), "")?;
        let lock = dir.join("Cargo.lock");
        match &self.lock {
            Some(from) => fs::copy(from, &lock)
                .map(drop)
                .map_err(|e| format!("{}: {e}", from.display())),
            None => match fs::remove_file(&lock) {
                Err(e) if e.kind() != std::io::ErrorKind::NotFound => {
                    Err(format!("{}: {e}", lock.display()))
                }
                _ => Ok(()),
            },
        }
    }

    pub fn clean_build(&self, jobs: usize, counter: Option<&Counter>) -> Result<Sample, String> {
        let target_dir = self.work.join("target");
        let build = Build {
            manifest: &self.user_dir().join("Cargo.toml"),
            target_dir: &target_dir,
            package: None,
            jobs,
        };
        build.sample(&|| remove_dir(&target_dir), counter)
    }
}

/// One `cargo build` with its timings: of the workspace of `manifest` or of one `package`
/// of it, into `target_dir`.
pub struct Build<'a> {
    pub manifest: &'a Path,
    pub target_dir: &'a Path,
    pub package: Option<&'a str>,
    pub jobs: usize,
}

impl Build<'_> {
    /// The build measured after `prepare` set its target directory up; a sample that waited
    /// on another cargo's lock of the package cache is prepared and taken again.
    pub fn sample(
        &self,
        prepare: &dyn Fn() -> Result<(), String>,
        counter: Option<&Counter>,
    ) -> Result<Sample, String> {
        let mut tries = 0;
        loop {
            prepare()?;
            let cargo = std::env::var("CARGO").unwrap_or_else(|_| "cargo".into());
            let mut command = match counter {
                Some(counter) => counter.command(&cargo),
                None => Command::new(&cargo),
            };
            self.arguments(&mut command).arg("--timings");
            let start = Instant::now();
            let output = command
                .output()
                .map_err(|e| format!("running cargo: {e}"))?;
            let seconds = start.elapsed().as_secs_f64();
            let stderr = String::from_utf8_lossy(&output.stderr);
            if !output.status.success() {
                return Err(first_errors(&stderr));
            }
            tries += 1;
            if stderr.contains("Blocking waiting for file lock") && tries < TRIES {
                continue;
            }
            return Ok(Sample {
                seconds,
                instructions: counter.and_then(Counter::instructions),
                units: cargo_timings::read(self.target_dir)?,
            });
        }
    }

    /// The build, unmeasured.
    pub fn run(&self) -> Result<(), String> {
        let cargo = std::env::var("CARGO").unwrap_or_else(|_| "cargo".into());
        let mut command = Command::new(cargo);
        let output = self
            .arguments(&mut command)
            .output()
            .map_err(|e| format!("running cargo: {e}"))?;
        if output.status.success() {
            Ok(())
        } else {
            Err(first_errors(&String::from_utf8_lossy(&output.stderr)))
        }
    }

    fn arguments<'c>(&self, command: &'c mut Command) -> &'c mut Command {
        command
            .arg("build")
            .arg("--manifest-path")
            .arg(self.manifest)
            .arg("--target-dir")
            .arg(self.target_dir)
            .args(["-j", &self.jobs.to_string()])
            .env("CARGO_INCREMENTAL", "0")
            // Nothing the harness was given on its input may reach cargo's probes of rustc.
            .stdin(Stdio::null());
        if let Some(package) = self.package {
            command.args(["-p", package]);
        }
        command
    }
}

pub fn remove_dir(dir: &Path) -> Result<(), String> {
    if dir.exists() {
        fs::remove_dir_all(dir).map_err(|e| format!("{}: {e}", dir.display()))?;
    }
    Ok(())
}

/// The files of the crate's package (its manifest's `include`), copied apart from the tree:
/// cargo lists every file under a path dependency before it builds, and the tree's own build
/// directories would make ours pay for a walk that a user's registry copy never has.
fn copy_package(root: &Path, package: &Path) -> Result<(), String> {
    if package.exists() {
        fs::remove_dir_all(package).map_err(|e| format!("{}: {e}", package.display()))?;
    }
    fs::create_dir_all(package).map_err(|e| format!("{}: {e}", package.display()))?;
    let manifest = root.join("Cargo.toml");
    let text = fs::read_to_string(&manifest).map_err(|e| format!("{}: {e}", manifest.display()))?;
    for entry in
        included(&text).ok_or_else(|| format!("{}: no include list", manifest.display()))?
    {
        match entry.strip_suffix("/**/*") {
            Some(dir) => copy_dir(&root.join(dir), &package.join(dir))?,
            None if !entry.contains('*') => copy(&root.join(entry), &package.join(entry))?,
            None => return Err(format!("{}: cannot copy `{entry}`", manifest.display())),
        }
    }
    Ok(())
}

/// The entries of the manifest's `include = [...]`, written on one line or over several.
fn included(manifest: &str) -> Option<Vec<&str>> {
    let (_, list) = manifest.split_once("\ninclude = [")?;
    let (list, _) = list.split_once(']')?;
    Some(
        list.split(',')
            .map(|e| e.trim().trim_matches('"'))
            .filter(|e| !e.is_empty())
            .collect(),
    )
}

/// The crate's package (`copy_package`) and beside it, as in the tree, the runtime's
/// packages, which depend on it by path.
pub fn copy_tree(root: &Path, tree: &Path) -> Result<(), String> {
    copy_package(root, tree)?;
    for runtime in ["runtime", "quarn-runtime"] {
        if root.join(runtime).exists() {
            copy_dir(&root.join(runtime), &tree.join(runtime))?;
        }
    }
    Ok(())
}

/// Copies the directory, but no build directory (`target`) in it.
fn copy_dir(from: &Path, to: &Path) -> Result<(), String> {
    fs::create_dir_all(to).map_err(|e| format!("{}: {e}", to.display()))?;
    let entries = fs::read_dir(from).map_err(|e| format!("{}: {e}", from.display()))?;
    for entry in entries {
        let entry = entry.map_err(|e| format!("{}: {e}", from.display()))?;
        let path = entry.path();
        let target = to.join(entry.file_name());
        if entry.file_name() == "target" {
            continue;
        }
        if path.is_dir() {
            copy_dir(&path, &target)?;
        } else {
            copy(&path, &target)?;
        }
    }
    Ok(())
}

/// Copies a file, making the folder it goes into (an included file may be the only one
/// of its folder in the package).
fn copy(from: &Path, to: &Path) -> Result<(), String> {
    if let Some(dir) = to.parent() {
        fs::create_dir_all(dir).map_err(|e| format!("{}: {e}", dir.display()))?;
    }
    fs::copy(from, to)
        .map(drop)
        .map_err(|e| format!("{}: {e}", from.display()))
}

fn first_errors(stderr: &str) -> String {
    let errors: Vec<&str> = stderr
        .lines()
        .filter(|line| line.contains("error"))
        .take(2)
        .collect();
    errors.join(" / ").trim().to_owned()
}

fn write(path: &Path, text: &str) -> Result<(), String> {
    fs::write(path, text).map_err(|e| format!("{}: {e}", path.display()))
}

#[cfg(test)]
mod tests {
    use super::included;

    #[test]
    fn the_include_list_is_read_on_one_line_or_over_several() {
        let cases = [
            "[package]\ninclude = [\"Cargo.toml\", \"src/**/*\"]\n",
            "[package]\ninclude = [\n    \"Cargo.toml\",\n    \"src/**/*\",\n]\n\n[lib]\n",
        ];
        for manifest in cases {
            assert_eq!(included(manifest), Some(vec!["Cargo.toml", "src/**/*"]));
        }
        assert_eq!(included("[package]\nname = \"x\"\n"), None);
    }
}
