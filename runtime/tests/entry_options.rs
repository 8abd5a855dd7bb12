//! Each option written in an entry attribute reaches the runtime the generated code builds.

// Both flavors are needed.
#![cfg(feature = "rt-multi-thread")]

use std::num::NonZeroUsize;
use std::thread;
use std::time::{Duration, Instant};

use quarn::runtime::{Handle, RuntimeFlavor, UnhandledPanic};

fn default_pool_size() -> usize {
    thread::available_parallelism().map_or(1, NonZeroUsize::get)
}

#[quarn::test]
async fn test_defaults_to_a_current_thread_runtime() {
    let handle = Handle::current();
    assert_eq!(handle.flavor(), RuntimeFlavor::CurrentThread);
    assert!(!handle.start_paused());
    assert_eq!(handle.unhandled_panic(), UnhandledPanic::Ignore);
}

#[quarn::test(flavor = "multi_thread", worker_threads = 3)]
async fn flavor_and_worker_threads() {
    let handle = Handle::current();
    assert_eq!(handle.flavor(), RuntimeFlavor::MultiThread);
    assert_eq!(handle.worker_threads(), 3);
}

#[quarn::test(FLAVOR = "multi_thread")]
async fn keys_ignore_case_and_the_pool_has_its_default_size() {
    let handle = Handle::current();
    assert_eq!(handle.flavor(), RuntimeFlavor::MultiThread);
    assert_eq!(handle.worker_threads(), default_pool_size());
}

#[quarn::test(start_paused = true)]
async fn start_paused_stops_the_clock() {
    assert!(Handle::current().start_paused());
    let started = Instant::now();
    quarn::time::sleep(Duration::from_secs(3600)).await;
    assert!(
        started.elapsed() < Duration::from_secs(60),
        "an hour's sleep waited"
    );
}

#[quarn::test(start_paused = false)]
async fn start_paused_false_is_given_to_the_runtime() {
    assert!(!Handle::current().start_paused());
}

#[quarn::test(unhandled_panic = "ignore")]
async fn unhandled_panic_ignore_lets_the_runtime_go_on() {
    assert_eq!(Handle::current().unhandled_panic(), UnhandledPanic::Ignore);
    let failed = quarn::spawn(async { panic!("a task's panic") }).await;
    assert!(failed.is_err());
}

#[quarn::test(unhandled_panic = "shutdown_runtime")]
#[should_panic(expected = "the runtime was built with `UnhandledPanic::ShutdownRuntime`")]
async fn unhandled_panic_shutdown_runtime_stops_the_runtime() {
    assert_eq!(
        Handle::current().unhandled_panic(),
        UnhandledPanic::ShutdownRuntime
    );
    let _ = quarn::spawn(async { panic!("a task's panic") }).await;
}

#[quarn::main]
async fn main_default() -> (RuntimeFlavor, usize) {
    let handle = Handle::current();
    (handle.flavor(), handle.worker_threads())
}

#[quarn::main(flavor = "current_thread", start_paused = true)]
async fn main_current_thread_paused() -> (RuntimeFlavor, bool) {
    let handle = Handle::current();
    (handle.flavor(), handle.start_paused())
}

#[quarn::main(worker_threads = 2)]
async fn main_two_workers() -> usize {
    Handle::current().worker_threads()
}

#[test]
fn main_defaults_to_a_multi_thread_runtime() {
    assert_eq!(
        main_default(),
        (RuntimeFlavor::MultiThread, default_pool_size())
    );
}

#[test]
fn main_takes_the_options_it_is_given() {
    assert_eq!(
        main_current_thread_paused(),
        (RuntimeFlavor::CurrentThread, true)
    );
    assert_eq!(main_two_workers(), 2);
}

#[quarn::test(crate = "quarn")]
async fn crate_path_names_the_runtime() {
    assert_eq!(Handle::current().flavor(), RuntimeFlavor::CurrentThread);
}

#[quarn::test(crate = "::quarn", unhandled_panic = "shutdown_runtime")]
async fn crate_path_with_leading_colons_serves_every_use() {
    assert_eq!(
        Handle::current().unhandled_panic(),
        UnhandledPanic::ShutdownRuntime
    );
}
