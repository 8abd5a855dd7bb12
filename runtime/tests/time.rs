//! Timers on the real clock and on a paused clock, which jumps to the next deadline
//! whenever every task is idle.

// Built with the features that give both flavors.
#![cfg(feature = "rt-multi-thread")]

mod support;

use std::sync::{Arc, Mutex};
use std::time::Duration;

use quarn::runtime::Handle;
use quarn::task;
use quarn::time::{self, Instant};
use support::{build, flavors, without_hanging};

const MINUTE: Duration = Duration::from_secs(60);
const HOUR: Duration = Duration::from_secs(3600);

#[test]
fn on_a_paused_clock_an_hour_of_sleep_passes_at_once() {
    for (name, mut builder) in flavors() {
        builder.start_paused(true);
        let (paused, slept) = without_hanging(move || {
            build(builder).block_on(async {
                let start = Instant::now();
                time::sleep(HOUR).await;
                (Handle::current().start_paused(), start.elapsed())
            })
        });
        assert!(paused, "{name}");
        assert_eq!(
            slept, HOUR,
            "{name}: the clock jumps exactly to the deadline"
        );
    }
}

#[test]
fn on_a_paused_clock_timers_of_many_tasks_fire_in_deadline_order() {
    for (name, mut builder) in flavors() {
        builder.start_paused(true);
        let woke = without_hanging(move || {
            build(builder).block_on(async {
                let start = Instant::now();
                let woke = Arc::new(Mutex::new(Vec::new()));
                let sleepers: Vec<_> = [30u32, 10, 50, 20, 40]
                    .into_iter()
                    .map(|minutes| {
                        let woke = Arc::clone(&woke);
                        quarn::spawn(async move {
                            time::sleep(MINUTE * minutes).await;
                            woke.lock().unwrap().push((minutes, start.elapsed()));
                        })
                    })
                    .collect();
                for sleeper in sleepers {
                    sleeper.await.unwrap();
                }
                let woke = woke.lock().unwrap().clone();
                woke
            })
        });
        let expected: Vec<_> = [10u32, 20, 30, 40, 50]
            .into_iter()
            .map(|minutes| (minutes, MINUTE * minutes))
            .collect();
        assert_eq!(woke, expected, "{name}");
    }
}

#[test]
fn a_paused_clock_does_not_jump_past_a_woken_block_on_future() {
    // Each awaited task wakes the future of `block_on`; the clock may move on to the next
    // deadline only after that future has been polled and has registered it.
    for (name, mut builder) in flavors() {
        builder.start_paused(true);
        let readings = without_hanging(move || {
            build(builder).block_on(async {
                let start = Instant::now();
                let _far = quarn::spawn(time::sleep(HOUR));
                let mut readings = Vec::new();
                for minutes in 1..=10 {
                    quarn::spawn(time::sleep_until(start + MINUTE * minutes))
                        .await
                        .unwrap();
                    readings.push(start.elapsed());
                }
                readings
            })
        });
        let expected: Vec<_> = (1..=10).map(|minutes| MINUTE * minutes).collect();
        assert_eq!(readings, expected, "{name}");
    }
}

#[test]
fn a_paused_clock_stands_still_while_any_task_can_run() {
    for (name, mut builder) in flavors() {
        builder.start_paused(true);
        let (readings, slept) = without_hanging(move || {
            build(builder).block_on(async {
                let start = Instant::now();
                // Busy for a while inside each poll, so on the multi-thread flavor the
                // other threads go idle while this one is still running it.
                let busy = quarn::spawn(async move {
                    let mut readings = Vec::new();
                    for _ in 0..20 {
                        std::thread::sleep(Duration::from_millis(1));
                        readings.push(Instant::now() - start);
                        task::yield_now().await;
                    }
                    readings
                });
                time::sleep(Duration::from_secs(1)).await;
                (busy.await.unwrap(), start.elapsed())
            })
        });
        assert!(
            readings.iter().all(Duration::is_zero),
            "{name}: {readings:?}"
        );
        assert_eq!(slept, Duration::from_secs(1), "{name}");
    }
}

#[test]
fn a_sleep_that_is_already_due_ends_without_waiting() {
    for (name, mut builder) in flavors() {
        builder.start_paused(true);
        let slept = build(builder).block_on(async {
            let start = Instant::now();
            time::sleep(Duration::ZERO).await;
            time::sleep_until(start).await;
            let sleep = time::sleep_until(start + MINUTE);
            assert!(!sleep.is_elapsed());
            assert_eq!(sleep.deadline(), start + MINUTE);
            sleep.await;
            start.elapsed()
        });
        assert_eq!(slept, MINUTE, "{name}");
    }
}

#[test]
fn on_the_real_clock_a_sleep_lasts_at_least_its_duration() {
    const NAP: Duration = Duration::from_millis(20);
    for (name, builder) in flavors() {
        let (on_runtime_clock, on_system_clock) = without_hanging(move || {
            build(builder).block_on(async {
                let start = Instant::now();
                let system_start = std::time::Instant::now();
                let nap = quarn::spawn(time::sleep(NAP));
                time::sleep(NAP).await;
                nap.await.unwrap();
                (start.elapsed(), system_start.elapsed())
            })
        });
        assert!(on_runtime_clock >= NAP, "{name}: {on_runtime_clock:?}");
        assert!(on_system_clock >= NAP, "{name}: {on_system_clock:?}");
    }
}

#[test]
fn outside_a_runtime_instant_reads_the_system_clock() {
    let before = std::time::Instant::now();
    let now = Instant::now().into_std();
    assert!(before <= now && now <= std::time::Instant::now());
}
