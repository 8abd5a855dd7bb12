//! Synchronisation helpers that every layer of the runtime shares.

use std::sync::{Condvar, Mutex, MutexGuard, PoisonError};
use std::time::Duration;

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
    /// Sleeps until `unpark` or until `timeout` has passed, whichever comes first.
    pub(crate) fn park(&self, timeout: Option<Duration>) {
        let woken = lock(&self.woken);
        let mut woken = match timeout {
            Some(timeout) => {
                self.signal
                    .wait_timeout_while(woken, timeout, |woken| !*woken)
                    .unwrap_or_else(PoisonError::into_inner)
                    .0
            }
            None => self
                .signal
                .wait_while(woken, |woken| !*woken)
                .unwrap_or_else(PoisonError::into_inner),
        };
        *woken = false;
    }

    pub(crate) fn unpark(&self) {
        *lock(&self.woken) = true;
        self.signal.notify_one();
    }
}
