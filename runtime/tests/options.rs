//! Every builder option reaches the runtime and can be read back through `Handle`; misuse
//! is refused with a clear panic.

// Built with the features that give both flavors.
#![cfg(feature = "rt-multi-thread")]

mod support;

use std::num::NonZeroUsize;
use std::panic::{self, AssertUnwindSafe};
use std::thread;

use quarn::runtime::{Builder, Handle, RuntimeFlavor, UnhandledPanic};
use support::{build, flavors, panic_message};

struct OptionsCase {
    name: &'static str,
    builder: fn() -> Builder,
    flavor: RuntimeFlavor,
    worker_threads: usize,
    start_paused: bool,
    unhandled_panic: UnhandledPanic,
}

fn default_pool_size() -> usize {
    thread::available_parallelism().map_or(1, NonZeroUsize::get)
}

const OPTIONS_CASES: &[OptionsCase] = &[
    OptionsCase {
        name: "current_thread defaults",
        builder: Builder::new_current_thread,
        flavor: RuntimeFlavor::CurrentThread,
        worker_threads: 1,
        start_paused: false,
        unhandled_panic: UnhandledPanic::Ignore,
    },
    OptionsCase {
        name: "current_thread paused, shutting down on panic",
        builder: || {
            let mut builder = Builder::new_current_thread();
            builder
                .start_paused(true)
                .unhandled_panic(UnhandledPanic::ShutdownRuntime);
            builder
        },
        flavor: RuntimeFlavor::CurrentThread,
        worker_threads: 1,
        start_paused: true,
        unhandled_panic: UnhandledPanic::ShutdownRuntime,
    },
    OptionsCase {
        name: "current_thread explicitly unpaused, ignoring panics",
        builder: || {
            let mut builder = Builder::new_current_thread();
            builder
                .start_paused(false)
                .unhandled_panic(UnhandledPanic::Ignore);
            builder
        },
        flavor: RuntimeFlavor::CurrentThread,
        worker_threads: 1,
        start_paused: false,
        unhandled_panic: UnhandledPanic::Ignore,
    },
    OptionsCase {
        name: "multi_thread with three workers",
        builder: || {
            let mut builder = Builder::new_multi_thread();
            builder.worker_threads(3);
            builder
        },
        flavor: RuntimeFlavor::MultiThread,
        worker_threads: 3,
        start_paused: false,
        unhandled_panic: UnhandledPanic::Ignore,
    },
    OptionsCase {
        name: "multi_thread with one worker, paused, shutting down on panic",
        builder: || {
            let mut builder = Builder::new_multi_thread();
            builder
                .worker_threads(1)
                .start_paused(true)
                .unhandled_panic(UnhandledPanic::ShutdownRuntime);
            builder
        },
        flavor: RuntimeFlavor::MultiThread,
        worker_threads: 1,
        start_paused: true,
        unhandled_panic: UnhandledPanic::ShutdownRuntime,
    },
];

type Report = (RuntimeFlavor, usize, bool, UnhandledPanic);

fn report(handle: &Handle) -> Report {
    (
        handle.flavor(),
        handle.worker_threads(),
        handle.start_paused(),
        handle.unhandled_panic(),
    )
}

#[test]
fn every_option_is_reported_by_the_handle_everywhere_in_the_runtime() {
    for case in OPTIONS_CASES {
        let runtime = build((case.builder)());
        let expected = (
            case.flavor,
            case.worker_threads,
            case.start_paused,
            case.unhandled_panic,
        );
        let (in_block_on, in_task) = runtime.block_on(async {
            let in_task = quarn::spawn(async { report(&Handle::current()) }).await;
            (report(&Handle::current()), in_task.unwrap())
        });
        assert_eq!(
            report(runtime.handle()),
            expected,
            "{}: Runtime::handle",
            case.name
        );
        assert_eq!(in_block_on, expected, "{}: inside block_on", case.name);
        assert_eq!(in_task, expected, "{}: inside a task", case.name);
    }
}

#[test]
fn the_multi_thread_pool_defaults_to_the_available_parallelism() {
    let runtime = build(Builder::new_multi_thread());
    assert_eq!(runtime.handle().worker_threads(), default_pool_size());
    assert_eq!(runtime.block_on(async { 1 + 1 }), 2);
}

#[test]
fn zero_worker_threads_are_refused_on_both_flavors() {
    for (name, mut builder) in flavors() {
        let refused = panic::catch_unwind(AssertUnwindSafe(|| {
            builder.worker_threads(0);
        }))
        .expect_err(name);
        assert!(
            panic_message(&*refused).contains("`worker_threads` may not be 0"),
            "{name}: {}",
            panic_message(&*refused)
        );
    }
}

#[test]
#[should_panic(expected = "`Handle::current()` was called outside a quarn runtime")]
fn handle_current_outside_a_runtime_panics() {
    let _ = Handle::current();
}

#[test]
#[should_panic(expected = "`quarn::spawn` was called outside a quarn runtime")]
fn spawn_outside_a_runtime_panics() {
    drop(quarn::spawn(async {}));
}

#[test]
#[should_panic(expected = "`quarn::time::sleep` was called outside a quarn runtime")]
fn sleep_outside_a_runtime_panics() {
    drop(quarn::time::sleep(std::time::Duration::from_millis(1)));
}

#[test]
fn the_thread_leaves_the_runtime_when_block_on_returns() {
    let runtime = build(Builder::new_current_thread());
    runtime.block_on(async {});
    assert!(panic::catch_unwind(Handle::current).is_err());
}

#[test]
fn block_on_inside_a_runtime_is_refused_on_both_flavors() {
    for (name, builder) in flavors() {
        let runtime = build(builder);
        let nested = |place: &str| {
            let inner = build(Builder::new_current_thread());
            let refused = panic::catch_unwind(AssertUnwindSafe(|| inner.block_on(async {})))
                .expect_err(place);
            panic_message(&*refused)
        };
        let (from_block_on, from_task) = runtime.block_on(async {
            let from_task = quarn::spawn(async move { nested("a task") }).await;
            (nested("block_on"), from_task.unwrap())
        });
        for message in [from_block_on, from_task] {
            assert!(
                message.contains("cannot start a runtime from within a runtime"),
                "{name}: {message}"
            );
        }
    }
}

#[test]
fn timers_need_enable_all_on_both_flavors() {
    for (name, mut builder) in flavors() {
        let runtime = builder.build().expect("Failed building the Runtime");
        let refused = panic::catch_unwind(AssertUnwindSafe(|| {
            runtime
                .block_on(async { quarn::time::sleep(std::time::Duration::from_millis(1)).await })
        }))
        .expect_err(name);
        assert!(
            panic_message(&*refused).contains("build it with `Builder::enable_all()`"),
            "{name}: {}",
            panic_message(&*refused)
        );
        assert_eq!(
            runtime.block_on(async { 3 }),
            3,
            "{name}: usable afterwards"
        );
    }
}
