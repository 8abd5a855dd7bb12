//! The runtime's clock: the system's monotonic clock, or a paused one that moves only
//! when the scheduler advances it.

use std::time::{Duration, Instant};

use crate::sync::atomic::{AtomicU64, Ordering};

/// A reading of the clock as nanoseconds past its origin, small enough to keep in an
/// atomic: timers publish their earliest deadline this way.
pub(crate) type Ticks = u64;

pub(crate) struct Clock {
    origin: Instant,
    /// The paused reading, `None` for the real clock. An atomic, so that every worker reads
    /// it without taking a lock.
    paused_at: Option<AtomicU64>,
}

impl Clock {
    pub(crate) fn new(paused: bool) -> Clock {
        Clock {
            origin: Instant::now(),
            paused_at: paused.then(|| AtomicU64::new(0)),
        }
    }

    pub(crate) fn now(&self) -> Instant {
        match &self.paused_at {
            Some(reading) => self.instant(reading.load(Ordering::Acquire)),
            None => Instant::now(),
        }
    }

    pub(crate) fn is_paused(&self) -> bool {
        self.paused_at.is_some()
    }

    /// Moves a paused clock forward to `deadline`; never backwards.
    pub(crate) fn advance_to(&self, deadline: Ticks) {
        if let Some(reading) = &self.paused_at {
            reading.fetch_max(deadline, Ordering::AcqRel);
        }
    }

    /// `instant` as ticks; an instant before the origin is tick 0, one too far ahead to
    /// count the last tick.
    pub(crate) fn ticks(&self, instant: Instant) -> Ticks {
        let nanos = instant.saturating_duration_since(self.origin).as_nanos();
        Ticks::try_from(nanos).unwrap_or(Ticks::MAX)
    }

    pub(crate) fn instant(&self, ticks: Ticks) -> Instant {
        self.origin + Duration::from_nanos(ticks)
    }
}
