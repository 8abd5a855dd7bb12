//! Every unfinished task of a runtime: the runtime owns its tasks, so a task whose waker
//! nobody holds stays alive, and shutting down can cancel them all. In shards by the
//! task's address, so that threads spawning and finishing tasks seldom share a lock.

use std::collections::HashMap;
use std::sync::Arc;

use crate::raw::task::Task;
use crate::sync::atomic::{AtomicBool, Ordering};
use crate::sync::{lock, Mutex};

pub(super) struct Registry {
    shards: Box<[Mutex<Shard>]>,
}

/// The tasks of one shard, by key.
type Shard = HashMap<usize, Arc<Task>>;

/// A task's key: its address, unique while the registry holds it.
fn key(task: &Arc<Task>) -> usize {
    Arc::as_ptr(task) as usize
}

impl Registry {
    /// A registry with enough shards for `threads` threads to use it at once.
    pub(super) fn new(threads: usize) -> Registry {
        let shards = (threads * 4).next_power_of_two();
        Registry {
            shards: (0..shards).map(|_| Mutex::default()).collect(),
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
        shard.insert(key, Arc::clone(task));
        true
    }

    pub(super) fn remove(&self, task: &Arc<Task>) -> Option<Arc<Task>> {
        let key = key(task);
        lock(self.shard(key)).remove(&key)
    }

    pub(super) fn take_all(&self) -> Vec<Arc<Task>> {
        self.shards
            .iter()
            .flat_map(|shard| std::mem::take(&mut *lock(shard)).into_values())
            .collect()
    }
}
