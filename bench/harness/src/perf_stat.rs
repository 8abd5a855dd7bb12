//! Instructions executed by a command and every process it starts, counted in user space by
//! `perf stat`: unlike time, the count barely moves with the machine's load.

use std::path::{Path, PathBuf};
use std::process::{Command, Stdio};

pub struct Counter {
    /// Where `perf stat` writes its counts.
    output: PathBuf,
}

impl Counter {
    /// A counter writing into `output`, or `None` when `perf stat` cannot count
    /// instructions here (no perf, no hardware counters, or a kernel that forbids them).
    pub fn new(output: PathBuf) -> Option<Counter> {
        let counter = Counter { output };
        let mut probe = counter.command("true");
        let counted = probe
            .stdout(Stdio::null())
            .stderr(Stdio::null())
            .status()
            .is_ok_and(|status| status.success());
        (counted && counter.instructions().is_some()).then_some(counter)
    }

    /// `program` run under the counter.
    pub fn command(&self, program: &str) -> Command {
        let mut command = Command::new("perf");
        command
            .args(["stat", "-x,", "-e", "instructions:u", "-o"])
            .arg(&self.output)
            .arg("--")
            .arg(program);
        command
    }

    /// The count of the last command run.
    pub fn instructions(&self) -> Option<u64> {
        read(&self.output)
    }
}

/// The value of the `instructions:u` line of `perf stat -x,` output; none when perf wrote
/// `<not counted>` or `<not supported>`.
fn read(path: &Path) -> Option<u64> {
    let text = std::fs::read_to_string(path).ok()?;
    text.lines()
        .find(|line| line.contains("instructions"))?
        .split(',')
        .next()?
        .parse()
        .ok()
}
