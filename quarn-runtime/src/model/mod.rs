//! Model checks of the scheduler's protocols. In the unit tests of a `--cfg loom` build the
//! runtime's locks, atomics, threads and thread-locals are the model checker's, and each
//! check runs its scenario in every interleaving of the runtime's own code that they allow,
//! up to the preemption bound (`LOOM_MAX_PREEMPTIONS`). A lost wakeup shows as a deadlock:
//! every thread parked, none left to wake them.
//!
//! The checker has no clock, so timers are checked on a paused clock only.

mod signal;

use std::sync::Arc;
use std::time::Duration;

use crate::runtime::{Builder, Runtime};
use crate::sync::{thread, Parker};
use crate::time::{self, Instant};
use signal::Signal;

fn one_worker(paused: bool) -> Runtime {
    workers(1, paused)
}

fn workers(count: usize, paused: bool) -> Runtime {
    Builder::new_multi_thread()
        .worker_threads(count)
        .start_paused(paused)
        .enable_all()
        .build()
        .expect("Failed building the Runtime")
}

#[test]
fn a_task_spawned_from_outside_wakes_the_worker() {
    loom::model(|| {
        let runtime = one_worker(false);
        let task = runtime.spawn(async { 7 });
        assert_eq!(runtime.block_on(task).unwrap(), 7);
    });
}

#[test]
fn a_task_spawned_from_another_thread_wakes_the_current_thread_inside_block_on() {
    loom::model(|| {
        let runtime = Builder::new_current_thread()
            .build()
            .expect("Failed building the Runtime");
        let signal = Arc::new(Signal::default());
        let handle = runtime.handle().clone();
        let spawner = thread::spawn({
            let signal = Arc::clone(&signal);
            move || drop(handle.spawn(async move { signal.raise() }))
        });
        runtime.block_on(signal.raised());
        spawner.join().unwrap();
    });
}

#[test]
fn a_task_woken_from_another_thread_runs_again() {
    loom::model(|| {
        let runtime = one_worker(false);
        let signal = Arc::new(Signal::default());
        let task = runtime.spawn({
            let signal = Arc::clone(&signal);
            async move { signal.raised().await }
        });
        let raiser = thread::spawn(move || signal.raise());
        runtime.block_on(task).unwrap();
        raiser.join().unwrap();
    });
}

#[test]
fn a_task_queued_behind_a_blocked_worker_is_taken_by_the_other_worker() {
    // The first task blocks its worker until the task it spawned, queued on that same
    // worker, has run: only the other worker, woken or searching, can run it. With three
    // threads, a third preemption multiplies the interleavings past a few minutes.
    let mut model = loom::model::Builder::new();
    model.preemption_bound = Some(model.preemption_bound.map_or(2, |bound| bound.min(2)));
    model.check(|| {
        let runtime = workers(2, false);
        let blocked = runtime.spawn(async {
            let ran = Arc::new(Parker::default());
            let _spawned = crate::spawn({
                let ran = Arc::clone(&ran);
                async move { ran.unpark() }
            });
            ran.park(None);
        });
        runtime.block_on(blocked).unwrap();
    });
}

#[test]
fn a_paused_clock_moves_to_each_deadline_once_every_thread_is_idle() {
    // One timer registered from outside the worker, in the worker's shard, and one from the
    // worker itself; the clock must stop at the first deadline while `block_on` is woken.
    loom::model(|| {
        let runtime = one_worker(true);
        runtime.block_on(async {
            let start = Instant::now();
            let later = crate::spawn(async move {
                time::sleep(Duration::from_secs(2)).await;
                Instant::now() - start
            });
            time::sleep(Duration::from_secs(1)).await;
            assert_eq!(Instant::now() - start, Duration::from_secs(1));
            assert_eq!(later.await.unwrap(), Duration::from_secs(2));
        });
    });
}
