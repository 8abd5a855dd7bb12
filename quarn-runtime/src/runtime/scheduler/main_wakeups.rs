//! The wakeups of one `block_on` future.

use std::sync::Arc;
use std::task::{Wake, Waker};

use crate::sync::atomic::{AtomicU8, AtomicUsize, Ordering};
use crate::sync::Parker;

/// The wakeups of one `block_on` future, counted among the runtime's woken `block_on`
/// futures (`Activity`) so that a paused clock waits for the future's next poll. Dropping it
/// retires its waker, so a wakeup that arrives too late (or one left pending when the future
/// panicked) is not counted as work waiting to be done, which would keep a paused clock
/// from advancing.
pub(crate) struct MainWakeups {
    waker: Arc<MainWaker>,
}

/// The waker of a `block_on` future: waking it asks the blocked thread to poll again.
struct MainWaker {
    /// The count of woken `block_on` futures of the runtime.
    woken: Arc<AtomicUsize>,
    /// The thread inside `block_on`.
    parker: Arc<Parker>,
    /// `IDLE`, `WOKEN` or `RETIRED`. Whoever moves it to or from `WOKEN` then adjusts the
    /// count; both run on threads counted as active, so the count is settled again before
    /// the runtime can look idle.
    status: AtomicU8,
}

const IDLE: u8 = 0;
const WOKEN: u8 = 1;
const RETIRED: u8 = 2;

impl MainWakeups {
    /// Wakeups of a future that has not been polled yet: the first one is pending.
    pub(super) fn new(woken: &Arc<AtomicUsize>, parker: &Arc<Parker>) -> MainWakeups {
        woken.fetch_add(1, Ordering::SeqCst);
        MainWakeups {
            waker: Arc::new(MainWaker {
                woken: Arc::clone(woken),
                parker: Arc::clone(parker),
                status: AtomicU8::new(WOKEN),
            }),
        }
    }

    pub(crate) fn waker(&self) -> Waker {
        Waker::from(Arc::clone(&self.waker))
    }

    pub(super) fn is_woken(&self) -> bool {
        self.waker.status.load(Ordering::SeqCst) == WOKEN
    }

    /// Consumes a pending wakeup; `false` when there is none.
    pub(super) fn take(&self) -> bool {
        let woken = self
            .waker
            .status
            .compare_exchange(WOKEN, IDLE, Ordering::SeqCst, Ordering::SeqCst)
            .is_ok();
        if woken {
            self.waker.woken.fetch_sub(1, Ordering::SeqCst);
        }
        woken
    }
}

impl Drop for MainWakeups {
    fn drop(&mut self) {
        if self.waker.status.swap(RETIRED, Ordering::SeqCst) == WOKEN {
            self.waker.woken.fetch_sub(1, Ordering::SeqCst);
        }
    }
}

impl Wake for MainWaker {
    fn wake(self: Arc<Self>) {
        self.wake_by_ref();
    }

    fn wake_by_ref(self: &Arc<Self>) {
        let woken = self
            .status
            .compare_exchange(IDLE, WOKEN, Ordering::SeqCst, Ordering::SeqCst)
            .is_ok();
        if !woken {
            return;
        }
        self.woken.fetch_add(1, Ordering::SeqCst);
        self.parker.unpark();
    }
}
