//! `JoinHandle`, the awaitable result of a spawned task, and `JoinError`, the ways a
//! task can end without a value.

use std::any::Any;
use std::fmt;
use std::future::Future;
use std::pin::Pin;
use std::sync::Arc;
use std::task::{Context, Poll, Waker};

use crate::sync::{lock, Mutex};

/// Awaits a spawned task: a future of the task's output, or of the [`JoinError`] that says
/// why there is none. Dropping it lets the task run on, detached.
pub struct JoinHandle<T> {
    slot: Arc<Mutex<Slot<T>>>,
}

enum Slot<T> {
    Running(Option<Waker>),
    Finished(Result<T, JoinError>),
    Taken,
}

/// The task's side of a `JoinHandle`. Dropped before it completes (the runtime shut down,
/// or the task was refused), it reports the task as cancelled.
pub(crate) struct Completion<T> {
    slot: Arc<Mutex<Slot<T>>>,
}

pub(crate) fn pair<T>() -> (JoinHandle<T>, Completion<T>) {
    let slot = Arc::new(Mutex::new(Slot::Running(None)));
    let completion = Completion {
        slot: Arc::clone(&slot),
    };
    (JoinHandle { slot }, completion)
}

impl<T> JoinHandle<T> {
    /// Whether the task has ended, with a value or an error.
    pub fn is_finished(&self) -> bool {
        !matches!(*lock(&self.slot), Slot::Running(_))
    }
}

impl<T> Future for JoinHandle<T> {
    type Output = Result<T, JoinError>;

    fn poll(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Self::Output> {
        let mut slot = lock(&self.slot);
        match std::mem::replace(&mut *slot, Slot::Taken) {
            Slot::Running(_) => {
                *slot = Slot::Running(Some(cx.waker().clone()));
                Poll::Pending
            }
            Slot::Finished(result) => Poll::Ready(result),
            Slot::Taken => panic!("`JoinHandle` polled after it returned its result"),
        }
    }
}

impl<T> fmt::Debug for JoinHandle<T> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_struct("JoinHandle")
            .field("finished", &self.is_finished())
            .finish()
    }
}

impl<T> Completion<T> {
    pub(crate) fn complete(self, result: Result<T, JoinError>) {
        self.deliver(result);
    }

    /// Stores the task's result and wakes the task awaiting it; the first result wins.
    fn deliver(&self, result: Result<T, JoinError>) {
        let mut slot = lock(&self.slot);
        let Slot::Running(waiting) = &mut *slot else {
            return;
        };
        let waiting = waiting.take();
        *slot = Slot::Finished(result);
        drop(slot);
        if let Some(waker) = waiting {
            waker.wake();
        }
    }
}

impl<T> Drop for Completion<T> {
    fn drop(&mut self) {
        self.deliver(Err(JoinError::cancelled()));
    }
}

/// Why a task ended without a value.
pub struct JoinError {
    kind: Kind,
}

enum Kind {
    /// The payload sits behind a lock only so that `JoinError` is `Sync`.
    Panicked(Mutex<Box<dyn Any + Send>>),
    Cancelled,
}

impl JoinError {
    pub(crate) fn panicked(payload: Box<dyn Any + Send>) -> JoinError {
        JoinError {
            kind: Kind::Panicked(Mutex::new(payload)),
        }
    }

    pub(crate) fn cancelled() -> JoinError {
        JoinError {
            kind: Kind::Cancelled,
        }
    }

    /// Whether the task panicked.
    pub fn is_panic(&self) -> bool {
        matches!(self.kind, Kind::Panicked(_))
    }

    /// Whether the task was dropped before it finished, because its runtime shut down.
    pub fn is_cancelled(&self) -> bool {
        matches!(self.kind, Kind::Cancelled)
    }

    /// The value the task panicked with, for `std::panic::resume_unwind` or a downcast.
    ///
    /// # Panics
    /// When the task did not panic.
    pub fn into_panic(self) -> Box<dyn Any + Send> {
        match self.kind {
            Kind::Panicked(payload) => payload
                .into_inner()
                .unwrap_or_else(std::sync::PoisonError::into_inner),
            Kind::Cancelled => panic!("`JoinError::into_panic` called on a cancelled task's error"),
        }
    }

    /// The panic message, when the task panicked with a string.
    fn panic_message(&self) -> Option<String> {
        let Kind::Panicked(payload) = &self.kind else {
            return None;
        };
        let payload = lock(payload);
        let text = payload
            .downcast_ref::<&str>()
            .copied()
            .or_else(|| payload.downcast_ref::<String>().map(String::as_str));
        text.map(str::to_owned)
    }
}

impl fmt::Display for JoinError {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        match (&self.kind, self.panic_message()) {
            (Kind::Cancelled, _) => f.write_str("task was cancelled"),
            (Kind::Panicked(_), Some(message)) => write!(f, "task panicked: {message}"),
            (Kind::Panicked(_), None) => f.write_str("task panicked"),
        }
    }
}

impl fmt::Debug for JoinError {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        match (&self.kind, self.panic_message()) {
            (Kind::Cancelled, _) => f.write_str("JoinError::Cancelled"),
            (Kind::Panicked(_), Some(message)) => write!(f, "JoinError::Panic({message:?})"),
            (Kind::Panicked(_), None) => f.write_str("JoinError::Panic(..)"),
        }
    }
}

impl std::error::Error for JoinError {}
