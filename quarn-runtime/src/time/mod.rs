//! Timers on the runtime's clock.

mod instant;

use std::fmt;
use std::future::Future;
use std::pin::Pin;
use std::sync::Arc;
use std::task::{Context, Poll};

pub use instant::Instant;
pub use std::time::Duration;

use crate::raw::timers::TimerKey;
use crate::runtime::context;
use crate::runtime::scheduler::Shared;

/// How far ahead a deadline too far to represent is put instead: about thirty years.
const FAR_FUTURE: Duration = Duration::from_secs(86_400 * 365 * 30);

/// Waits until `duration` has passed on the runtime's clock.
///
/// # Panics
/// Outside a runtime, and on a runtime built without `Builder::enable_all()`.
pub fn sleep(duration: Duration) -> Sleep {
    let shared = context::current("`quarn::time::sleep`");
    let now = shared.clock.now();
    let deadline = now.checked_add(duration).unwrap_or(now + FAR_FUTURE);
    Sleep::new(shared, deadline)
}

/// Waits until the runtime's clock reaches `deadline`.
///
/// # Panics
/// As [`sleep`].
pub fn sleep_until(deadline: Instant) -> Sleep {
    let shared = context::current("`quarn::time::sleep_until`");
    Sleep::new(shared, deadline.into_std())
}

/// The future of [`sleep`] and [`sleep_until`].
pub struct Sleep {
    runtime: Arc<Shared>,
    deadline: std::time::Instant,
    /// The registered timer, once the first poll found the deadline ahead.
    timer: Option<TimerKey>,
}

impl Sleep {
    fn new(runtime: Arc<Shared>, deadline: std::time::Instant) -> Sleep {
        assert!(
            runtime.config.timers_enabled,
            "timers are disabled on this runtime: build it with `Builder::enable_all()`"
        );
        Sleep {
            runtime,
            deadline,
            timer: None,
        }
    }

    /// When the sleep ends.
    pub fn deadline(&self) -> Instant {
        Instant::from_std(self.deadline)
    }

    /// Whether the runtime's clock has reached the deadline.
    pub fn is_elapsed(&self) -> bool {
        self.runtime.clock.now() >= self.deadline
    }
}

impl Future for Sleep {
    type Output = ();

    fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<()> {
        let this = &mut *self;
        if this.is_elapsed() {
            if let Some(timer) = this.timer.take() {
                this.runtime.cancel_timer(&timer);
            }
            return Poll::Ready(());
        }
        this.runtime
            .register_timer(&mut this.timer, this.deadline, cx.waker());
        Poll::Pending
    }
}

impl Drop for Sleep {
    fn drop(&mut self) {
        if let Some(timer) = self.timer.take() {
            self.runtime.cancel_timer(&timer);
        }
    }
}

impl fmt::Debug for Sleep {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_struct("Sleep")
            .field("deadline", &self.deadline)
            .finish_non_exhaustive()
    }
}
