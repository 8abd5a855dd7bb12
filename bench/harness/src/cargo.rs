//! Builds the macro crates with cargo and finds what it made, from its JSON messages.

use std::path::{Path, PathBuf};
use std::process::{Command, Stdio};

/// The files cargo reports for each target it built, by target name.
pub struct Built {
    artifacts: Vec<(String, Vec<PathBuf>)>,
}

impl Built {
    /// The one file of target `name` whose name ends in `suffix` (`.so`, `.rlib`).
    pub fn file(&self, name: &str, suffix: &str) -> Result<PathBuf, String> {
        self.artifacts
            .iter()
            .filter(|(target, _)| target == name)
            .flat_map(|(_, files)| files)
            .find(|file| file.to_string_lossy().ends_with(suffix))
            .cloned()
            .ok_or_else(|| format!("cargo built no `{suffix}` for `{name}`"))
    }
}

/// `cargo build` of `packages` in the dev profile, as users build proc macros.
pub fn build(manifest: &Path, target_dir: &Path, packages: &[&str]) -> Result<Built, String> {
    let mut command = Command::new(std::env::var("CARGO").unwrap_or_else(|_| "cargo".into()));
    command
        .arg("build")
        .arg("--manifest-path")
        .arg(manifest)
        .arg("--target-dir")
        .arg(target_dir)
        .arg("--message-format=json");
    for package in packages {
        command.args(["-p", package]);
    }
    let output = command
        .stdin(Stdio::null())
        .output()
        .map_err(|e| format!("running cargo: {e}"))?;
    let stdout = String::from_utf8_lossy(&output.stdout);
    if !output.status.success() {
        return Err(format!(
            "cargo build of {} failed:\n{}{}",
            manifest.display(),
            compiler_messages(&stdout),
            String::from_utf8_lossy(&output.stderr)
        ));
    }
    let artifacts = stdout.lines().filter_map(artifact).collect();
    Ok(Built { artifacts })
}

/// The target name and files of a `compiler-artifact` message. Cargo writes paths and
/// names without escapes on this machine, so plain searching is enough.
fn artifact(line: &str) -> Option<(String, Vec<PathBuf>)> {
    if !line.contains("\"reason\":\"compiler-artifact\"") {
        return None;
    }
    let target = &line[line.find("\"target\":{")?..];
    let name = string_after(target, "\"name\":\"")?;
    let files = &line[line.find("\"filenames\":[")? + "\"filenames\":[".len()..];
    let files = &files[..files.find(']')?];
    let files = files
        .split(',')
        .map(|f| PathBuf::from(f.trim_matches('"')))
        .collect();
    Some((name.to_owned(), files))
}

fn string_after<'a>(text: &'a str, key: &str) -> Option<&'a str> {
    let rest = &text[text.find(key)? + key.len()..];
    Some(&rest[..rest.find('"')?])
}

/// The rendered diagnostics among cargo's messages, for a failed build's report.
fn compiler_messages(stdout: &str) -> String {
    stdout
        .lines()
        .filter(|line| line.contains("\"reason\":\"compiler-message\""))
        .filter_map(|line| line.find("\"rendered\":\"").map(|at| &line[at + 12..]))
        .map(unescape)
        .collect()
}

/// The JSON string starting at `text`, unescaped up to its closing quote.
fn unescape(text: &str) -> String {
    let mut out = String::new();
    let mut chars = text.chars();
    while let Some(c) = chars.next() {
        match c {
            '"' => break,
            '\\' => match chars.next() {
                Some('n') => out.push('\n'),
                Some('t') => out.push('\t'),
                Some(other) => out.push(other),
                None => break,
            },
            c => out.push(c),
        }
    }
    out
}
