//! The runtime's clock, and `Instant`, a point in time read from it.

use std::ops::{Add, Sub};
use std::sync::Mutex;
use std::time::Duration;

use crate::runtime::scheduler::lock;

/// A runtime's source of time: the system's monotonic clock, or a paused clock that moves
/// only when the scheduler advances it.
pub(crate) struct Clock {
    /// The paused reading, `None` for the real clock.
    paused_at: Option<Mutex<std::time::Instant>>,
}

impl Clock {
    pub(crate) fn new(paused: bool) -> Clock {
        Clock {
            paused_at: paused.then(|| Mutex::new(std::time::Instant::now())),
        }
    }

    pub(crate) fn now(&self) -> std::time::Instant {
        match &self.paused_at {
            Some(reading) => *lock(reading),
            None => std::time::Instant::now(),
        }
    }

    pub(crate) fn is_paused(&self) -> bool {
        self.paused_at.is_some()
    }

    /// Moves a paused clock forward to `deadline`; never backwards.
    pub(crate) fn advance_to(&self, deadline: std::time::Instant) {
        if let Some(reading) = &self.paused_at {
            let mut reading = lock(reading);
            *reading = (*reading).max(deadline);
        }
    }
}

/// A point in time on the runtime's clock. Inside a runtime built with
/// `start_paused(true)`, `Instant::now()` reads the paused clock; elsewhere, the system's
/// monotonic clock.
#[derive(Clone, Copy, Debug, PartialEq, Eq, PartialOrd, Ord, Hash)]
pub struct Instant(std::time::Instant);

impl Instant {
    /// The current time on the clock of the runtime driving this thread, or on the
    /// system's clock outside a runtime.
    pub fn now() -> Instant {
        Instant(
            crate::runtime::try_current()
                .map_or_else(std::time::Instant::now, |handle| handle.shared.clock.now()),
        )
    }

    /// The point in time the standard library's `instant` names, as the runtime's
    /// `Instant`.
    pub fn from_std(instant: std::time::Instant) -> Instant {
        Instant(instant)
    }

    /// This point in time as the standard library's `Instant`.
    pub fn into_std(self) -> std::time::Instant {
        self.0
    }

    /// The time from `earlier` to `self`; zero when `earlier` is later.
    pub fn duration_since(&self, earlier: Instant) -> Duration {
        self.0.saturating_duration_since(earlier.0)
    }

    /// The time from `self` to `Instant::now()`.
    pub fn elapsed(&self) -> Duration {
        Instant::now().duration_since(*self)
    }
}

impl Add<Duration> for Instant {
    type Output = Instant;

    fn add(self, duration: Duration) -> Instant {
        Instant(self.0 + duration)
    }
}

impl Sub for Instant {
    type Output = Duration;

    fn sub(self, earlier: Instant) -> Duration {
        self.duration_since(earlier)
    }
}
