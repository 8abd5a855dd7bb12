//@ rustc-flags: --test
// A representative program on the entry attributes: the entry point with options, a
// configured crate path, a test returning a result with its inner attributes lifted, a
// paused test, and a body from a macro fragment. No std macros, whose expansions change with
// the compiler.

use std::time::Duration;

/// Runs the service.
#[quarn::main(worker_threads = 4)]
pub async fn main() -> Result<(), String> {
    let answer = quarn::spawn(async { 42 }).await.map_err(|e| e.to_string())?;
    drop(answer);
    Ok(())
}

#[quarn::main(flavor = "current_thread", crate = "::quarn", unhandled_panic = "shutdown_runtime")]
pub async fn serve(port: u16) -> u16 {
    port
}

#[quarn::test]
async fn reads_a_result() -> Result<(), std::num::ParseIntError> {
    #![allow(clippy::unwrap_used)]
    let n: u8 = "7".parse()?;
    drop(n);
    Ok(())
}

#[quarn::test(start_paused = true)]
async fn sleeps_an_hour_at_once() {
    quarn::time::sleep(Duration::from_secs(3600)).await;
}

macro_rules! test_with_body {
    ($name:ident, $body:block) => {
        #[quarn::test(flavor = "multi_thread", worker_threads = 1)]
        async fn $name() $body
    };
}

test_with_body!(from_a_fragment, {
    let _ = Duration::ZERO;
});
