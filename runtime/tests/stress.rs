//! The scheduler under load, for the faults that only show under contention: a lost
//! wakeup (the test hangs, and `without_hanging` fails it), a task polled on two threads at
//! once or after it finished, a task left in a busy worker's queue while others sleep, and
//! a paused clock that jumps while a woken task has not run yet. Each test is bounded in
//! work; none measures time.

// Built with the features that give both flavors.
#![cfg(feature = "rt-multi-thread")]

mod support;

use std::future::Future;
use std::pin::Pin;
use std::sync::atomic::{AtomicBool, AtomicUsize, Ordering};
use std::sync::{mpsc, Arc, Mutex};
use std::task::{Context, Poll, Waker};
use std::thread;
use std::time::Duration;

use quarn::runtime::{Builder, Handle, Runtime};
use quarn::task;
use quarn::time::{self, Instant};
use support::{build, flavors, without_hanging, Gate};

/// A multi-thread runtime with `workers` workers, everything enabled.
fn pool(workers: usize) -> Runtime {
    let mut builder = Builder::new_multi_thread();
    builder.worker_threads(workers);
    build(builder)
}

/// Both flavors, and a pool of four workers, by name.
fn flavors_and_four_workers() -> Vec<(&'static str, Builder)> {
    let mut four = Builder::new_multi_thread();
    four.worker_threads(4);
    let mut all = flavors().to_vec();
    all.push(("4 workers", four));
    all
}

/// Wraps a future and fails the task (by panicking inside it) when it is polled while a
/// poll is still running or after it returned `Ready`.
struct Exclusive<F> {
    future: Pin<Box<F>>,
    polling: AtomicBool,
    finished: bool,
}

fn exclusive<F: Future>(future: F) -> Exclusive<F> {
    Exclusive {
        future: Box::pin(future),
        polling: AtomicBool::new(false),
        finished: false,
    }
}

impl<F: Future> Future for Exclusive<F> {
    type Output = F::Output;

    fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<F::Output> {
        assert!(!self.finished, "polled again after it finished");
        assert!(
            !self.polling.swap(true, Ordering::SeqCst),
            "polled on two threads at once"
        );
        // Long enough a poll for a second thread to run the task meanwhile, if it could.
        thread::yield_now();
        let result = self.future.as_mut().poll(cx);
        self.polling.store(false, Ordering::SeqCst);
        self.finished = result.is_ready();
        result
    }
}

/// A counter that tasks await and other threads raise, waking whoever waits.
#[derive(Default)]
struct Signal {
    state: Mutex<(u64, Option<Waker>)>,
}

impl Signal {
    fn raise(&self) {
        let waker = {
            let mut state = self.state.lock().unwrap();
            state.0 += 1;
            state.1.take()
        };
        if let Some(waker) = waker {
            waker.wake();
        }
    }

    /// Wakes whoever waits without raising: a spurious wakeup.
    fn poke(&self) {
        let waker = self.state.lock().unwrap().1.clone();
        if let Some(waker) = waker {
            waker.wake();
        }
    }

    /// Waits until the counter reaches `value`.
    fn reached(&self, value: u64) -> impl Future<Output = ()> + '_ {
        std::future::poll_fn(move |cx| {
            let mut state = self.state.lock().unwrap();
            if state.0 >= value {
                return Poll::Ready(());
            }
            state.1 = Some(cx.waker().clone());
            Poll::Pending
        })
    }
}

#[test]
fn tasks_woken_from_many_threads_at_once_run_on_one_thread_at_a_time_and_finish_once() {
    const TASKS: usize = 32;
    const ROUNDS: u64 = 200;
    for (name, builder) in flavors_and_four_workers() {
        let rounds = without_hanging(move || {
            let runtime = build(builder);
            let signals: Arc<Vec<Signal>> =
                Arc::new((0..TASKS).map(|_| Signal::default()).collect());
            let tasks: Vec<_> = (0..TASKS)
                .map(|index| {
                    let signals = Arc::clone(&signals);
                    runtime.spawn(exclusive(async move {
                        for round in 1..=ROUNDS {
                            signals[index].reached(round).await;
                        }
                        ROUNDS
                    }))
                })
                .collect();
            // Raisers and pokers race each other and the workers on every task.
            let wakers: Vec<_> = (0..4)
                .map(|thread| {
                    let signals = Arc::clone(&signals);
                    thread::spawn(move || {
                        for _ in 0..ROUNDS {
                            for (index, signal) in signals.iter().enumerate() {
                                if index % 4 == thread {
                                    signal.raise();
                                } else {
                                    signal.poke();
                                }
                            }
                        }
                    })
                })
                .collect();
            wakers.into_iter().for_each(|waker| waker.join().unwrap());
            runtime.block_on(async move {
                let mut rounds = Vec::new();
                for task in tasks {
                    rounds.push(task.await.unwrap());
                }
                rounds
            })
        });
        assert_eq!(rounds, vec![ROUNDS; TASKS], "{name}");
    }
}

#[test]
fn wakeups_from_outside_while_the_workers_fall_asleep_are_not_lost() {
    // Each round the runtime goes idle, and a plain thread wakes a task at about the time
    // the last worker parks.
    for (name, builder) in flavors() {
        let finished = without_hanging(move || {
            let runtime = build(builder);
            let mut finished = 0;
            for round in 0..2_000u32 {
                let signal = Arc::new(Signal::default());
                let waiting = Arc::clone(&signal);
                let task = runtime.spawn(async move { waiting.reached(1).await });
                let raiser = thread::spawn(move || {
                    for _ in 0..round % 50 {
                        thread::yield_now();
                    }
                    signal.raise();
                });
                runtime.block_on(task).unwrap();
                raiser.join().unwrap();
                finished += 1;
            }
            finished
        });
        assert_eq!(finished, 2_000, "{name}");
    }
}

