//! Whether anything in the runtime can make progress, and what a paused clock does when
//! nothing can.
//!
//! A paused clock moves only when every task is idle. `active` counts the threads driving
//! the runtime that are not parked; the thread whose parking brings it to zero, seeing no
//! queued task and no woken `block_on` future, advances the clock to the earliest timer
//! and fires it. Both happen under `active`'s lock, which a thread also takes to count
//! itself active again, so no thread can act on the runtime between the check and the
//! firing. A runtime on the real clock never takes that lock.

use std::sync::Arc;
use std::time::Duration;

use super::main_wakeups::MainWakeups;
use crate::raw::clock::Clock;
use crate::raw::timers::Timers;
use crate::sync::atomic::{AtomicUsize, Ordering};
use crate::sync::{lock, Mutex, Parker};

pub(super) struct Activity {
    /// Whether the runtime's clock is paused; only then is anything counted.
    paused: bool,
    /// Threads driving the runtime that are not parked.
    active: Mutex<usize>,
    /// `block_on` futures woken and not yet polled.
    woken_main: Arc<AtomicUsize>,
}

impl Activity {
    pub(super) fn new(paused: bool) -> Activity {
        Activity {
            paused,
            active: Mutex::new(0),
            woken_main: Arc::default(),
        }
    }

    /// Counts a thread that starts driving the runtime.
    pub(super) fn thread_started(&self) {
        if self.paused {
            *lock(&self.active) += 1;
        }
    }

    /// Stops counting a thread that no longer drives the runtime.
    pub(super) fn thread_stopped(&self) {
        if self.paused {
            *lock(&self.active) -= 1;
        }
    }

    /// The wakeups of a new `block_on` future, whose thread `parker` wakes.
    pub(super) fn main_wakeups(&self, parker: &Arc<Parker>) -> MainWakeups {
        MainWakeups::new(&self.woken_main, parker)
    }

    /// Parks the calling thread on `parker` for at most `timeout`. On a paused clock the
    /// thread counts as inactive meanwhile; when it is the last one, nothing is `queued()`
    /// and no `block_on` future is woken, it advances `clock` to the earliest of `timers`
    /// and fires it instead, and returns at once.
    pub(super) fn park(
        &self,
        parker: &Parker,
        timeout: Option<Duration>,
        clock: &Clock,
        timers: &Timers,
        queued: impl Fn() -> bool,
    ) {
        if !self.paused {
            parker.park(timeout);
            return;
        }
        let mut active = lock(&self.active);
        *active -= 1;
        // Nothing can happen until a timer fires; only meaningful with no thread active.
        let idle = || !queued() && self.woken_main.load(Ordering::SeqCst) == 0;
        if *active == 0 && idle() {
            if let Some(deadline) = timers.earliest_of_all() {
                clock.advance_to(deadline);
                for shard in 0..timers.shards() {
                    timers.fire_due(shard, clock);
                }
                *active += 1;
                return;
            }
        }
        drop(active);
        parker.park(None);
        *lock(&self.active) += 1;
    }
}
