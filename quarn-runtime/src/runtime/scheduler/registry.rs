//! Every unfinished task of a runtime: the runtime owns its tasks, so a task whose waker
//! nobody holds stays alive, and shutting down can cancel them all. In shards by the
//! task's address, so that threads spawning and finishing tasks seldom share a lock.

use std::sync::Arc;

use crate::raw::filled::filled;
use crate::raw::task::Task;
use crate::sync::atomic::{AtomicBool, Ordering};
use crate::sync::{lock, Mutex};

pub(super) struct Registry {
    shards: Vec<Mutex<Shard>>,
}

/// The tasks of one shard, in no order; each task's `place` is its index.
type Shard = Vec<Arc<Task>>;

/// What picks a task's shard: its address, unique while the registry holds it.
fn key(task: &Arc<Task>) -> usize {
    Arc::as_ptr(task) as usize
}

impl Registry {
    /// A registry with enough shards for `threads` threads to use it at once.
    pub(super) fn new(threads: usize) -> Registry {
        let shards = (threads * 4).next_power_of_two();
        Registry {
            shards: filled(shards, Mutex::default),
        }
    }

    fn shard(&self, key: usize) -> &Mutex<Shard> {
        // Allocations are aligned, so the low bits say little; mix the rest.
        let mixed = (key >> 4).wrapping_mul(0x9E37_79B9) >> 7;
        &self.shards[mixed % self.shards.len()]
    }

    /// Adds `task`, unless the runtime has `stopped`: checked under the shard's lock, so a
    /// task is either refused or seen by `take_all` after the stop.
    pub(super) fn insert(&self, task: &Arc<Task>, stopped: &AtomicBool) -> bool {
        let key = key(task);
        let mut shard = lock(self.shard(key));
        if stopped.load(Ordering::Acquire) {
            return false;
        }
        task.place.store(shard.len(), Ordering::Relaxed);
        shard.push(Arc::clone(task));
        true
    }

    /// Takes `task` out, if it is here: a task is removed once, when it finishes, but
    /// shutting down may have taken it already.
    pub(super) fn remove(&self, task: &Arc<Task>) -> Option<Arc<Task>> {
        let mut shard = lock(self.shard(key(task)));
        let at = task.place.load(Ordering::Relaxed);
        if !shard.get(at).is_some_and(|held| Arc::ptr_eq(held, task)) {
            return None;
        }
        let removed = shard.swap_remove(at);
        if let Some(moved) = shard.get(at) {
            moved.place.store(at, Ordering::Relaxed);
        }
        Some(removed)
    }

    pub(super) fn take_all(&self) -> Vec<Arc<Task>> {
        let mut all = Vec::new();
        for shard in self.shards.iter() {
            all.append(&mut lock(shard));
        }
        all
    }
}
