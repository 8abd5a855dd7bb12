//! The program itself runs: its `main`, rewritten with the `crate` option, builds the
//! runtime under its other name and returns `Ok`.

use std::process::Command;

#[test]
fn main_runs_on_the_renamed_runtime() {
    let output = Command::new(env!("CARGO_BIN_EXE_quarn-renamed-runtime-test"))
        .output()
        .expect("running the program");
    let stdout = String::from_utf8_lossy(&output.stdout);
    let stderr = String::from_utf8_lossy(&output.stderr);
    assert!(output.status.success(), "{stdout}{stderr}");
    assert_eq!(stdout, "running on `async_rt` with 2 workers\n");
}
