//! The golden outputs of `tests/expand_tool` (expansions, errors, exit statuses, rustfmt),
//! checked against the tool as cargo builds and installs it.

use std::process::Command;

#[test]
fn golden_outputs() {
    let script = concat!(
        env!("CARGO_MANIFEST_DIR"),
        "/../../tests/expand_tool/run.sh"
    );
    let run = Command::new("bash")
        .arg(script)
        .arg(env!("CARGO_BIN_EXE_quarn-expand"))
        .output()
        .expect("running bash");
    let report = String::from_utf8_lossy(&run.stdout);
    assert!(
        run.status.success(),
        "{report}{}",
        String::from_utf8_lossy(&run.stderr)
    );
}
