//! Synchronisation helpers that every layer of the runtime shares, and the primitives they
//! are built on: the standard library's, or in the unit tests of a `--cfg loom` build the
//! model checker's, so that its checks explore the interleavings of the runtime's own code.

#[cfg(all(test, loom))]
pub(crate) use loom::{
    sync::{atomic, Condvar, Mutex, MutexGuard},
    thread,
};
/// The model checker's thread-locals, declared as the standard library's are here.
#[cfg(all(test, loom))]
macro_rules! model_thread_local {
    ($(#[$attr:meta])* static $name:ident: $t:ty = const { $init:expr };) => {
        loom::thread_local!($(#[$attr])* static $name: $t = $init);
    };
}
#[cfg(all(test, loom))]
pub(crate) use model_thread_local as thread_local;
#[cfg(not(all(test, loom)))]
pub(crate) use std::{
    sync::{atomic, Condvar, Mutex, MutexGuard},
    thread, thread_local,
};

use std::sync::PoisonError;
use std::time::{Duration, Instant};

/// Locks `mutex`, ignoring poison: no code that can panic runs while the runtime's locks
/// are held, so a poisoned lock still guards consistent data.
pub(crate) fn lock<T>(mutex: &Mutex<T>) -> MutexGuard<'_, T> {
    mutex.lock().unwrap_or_else(PoisonError::into_inner)
}

/// Puts one thread to sleep until another wakes it. An `unpark` that comes first is kept,
/// so the next `park` returns at once: a wakeup sent between a thread's last look for work
/// and its sleep is never lost. Private to the runtime, unlike `thread::park`, so a task
/// that parks its thread can neither consume nor fake the scheduler's wakeups.
#[derive(Default)]
pub(crate) struct Parker {
    woken: Mutex<bool>,
    signal: Condvar,
}

impl Parker {
    /// Sleeps until `unpark` or until `timeout` has passed, whichever comes first. (The
    /// model checker has no clock: there a timed sleep ends only by `unpark`.)
    pub(crate) fn park(&self, timeout: Option<Duration>) {
        let deadline = timeout.and_then(|timeout| Instant::now().checked_add(timeout));
        let mut woken = lock(&self.woken);
        while !*woken {
            woken = match deadline {
                None => self
                    .signal
                    .wait(woken)
                    .unwrap_or_else(PoisonError::into_inner),
                Some(deadline) => {
                    let left = deadline.saturating_duration_since(Instant::now());
                    if left.is_zero() {
                        break;
                    }
                    self.signal
                        .wait_timeout(woken, left)
                        .unwrap_or_else(PoisonError::into_inner)
                        .0
                }
            };
        }
        *woken = false;
    }

    pub(crate) fn unpark(&self) {
        *lock(&self.woken) = true;
        self.signal.notify_one();
    }
}
