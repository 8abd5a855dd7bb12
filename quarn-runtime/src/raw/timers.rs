//! The pending timers of a runtime, in shards: each worker registers and fires the timers
//! of its own shard, so workers do not queue on one lock to use timers. Each shard
//! publishes its earliest deadline in an atomic, which a worker reads on every turn and an
//! idle one sleeps until.

use std::task::Waker;

use super::clock::{Clock, Ticks};
use super::deadlines::{Deadlines, Place};
use super::filled::filled;
use crate::sync::atomic::{AtomicU64, Ordering};
use crate::sync::{lock, Mutex};

/// Names one registered timer: its shard and its place there, which holds its deadline and
/// a sequence number that keeps timers with the same deadline apart (and in registration
/// order).
#[derive(Clone, Copy, Debug)]
pub(crate) struct TimerKey {
    shard: usize,
    place: Place,
}

/// What `earliest` holds while a shard has no timer.
const NO_TIMER: Ticks = Ticks::MAX;

pub(crate) struct Timers {
    shards: Vec<Shard>,
}

struct Shard {
    pending: Mutex<Pending>,
    /// The earliest deadline in `pending`, or `NO_TIMER`; written only under that lock.
    earliest: AtomicU64,
}

#[derive(Default)]
struct Pending {
    wakers: Deadlines,
    next_sequence: u64,
}

impl Pending {
    fn earliest(&self) -> Ticks {
        self.wakers
            .first()
            .map_or(NO_TIMER, |(deadline, _)| deadline)
    }
}

impl Shard {
    fn new() -> Shard {
        Shard {
            pending: Mutex::default(),
            earliest: AtomicU64::new(NO_TIMER),
        }
    }

    fn publish(&self, pending: &Pending) {
        self.earliest.store(pending.earliest(), Ordering::Release);
    }
}

impl Timers {
    pub(crate) fn new(shards: usize) -> Timers {
        Timers {
            shards: filled(shards, Shard::new),
        }
    }

    pub(crate) fn shards(&self) -> usize {
        self.shards.len()
    }

    /// Registers a timer in `shard`; also says whether it is now the shard's earliest.
    pub(crate) fn insert(&self, shard: usize, deadline: Ticks, waker: Waker) -> (TimerKey, bool) {
        let target = &self.shards[shard];
        let mut pending = lock(&target.pending);
        let entry = (deadline, pending.next_sequence);
        pending.next_sequence += 1;
        let earliest = deadline < pending.earliest();
        let place = pending.wakers.insert(entry, waker);
        target.publish(&pending);
        (TimerKey { shard, place }, earliest)
    }

    /// Points a registered timer at `waker`; `false` when the timer is no longer
    /// registered (it fired).
    pub(crate) fn update(&self, key: &TimerKey, waker: &Waker) -> bool {
        let mut pending = lock(&self.shards[key.shard].pending);
        let Some(current) = pending.wakers.get_mut(&key.place) else {
            return false;
        };
        if current.will_wake(waker) {
            return true;
        }
        let replaced = std::mem::replace(current, waker.clone());
        drop(pending);
        drop(replaced);
        true
    }

    pub(crate) fn remove(&self, key: &TimerKey) {
        let target = &self.shards[key.shard];
        let mut pending = lock(&target.pending);
        let removed = pending.wakers.remove(&key.place);
        target.publish(&pending);
        drop(pending);
        drop(removed);
    }

    /// The earliest deadline of `shard`, if it has a timer.
    pub(crate) fn earliest(&self, shard: usize) -> Option<Ticks> {
        let earliest = self.shards[shard].earliest.load(Ordering::Acquire);
        (earliest != NO_TIMER).then_some(earliest)
    }

    /// The earliest deadline of all shards, if any has a timer.
    pub(crate) fn earliest_of_all(&self) -> Option<Ticks> {
        let mut earliest = NO_TIMER;
        for shard in self.shards.iter() {
            earliest = earliest.min(shard.earliest.load(Ordering::Acquire));
        }
        (earliest != NO_TIMER).then_some(earliest)
    }

    /// Wakes the tasks whose timers in `shard` are due on `clock`. The clock is read only
    /// when the shard has a timer.
    pub(crate) fn fire_due(&self, shard: usize, clock: &Clock) {
        let Some(earliest) = self.earliest(shard) else {
            return;
        };
        let now = clock.ticks(clock.now());
        if earliest <= now {
            for waker in self.take_due(shard, now) {
                waker.wake();
            }
        }
    }

    /// Removes the timers of `shard` whose deadline is `now` or earlier and gives their
    /// wakers, in deadline order.
    fn take_due(&self, shard: usize, now: Ticks) -> Vec<Waker> {
        let target = &self.shards[shard];
        let mut pending = lock(&target.pending);
        let due = pending.wakers.take_until((now, u64::MAX));
        target.publish(&pending);
        due
    }

    /// Removes every timer and gives their wakers. Keys handed out later stay distinct
    /// from the removed ones, which their `Sleep`s may still hold.
    pub(crate) fn take_all(&self) -> Vec<Waker> {
        let mut all = Vec::new();
        for shard in self.shards.iter() {
            let mut pending = lock(&shard.pending);
            all.append(&mut pending.wakers.take_all());
            shard.publish(&pending);
        }
        all
    }
}
