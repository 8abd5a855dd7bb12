//! Spawned tasks: their results, the threads they run on, and what becomes of them when
//! the runtime goes away.

// Built with the features that give both flavors.
#![cfg(feature = "rt-multi-thread")]

mod support;

use std::collections::HashSet;
use std::sync::atomic::{AtomicBool, Ordering};
use std::sync::{mpsc, Arc};
use std::thread::{self, ThreadId};

use quarn::runtime::Builder;
use quarn::task::{self, JoinHandle};
use support::{build, flavors, without_hanging, Gate};

#[test]
fn join_handles_yield_the_outputs_of_tasks_and_of_the_tasks_they_spawn() {
    for (name, builder) in flavors() {
        let total = without_hanging(move || {
            build(builder).block_on(async {
                let parents: Vec<JoinHandle<u64>> = (0..50u64)
                    .map(|i| {
                        quarn::spawn(async move {
                            task::yield_now().await;
                            let child = task::spawn(async move { i * 2 });
                            i + child.await.unwrap()
                        })
                    })
                    .collect();
                let mut total = 0;
                for parent in parents {
                    total += parent.await.unwrap();
                }
                total
            })
        });
        assert_eq!(total, 3 * (0..50).sum::<u64>(), "{name}");
    }
}

#[test]
fn a_chain_of_tasks_each_awaiting_the_previous_one_completes() {
    // Each wakeup crosses from the task that finishes to the one awaiting it, on
    // whichever thread runs it: a lost wakeup hangs the chain.
    for (name, builder) in flavors() {
        let last = without_hanging(move || {
            build(builder).block_on(async {
                let mut previous = quarn::spawn(async { 0u32 });
                for _ in 0..500 {
                    previous = quarn::spawn(async move { previous.await.unwrap() + 1 });
                }
                previous.await.unwrap()
            })
        });
        assert_eq!(last, 500, "{name}");
    }
}

#[test]
fn the_current_thread_flavor_runs_tasks_on_the_thread_that_blocks() {
    let here = thread::current().id();
    let threads: Vec<ThreadId> = build(Builder::new_current_thread()).block_on(async {
        let mut handles = Vec::new();
        for _ in 0..20 {
            handles.push(quarn::spawn(async {
                let inner = quarn::spawn(async { thread::current().id() });
                task::yield_now().await;
                [thread::current().id(), inner.await.unwrap()]
            }));
        }
        let mut threads = Vec::new();
        for handle in handles {
            threads.extend(handle.await.unwrap());
        }
        threads
    });
    assert!(threads.iter().all(|thread| *thread == here), "{threads:?}");
}

#[test]
fn the_multi_thread_flavor_runs_tasks_on_exactly_worker_threads_threads() {
    for workers in [1, 3] {
        let block_on_thread = thread::current().id();
        let mut builder = Builder::new_multi_thread();
        builder.worker_threads(workers);
        let runtime = build(builder);
        let (gated, later) = runtime.block_on(async move {
            // `workers` tasks that block their threads until all of them run at once:
            // they pass only if there are at least `workers` threads.
            let gate = Arc::new(Gate::new(workers));
            let gated: Vec<_> = (0..workers)
                .map(|_| {
                    let gate = Arc::clone(&gate);
                    quarn::spawn(async move { (gate.arrive_and_wait(), thread::current().id()) })
                })
                .collect();
            let mut passed = Vec::new();
            for handle in gated {
                passed.push(handle.await.unwrap());
            }
            // Many short tasks afterwards: they may land on no thread beyond the pool.
            let later: Vec<_> = (0..200)
                .map(|_| {
                    quarn::spawn(async {
                        task::yield_now().await;
                        let thread = thread::current();
                        (thread.id(), thread.name().map(str::to_owned))
                    })
                })
                .collect();
            let mut ran_on = Vec::new();
            for handle in later {
                ran_on.push(handle.await.unwrap());
            }
            (passed, ran_on)
        });
        assert!(
            gated.iter().all(|(passed, _)| *passed),
            "{workers} workers: gate"
        );
        let gated_threads: HashSet<ThreadId> = gated.iter().map(|(_, id)| *id).collect();
        assert_eq!(gated_threads.len(), workers);
        let mut all_threads = gated_threads;
        all_threads.extend(later.iter().map(|(id, _)| *id));
        assert_eq!(all_threads.len(), workers, "{workers} workers: pool size");
        assert!(!all_threads.contains(&block_on_thread));
        for (_, name) in &later {
            let name = name.as_deref().unwrap_or("");
            assert!(name.starts_with("quarn-worker-"), "{name}");
        }
    }
}

#[test]
fn the_multi_thread_flavor_runs_tasks_without_a_block_on() {
    let runtime = build(Builder::new_multi_thread());
    let (sender, receiver) = mpsc::channel();
    let handle = runtime.spawn(async move {
        sender.send(thread::current().id()).unwrap();
    });
    let ran_on = receiver
        .recv_timeout(support::HANG_LIMIT)
        .expect("no worker ran the task");
    assert_ne!(ran_on, thread::current().id());
    runtime.block_on(handle).unwrap();
}

#[test]
fn a_task_spawned_from_outside_runs_once_the_current_thread_blocks() {
    let runtime = build(Builder::new_current_thread());
    let handle = runtime.spawn(async { thread::current().id() });
    assert!(!handle.is_finished());
    assert_eq!(runtime.block_on(handle).unwrap(), thread::current().id());
}

/// Sets its flag when dropped.
struct DropFlag(Arc<AtomicBool>);

impl Drop for DropFlag {
    fn drop(&mut self) {
        self.0.store(true, Ordering::SeqCst);
    }
}

#[test]
fn the_runtime_keeps_idle_tasks_until_it_is_dropped_and_then_cancels_them() {
    for (name, builder) in flavors() {
        let runtime = build(builder);
        let dropped = Arc::new(AtomicBool::new(false));
        let flag = DropFlag(Arc::clone(&dropped));
        // Nothing holds the waker of this task: only the runtime keeps it alive. Its handle
        // leaves `block_on` unawaited, on purpose.
        #[allow(clippy::async_yields_async)]
        let idle = runtime.block_on(async move {
            let idle = quarn::spawn(async move {
                let _flag = flag;
                std::future::pending::<()>().await;
            });
            for _ in 0..10 {
                task::yield_now().await;
            }
            idle
        });
        assert!(!idle.is_finished(), "{name}");
        assert!(
            !dropped.load(Ordering::SeqCst),
            "{name}: dropped while the runtime lives"
        );
        drop(runtime);
        assert!(
            dropped.load(Ordering::SeqCst),
            "{name}: kept after the runtime"
        );
        assert!(idle.is_finished(), "{name}");
        let error = build(Builder::new_current_thread())
            .block_on(idle)
            .unwrap_err();
        assert!(
            error.is_cancelled() && !error.is_panic(),
            "{name}: {error:?}"
        );
        assert_eq!(error.to_string(), "task was cancelled");
    }
}

#[test]
fn a_block_on_future_that_keeps_waking_itself_leaves_tasks_their_turn() {
    for (name, builder) in flavors() {
        let finished = without_hanging(move || {
            build(builder).block_on(async {
                let done = Arc::new(AtomicBool::new(false));
                let setter = Arc::clone(&done);
                let task = quarn::spawn(async move { setter.store(true, Ordering::SeqCst) });
                while !done.load(Ordering::SeqCst) {
                    task::yield_now().await;
                }
                task.await
            })
        });
        assert!(finished.is_ok(), "{name}");
    }
}
