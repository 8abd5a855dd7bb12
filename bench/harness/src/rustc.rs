//! Runs rustc on a generated crate, only as far as macro expansion, and reads the time
//! and memory of its `expand_crate` pass.

use std::path::{Path, PathBuf};
use std::process::{Command, Stdio};

/// The crates a generated crate may name: the runtime, and one of the macro crates under
/// the name `quarn_macros`, so the same source serves every macro crate.
pub struct Externs {
    pub runtime: PathBuf,
    pub deps: PathBuf,
}

/// One rustc invocation's view of a source file.
pub struct Job<'a> {
    pub source: &'a Path,
    pub macros: Option<&'a Path>,
    /// Compile as a test crate, so `#[test]` functions are kept and registered.
    pub test: bool,
}

/// Instructions counted inside the macro calls.
pub struct Instructions {
    pub total: u64,
    /// Those executed in the macro crate's own code: for ours the shell and the core, with
    /// the client half of the bridge that every macro crate links in.
    pub in_macro: u64,
}

pub struct Pass {
    pub seconds: f64,
    pub rss_growth: u64,
}

impl Externs {
    /// rustc's arguments for `job`, without the program.
    fn args(&self, job: &Job) -> Vec<String> {
        let mut args: Vec<String> = ["--edition", "2021", "--crate-name", "bench_crate"]
            .map(String::from)
            .into();
        if job.test {
            args.push("--test".into());
        } else {
            args.extend(["--crate-type".into(), "lib".into()]);
        }
        args.push("-L".into());
        args.push(format!("dependency={}", self.deps.display()));
        args.push("--extern".into());
        args.push(format!("quarn={}", self.runtime.display()));
        if let Some(macros) = job.macros {
            args.push("--extern".into());
            args.push(format!("quarn_macros={}", macros.display()));
        }
        args.push(job.source.display().to_string());
        args
    }

    fn command(&self, job: &Job) -> Command {
        let mut command = Command::new(std::env::var("RUSTC").unwrap_or_else(|_| "rustc".into()));
        command.env("RUSTC_BOOTSTRAP", "1").args(self.args(job));
        command
    }

    /// The instructions executed inside the macro calls of an expansion, counted by
    /// callgrind: from entering a macro crate's client entry to leaving it, the compiler's
    /// side of the bridge included, the compiler's parsing of the output not; split by
    /// where they ran.
    pub fn macro_instructions(&self, job: &Job) -> Result<Instructions, String> {
        let sysroot = Command::new(std::env::var("RUSTC").unwrap_or_else(|_| "rustc".into()))
            .args(["--print", "sysroot"])
            .output()
            .map_err(|e| format!("running rustc: {e}"))?;
        let sysroot = PathBuf::from(String::from_utf8_lossy(&sysroot.stdout).trim());
        // callgrind replaces its output file, so it gets one of its own beside the source:
        // pointed at /dev/null, run as root, it would replace the device with a file.
        let macros = job
            .macros
            .and_then(Path::file_stem)
            .map_or_else(|| "none".into(), |stem| stem.to_string_lossy().into_owned());
        let profile = job.source.with_extension(format!("{macros}.callgrind"));
        // The toolchain's own binary: a rustup proxy would be all that valgrind sees.
        let output = Command::new("valgrind")
            .env("RUSTC_BOOTSTRAP", "1")
            .env("LD_LIBRARY_PATH", sysroot.join("lib"))
            .args([
                "--tool=callgrind",
                "--toggle-collect=proc_macro::bridge::client::run_client",
            ])
            .arg(format!("--callgrind-out-file={}", profile.display()))
            .arg(sysroot.join("bin/rustc"))
            .args(self.args(job))
            .arg("-Zunpretty=expanded")
            .stdout(Stdio::null())
            .output()
            .map_err(|e| format!("running valgrind: {e}"));
        let counts = output.and_then(|output| {
            let stderr = String::from_utf8_lossy(&output.stderr);
            if !output.status.success() {
                return Err(failure(job, &stderr));
            }
            let total = stderr
                .lines()
                .find_map(|line| {
                    line.split_once("I   refs:")
                        .map(|(_, count)| count.trim().replace(',', ""))
                })
                .and_then(|count| count.parse().ok())
                .ok_or_else(|| format!("no instruction count in callgrind's output:\n{stderr}"))?;
            let in_macro = match job.macros {
                Some(macros) => in_object(&profile, macros)?,
                None => 0,
            };
            Ok(Instructions { total, in_macro })
        });
        // Only the totals are wanted, not the profile.
        let _ = std::fs::remove_file(&profile);
        counts
    }