/// Two tasks handing a baton back and forth `rounds` times; each pass is a wakeup that
/// crosses from one worker to another.
async fn ping_pong(rounds: u64) -> u64 {
    let baton = Arc::new(Signal::default());
    let other = Arc::clone(&baton);
    let pong = quarn::spawn(async move {
        for round in 0..rounds {
            other.reached(2 * round + 1).await;
            other.raise();
        }
    });
    for round in 0..rounds {
        baton.raise();
        baton.reached(2 * round + 2).await;
    }
    pong.await.unwrap();
    rounds
}

#[test]
fn pairs_of_tasks_passing_a_baton_never_stall() {
    for workers in [1, 2, 4] {
        let passes = without_hanging(move || {
            pool(workers).block_on(async {
                let pairs: Vec<_> = (0..8).map(|_| quarn::spawn(ping_pong(2_000))).collect();
                let mut passes = 0;
                for pair in pairs {
                    passes += pair.await.unwrap();
                }
                passes
            })
        });
        assert_eq!(passes, 16_000, "{workers} workers");
    }
}

#[test]
fn tasks_spawned_on_one_busy_worker_reach_every_worker() {
    // Spawned inside a task, the gated tasks land in that worker's own queue; they pass
    // the gate only if the sleeping workers are woken and steal them.
    const WORKERS: usize = 4;
    let runtime = pool(WORKERS);
    for round in 0..20 {
        let passed = without_hanging({
            let handle = runtime.handle().clone();
            move || {
                run_as_task(&handle, async {
                    let gate = Arc::new(Gate::new(WORKERS));
                    let gated: Vec<_> = (0..WORKERS)
                        .map(|_| {
                            let gate = Arc::clone(&gate);
                            quarn::spawn(async move { gate.arrive_and_wait() })
                        })
                        .collect();
                    let mut passed = 0;
                    for task in gated {
                        passed += usize::from(task.await.unwrap());
                    }
                    passed
                })
            }
        });
        assert_eq!(passed, WORKERS, "round {round}");
    }
}

/// Runs `future` as a task of `handle`'s runtime and waits for it on the calling thread.
fn run_as_task<F>(handle: &Handle, future: F) -> F::Output
where
    F: Future + Send + 'static,
    F::Output: Send + 'static,
{
    let (sender, receiver) = mpsc::channel();
    let _detached = handle.spawn(async move {
        let output = future.await;
        let _ = sender.send(output);
    });
    receiver.recv().expect("the task ended without a result")
}

#[test]
fn runtimes_built_and_dropped_in_a_loop_finish_every_task() {
    let total = without_hanging(|| {
        let mut total = 0u64;
        for round in 0..200u64 {
            let runtime = pool(1 + (round % 4) as usize);
            total += runtime.block_on(async {
                let tasks: Vec<_> = (0..50u64)
                    .map(|i| {
                        quarn::spawn(async move {
                            task::yield_now().await;
                            quarn::spawn(async move { i }).await.unwrap()
                        })
                    })
                    .collect();
                let mut sum = 0;
                for task in tasks {
                    sum += task.await.unwrap();
                }
                sum
            });
        }
        total
    });
    assert_eq!(total, 200 * (0..50).sum::<u64>());
}

#[test]
fn many_short_sleeps_on_the_real_clock_all_end() {
    for (name, builder) in flavors_and_four_workers() {
        let woke = without_hanging(move || {
            build(builder).block_on(async {
                let woke = Arc::new(AtomicUsize::new(0));
                let sleepers: Vec<_> = (0..2_000u64)
                    .map(|i| {
                        let woke = Arc::clone(&woke);
                        quarn::spawn(async move {
                            for step in 0..3 {
                                time::sleep(Duration::from_micros((i * 7 + step * 13) % 1_500))
                                    .await;
                            }
                            woke.fetch_add(1, Ordering::SeqCst);
                        })
                    })
                    .collect();
                for sleeper in sleepers {
                    sleeper.await.unwrap();
                }
                woke.load(Ordering::SeqCst)
            })
        });
        assert_eq!(woke, 2_000, "{name}");
    }
}

#[test]
fn on_a_paused_clock_every_one_of_many_sleepers_wakes_exactly_at_its_deadline() {
    // Sleepers on every worker, many sharing a deadline: a clock that moved on while some
    // woken sleeper had not run yet would show it a later reading.
    for workers in [2, 4] {
        let mut builder = Builder::new_multi_thread();
        builder.worker_threads(workers).start_paused(true);
        let late = without_hanging(move || {
            build(builder).block_on(async {
                let start = Instant::now();
                let sleepers: Vec<_> = (0..1_000u64)
                    .map(|i| {
                        quarn::spawn(async move {
                            let mut late = Vec::new();
                            for step in 1..=3 {
                                let deadline = start + Duration::from_secs(i % 37 + step * 100);
                                time::sleep_until(deadline).await;
                                let now = Instant::now();
                                if now != deadline {
                                    late.push((i, step, now - deadline));
                                }
                            }
                            late
                        })
                    })
                    .collect();
                let mut late = Vec::new();
                for sleeper in sleepers {
                    late.extend(sleeper.await.unwrap());
                }
                late
            })
        });
        assert!(late.is_empty(), "{workers} workers: {late:?}");
    }
}
