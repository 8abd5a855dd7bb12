//! `Instant`, a point in time read from the runtime's clock.

use std::ops::{Add, Sub};
use std::time::Duration;

use crate::runtime::context;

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
            context::with_current(|shared| shared.clock.now())
                .unwrap_or_else(std::time::Instant::now),
        )
    }

    /// The runtime instant standing for a `std::time::Instant`.
    pub fn from_std(instant: std::time::Instant) -> Instant {
        Instant(instant)
    }

    /// The `std::time::Instant` this instant stands for.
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