    /// Expands the crate and gives its `expand_crate` pass; the printed result is dropped.
    pub fn time_expansion(&self, job: &Job) -> Result<Pass, String> {
        let output = self
            .command(job)
            .args([
                "-Zunpretty=expanded",
                "-Ztime-passes",
                "-Ztime-passes-format=json",
            ])
            .stdout(Stdio::null())
            .output()
            .map_err(|e| format!("running rustc: {e}"))?;
        let stderr = String::from_utf8_lossy(&output.stderr);
        if !output.status.success() {
            return Err(failure(job, &stderr));
        }
        stderr
            .lines()
            .find_map(expand_pass)
            .ok_or_else(|| format!("no expand_crate pass in rustc's output:\n{stderr}"))
    }

    /// The crate as the compiler prints it after expansion.
    pub fn expanded(&self, job: &Job) -> Result<String, String> {
        let output = self
            .command(job)
            .arg("-Zunpretty=expanded")
            .output()
            .map_err(|e| format!("running rustc: {e}"))?;
        if !output.status.success() {
            return Err(failure(job, &String::from_utf8_lossy(&output.stderr)));
        }
        Ok(String::from_utf8_lossy(&output.stdout).into_owned())
    }

    /// Type-checks the whole crate (metadata only, into `out_dir`), so the generated code
    /// is known to be code a user could compile, not just expand.
    pub fn check(&self, job: &Job, out_dir: &Path) -> Result<(), String> {
        let output = self
            .command(job)
            .args(["--emit=metadata", "--cap-lints=allow", "--out-dir"])
            .arg(out_dir)
            .output()
            .map_err(|e| format!("running rustc: {e}"))?;
        if !output.status.success() {
            return Err(failure(job, &String::from_utf8_lossy(&output.stderr)));
        }
        Ok(())
    }
}

/// The instructions of a callgrind profile executed in the shared object `object`, from
/// `callgrind_annotate`'s cost of each function itself (`1,234 (0.5%)  file:fn [object]`).
fn in_object(profile: &Path, object: &Path) -> Result<u64, String> {
    let output = Command::new("callgrind_annotate")
        .args(["--inclusive=no", "--threshold=100"])
        .arg(profile)
        .output()
        .map_err(|e| format!("running callgrind_annotate: {e}"))?;
    if !output.status.success() {
        return Err(format!(
            "callgrind_annotate failed:\n{}",
            String::from_utf8_lossy(&output.stderr)
        ));
    }
    let name = object
        .file_name()
        .ok_or("a macro crate without a file name")?;
    let object = format!("/{}]", name.to_string_lossy());
    Ok(String::from_utf8_lossy(&output.stdout)
        .lines()
        .filter(|line| line.ends_with(&object))
        .filter_map(|line| line.split_whitespace().next())
        .filter_map(|count| count.replace(',', "").parse::<u64>().ok())
        .sum())
}

fn failure(job: &Job, stderr: &str) -> String {
    let head: String = stderr.lines().take(40).map(|l| format!("{l}\n")).collect();
    format!("rustc failed on {}:\n{head}", job.source.display())
}

/// `time: {"pass":"expand_crate","time":0.0025,"rss_start":…,"rss_end":…}`
fn expand_pass(line: &str) -> Option<Pass> {
    let json = line.strip_prefix("time: ")?;
    if !json.contains("\"pass\":\"expand_crate\"") {
        return None;
    }
    let seconds = number(json, "\"time\":")?;
    let rss_start = number(json, "\"rss_start\":")?;
    let rss_end = number(json, "\"rss_end\":")?;
    Some(Pass {
        seconds,
        rss_growth: (rss_end - rss_start).max(0.0) as u64,
    })
}

fn number(json: &str, key: &str) -> Option<f64> {
    let rest = &json[json.find(key)? + key.len()..];
    let end = rest.find([',', '}']).unwrap_or(rest.len());
    rest[..end].trim().parse().ok()
}
