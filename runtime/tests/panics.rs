//! What a panicking task does to its `JoinHandle` and to its runtime, by `UnhandledPanic`.

// Built with the features that give both flavors.
#![cfg(feature = "rt-multi-thread")]

mod support;

use std::error::Error;
use std::panic::{self, AssertUnwindSafe};
use std::sync::{Arc, Mutex};

use quarn::runtime::{Builder, Runtime, UnhandledPanic};
use quarn::task::{self, JoinHandle};
use support::{build, flavors, panic_message, without_hanging};

#[test]
fn with_ignore_a_panic_fails_only_the_join_handle() {
    for setting in [None, Some(UnhandledPanic::Ignore)] {
        for (name, mut builder) in flavors() {
            if let Some(setting) = setting {
                builder.unhandled_panic(setting);
            }
            let (message, debug, display, after) = without_hanging(move || {
                build(builder).block_on(async {
                    let error = quarn::spawn(async { panic!("task fell over") })
                        .await
                        .unwrap_err();
                    assert!(error.is_panic() && !error.is_cancelled());
                    let debug = format!("{error:?}");
                    let display = error.to_string();
                    let payload = error.into_panic();
                    let message = *payload.downcast::<&str>().unwrap();
                    let after = quarn::spawn(async { "still running" }).await.unwrap();
                    (message, debug, display, after)
                })
            });
            let case = format!("{name}, {setting:?}");
            assert_eq!(message, "task fell over", "{case}");
            assert_eq!(debug, "JoinError::Panic(\"task fell over\")", "{case}");
            assert_eq!(display, "task panicked: task fell over", "{case}");
            assert_eq!(after, "still running", "{case}");
        }
    }
}

#[test]
fn a_join_error_keeps_a_formatted_message_and_passes_through_question_marks() {
    // Test functions return `Result<(), Box<dyn Error + Send + Sync>>` and use `?`.
    let error: Box<dyn Error + Send + Sync> =
        build(Builder::new_current_thread()).block_on(async {
            quarn::spawn(async { panic!("failed at step {}", 3) })
                .await
                .unwrap_err()
                .into()
        });
    assert_eq!(error.to_string(), "task panicked: failed at step 3");
}

type Parked = Arc<Mutex<Vec<JoinHandle<()>>>>;

/// Runs a `block_on` whose future spawns a task that panics and another that would run
/// forever, then waits forever itself; gives the panic of `block_on` and both handles.
fn block_on_with_a_panicking_task(runtime: &Runtime) -> (String, Vec<JoinHandle<()>>) {
    let parked: Parked = Arc::default();
    let handles = Arc::clone(&parked);
    let outcome = panic::catch_unwind(AssertUnwindSafe(|| {
        runtime.block_on(async move {
            let forever = quarn::spawn(async {
                loop {
                    task::yield_now().await;
                }
            });
            let panicking = quarn::spawn(async { panic!("task fell over") });
            handles.lock().unwrap().extend([panicking, forever]);
            std::future::pending::<()>().await;
        })
    }));
    let payload = outcome.expect_err("block_on returned although a task panicked");
    let handles = std::mem::take(&mut *parked.lock().unwrap());
    (panic_message(&*payload), handles)
}

#[test]
fn with_shutdown_runtime_a_panic_stops_the_runtime_and_block_on_panics() {
    for (name, mut builder) in flavors() {
        builder.unhandled_panic(UnhandledPanic::ShutdownRuntime);
        let (message, again, mut handles) = without_hanging(move || {
            let runtime = build(builder);
            let (message, mut handles) = block_on_with_a_panicking_task(&runtime);
            let again = panic::catch_unwind(AssertUnwindSafe(|| runtime.block_on(async {})))
                .map_err(|payload| panic_message(&*payload));
            handles.push(runtime.spawn(async {}));
            (message, again, handles)
        });
        assert!(
            message.contains("`UnhandledPanic::ShutdownRuntime`"),
            "{name}: {message}"
        );
        assert_eq!(
            again,
            Err(message),
            "{name}: a stopped runtime stays stopped"
        );
        let late = handles.pop().unwrap();
        assert!(
            late.is_finished(),
            "{name}: a task spawned after the stop is pending"
        );
        handles.push(late);
        let errors = build(Builder::new_current_thread()).block_on(async {
            let mut errors = Vec::new();
            for handle in handles {
                errors.push(handle.await.unwrap_err());
            }
            errors
        });
        let kinds: Vec<_> = errors
            .iter()
            .map(|error| (error.is_panic(), error.is_cancelled()))
            .collect();
        // The panicking task, the endless one, the one spawned after the stop.
        let expected = [(true, false), (false, true), (false, true)];
        assert_eq!(kinds, expected, "{name}: {errors:?}");
    }
}

/// Ready at once, and panics when dropped afterwards: its state outlives its output.
struct PanicsOnDrop;

impl std::future::Future for PanicsOnDrop {
    type Output = u32;

    fn poll(
        self: std::pin::Pin<&mut Self>,
        _: &mut std::task::Context<'_>,
    ) -> std::task::Poll<u32> {
        std::task::Poll::Ready(7)
    }
}

impl Drop for PanicsOnDrop {
    fn drop(&mut self) {
        panic!("dropped badly");
    }
}

#[test]
fn a_task_whose_future_panics_as_it_is_dropped_fails_only_its_join_handle() {
    // Dropping the finished future is part of the task: the panic must not unwind through
    // the scheduler, which would take the thread running the task with it.
    for (name, mut builder) in flavors() {
        builder.worker_threads(1);
        let (error, after) = without_hanging(move || {
            build(builder).block_on(async {
                let error = quarn::spawn(PanicsOnDrop).await.unwrap_err();
                let after = quarn::spawn(async {
                    quarn::time::sleep(std::time::Duration::from_millis(1)).await;
                    "still running"
                })
                .await
                .unwrap();
                (error.to_string(), after)
            })
        });
        assert_eq!(error, "task panicked: dropped badly", "{name}");
        assert_eq!(after, "still running", "{name}");
    }
}
