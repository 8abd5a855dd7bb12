//! With the runtime's `rt` feature alone, `quarn::main` and `quarn::test` are the attributes
//! for builds without the multi-thread runtime: the current-thread flavor works as usual.
//!
//!     cargo test -p quarn --no-default-features --features rt,macros --test entry_rt_only

#![cfg(all(feature = "rt", feature = "macros", not(feature = "rt-multi-thread")))]

use std::time::{Duration, Instant};

use quarn::runtime::{Handle, RuntimeFlavor, UnhandledPanic};

#[quarn::test]
async fn test_runs_on_the_current_thread_runtime() {
    assert_eq!(Handle::current().flavor(), RuntimeFlavor::CurrentThread);
    assert_eq!(quarn::spawn(async { 5 }).await.unwrap(), 5);
}

#[quarn::test(start_paused = true, unhandled_panic = "shutdown_runtime")]
async fn test_takes_the_current_thread_options() {
    let handle = Handle::current();
    assert!(handle.start_paused());
    assert_eq!(handle.unhandled_panic(), UnhandledPanic::ShutdownRuntime);
    let started = Instant::now();
    quarn::time::sleep(Duration::from_secs(600)).await;
    assert!(started.elapsed() < Duration::from_secs(60));
}

#[quarn::main(flavor = "current_thread")]
async fn main_with_the_flavor_chosen() -> RuntimeFlavor {
    Handle::current().flavor()
}

#[test]
fn main_runs_once_the_flavor_is_chosen() {
    assert_eq!(main_with_the_flavor_chosen(), RuntimeFlavor::CurrentThread);
}
