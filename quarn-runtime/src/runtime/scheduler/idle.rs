//! Idle threads that run tasks, and how queued work wakes them.
//!
//! A thread that finds no task registers as a sleeper, looks for work once more, and only
//! then parks. A thread that queues work looks for sleepers afterwards. Both sides put a
//! `SeqCst` fence between their write and their read, so at least one of them sees the
//! other: either the sleeper finds the work, or the queuing thread finds the sleeper and
//! wakes it. No wakeup is lost.
//!
//! At most a few threads look for work at once: a queuing thread wakes a sleeper only when
//! no thread is searching already, and a woken thread counts as searching until it has
//! found a task. The last searcher to find one wakes the next sleeper if more work is
//! left, so that the pool ramps up one thread at a time instead of all at once.

use std::sync::Arc;

use crate::sync::atomic::{fence, AtomicUsize, Ordering};
use crate::sync::{lock, Mutex, Parker};

#[derive(Default)]
pub(super) struct Idle {
    sleepers: Mutex<Vec<Arc<Parker>>>,
    /// `sleepers.len()`, written only under that lock.
    sleeping: AtomicUsize,
    /// Threads looking for work, woken ones included.
    searching: AtomicUsize,
}

impl Idle {
    /// Wakes a sleeper to take work just queued, unless a searcher will find it anyway.
    pub(super) fn notify_one(&self) {
        fence(Ordering::SeqCst);
        if self.searching.load(Ordering::SeqCst) > 0 || self.sleeping.load(Ordering::SeqCst) == 0 {
            return;
        }
        let mut sleepers = lock(&self.sleepers);
        let Some(sleeper) = sleepers.pop() else {
            return;
        };
        self.sleeping.store(sleepers.len(), Ordering::SeqCst);
        // Counted on its behalf, so that the next queuing thread does not wake another.
        self.searching.fetch_add(1, Ordering::SeqCst);
        drop(sleepers);
        sleeper.unpark();
    }

    pub(super) fn start_searching(&self) {
        self.searching.fetch_add(1, Ordering::SeqCst);
    }

    /// Whether the caller was the last thread searching.
    pub(super) fn stop_searching(&self) -> bool {
        self.searching.fetch_sub(1, Ordering::SeqCst) == 1
    }

    /// Registers `parker`'s thread as a sleeper. It must look for work again afterwards,
    /// behind a `SeqCst` fence, before it parks.
    pub(super) fn sleep(&self, parker: &Arc<Parker>) {
        let mut sleepers = lock(&self.sleepers);
        sleepers.push(Arc::clone(parker));
        self.sleeping.store(sleepers.len(), Ordering::SeqCst);
    }

    /// Takes `parker`'s thread off the sleepers. `false` when a queuing thread has taken
    /// it off already: then it woke the thread and counted it as searching.
    pub(super) fn wake(&self, parker: &Arc<Parker>) -> bool {
        let mut sleepers = lock(&self.sleepers);
        if !remove(&mut sleepers, parker) {
            return false;
        }
        self.sleeping.store(sleepers.len(), Ordering::SeqCst);
        true
    }
}

/// Takes `parker` out of `parkers`, where it is at most once; `false` when it is not there.
pub(super) fn remove(parkers: &mut Vec<Arc<Parker>>, parker: &Arc<Parker>) -> bool {
    let Some(at) = parkers.iter().position(|held| Arc::ptr_eq(held, parker)) else {
        return false;
    };
    parkers.swap_remove(at);
    true
}
