//! The pending timers of a runtime, ordered by deadline.

use std::collections::BTreeMap;
use std::task::Waker;
use std::time::Instant;

/// Names one registered timer: its deadline, and a sequence number that keeps timers with
/// the same deadline apart (and in registration order).
pub(crate) type TimerKey = (Instant, u64);

#[derive(Default)]
pub(crate) struct Timers {
    wakers: BTreeMap<TimerKey, Waker>,
    next_sequence: u64,
}

impl Timers {
    pub(crate) fn insert(&mut self, deadline: Instant, waker: Waker) -> TimerKey {
        let key = (deadline, self.next_sequence);
        self.next_sequence += 1;
        self.wakers.insert(key, waker);
        key
    }

    /// Points a registered timer at `waker`; gives back the waker it replaces, or `None`
    /// when the timer is no longer registered (it fired).
    pub(crate) fn update(&mut self, key: &TimerKey, waker: &Waker) -> Option<Waker> {
        let current = self.wakers.get_mut(key)?;
        Some(std::mem::replace(current, waker.clone()))
    }

    pub(crate) fn remove(&mut self, key: &TimerKey) -> Option<Waker> {
        self.wakers.remove(key)
    }

    pub(crate) fn next_deadline(&self) -> Option<Instant> {
        self.wakers
            .first_key_value()
            .map(|((deadline, _), _)| *deadline)
    }

    /// Removes the timers whose deadline is `now` or earlier and gives their wakers, in
    /// deadline order.
    pub(crate) fn take_due(&mut self, now: Instant) -> Vec<Waker> {
        let later = self.wakers.split_off(&(now, u64::MAX));
        std::mem::replace(&mut self.wakers, later)
            .into_values()
            .collect()
    }

    /// Removes every timer and gives their wakers. Keys handed out later stay distinct
    /// from the removed ones, which their `Sleep`s may still hold.
    pub(crate) fn take_all(&mut self) -> Vec<Waker> {
        std::mem::take(&mut self.wakers).into_values().collect()
    }
}
