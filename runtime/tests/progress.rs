//! Work that must always be picked up: a timer the `block_on` thread registers while the
//! workers sleep, a task queued from outside while the worker is busy with one that keeps
//! waking itself, and a task queued from outside just as the only worker goes to sleep.
//! Each of these hangs when the scheduler gets it wrong, and `without_hanging` fails it.

// Built with the features that give both flavors.
#![cfg(feature = "rt-multi-thread")]

mod support;

use std::future::{self, Future};
use std::hint;
use std::pin::{pin, Pin};
use std::sync::atomic::{AtomicBool, Ordering};
use std::sync::Arc;
use std::task::Poll;
use std::thread;
use std::time::Duration;

use quarn::runtime::{Builder, Runtime};
use quarn::task;
use quarn::time;
use support::{build, without_hanging};

fn pool(workers: usize) -> Runtime {
    let mut builder = Builder::new_multi_thread();
    builder.worker_threads(workers);
    build(builder)
}

/// Polls `future` once, so that whatever it registers is registered.
async fn poll_once<F: Future + Unpin>(future: &mut F) {
    future::poll_fn(|cx| {
        let _ = Pin::new(&mut *future).poll(cx);
        Poll::Ready(())
    })
    .await;
}

#[test]
fn sleeps_awaited_by_block_on_itself_end_while_the_workers_sleep() {
    // The timers of the thread inside `block_on` belong to the first worker, which must be
    // woken for each new earliest deadline: into an empty shard, and ahead of a later one.
    for workers in [1, 2] {
        let rounds = without_hanging(move || {
            let runtime = pool(workers);
            let mut rounds = 0;
            for _ in 0..20 {
                runtime.block_on(async { time::sleep(Duration::from_millis(1)).await });
                runtime.block_on(async {
                    let mut later = pin!(time::sleep(Duration::from_secs(3600)));
                    poll_once(&mut later).await;
                    time::sleep(Duration::from_millis(1)).await;
                });
                rounds += 1;
            }
            rounds
        });
        assert_eq!(rounds, 20, "{workers} workers");
    }
}

#[test]
fn a_task_queued_from_outside_runs_beside_a_task_that_keeps_waking_itself() {
    // The busy task is always in the thread's own queue; the stopper arrives through the
    // injection queue only once the busy task runs, and must get its turn.
    let mut one_worker = Builder::new_multi_thread();
    one_worker.worker_threads(1);
    for (name, builder) in [
        ("current_thread", Builder::new_current_thread()),
        ("1 worker", one_worker),
    ] {
        let stopped = without_hanging(move || {
            let runtime = build(builder);
            let running = Arc::new(AtomicBool::new(false));
            let stop = Arc::new(AtomicBool::new(false));
            let busy = runtime.spawn({
                let (running, stop) = (Arc::clone(&running), Arc::clone(&stop));
                async move {
                    running.store(true, Ordering::SeqCst);
                    while !stop.load(Ordering::SeqCst) {
                        task::yield_now().await;
                    }
                }
            });
            let handle = runtime.handle().clone();
            let stopper = thread::spawn(move || {
                while !running.load(Ordering::SeqCst) {
                    thread::yield_now();
                }
                handle.spawn(async move { stop.store(true, Ordering::SeqCst) })
            });
            runtime.block_on(busy).is_ok() && runtime.block_on(stopper.join().unwrap()).is_ok()
        });
        assert!(stopped, "{name}");
    }
}

#[test]
fn tasks_queued_from_outside_as_the_only_worker_falls_asleep_all_run() {
    // The queuing thread spins until each task has run and queues the next at once, at a
    // varying distance, so the push keeps landing while the worker is between its last
    // look for work and its sleep. Only when it has spun long enough does it wait in
    // `block_on`: leaving `block_on` wakes every thread of the runtime, which would hide a
    // lost wakeup, and waiting there leaves nothing that could wake the worker.
    const ROUNDS: u32 = 100_000;
    let rounds = without_hanging(|| {
        let runtime = pool(1);
        let mut rounds = 0;
        for round in 0..ROUNDS {
            let ran = Arc::new(AtomicBool::new(false));
            let task = runtime.spawn({
                let ran = Arc::clone(&ran);
                async move { ran.store(true, Ordering::Release) }
            });
            let mut spins = 0u32;
            while !ran.load(Ordering::Acquire) {
                if spins == 1 << 16 {
                    runtime.block_on(task).unwrap();
                    break;
                }
                hint::spin_loop();
                spins += 1;
            }
            (0..round % 97).for_each(|_| hint::spin_loop());
            rounds += 1;
        }
        rounds
    });
    assert_eq!(rounds, ROUNDS);
}
