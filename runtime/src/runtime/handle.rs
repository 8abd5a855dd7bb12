//! `Handle`: a reference to a running runtime, and the thread-local record of which
//! runtime the current thread is driving.

use std::cell::RefCell;
use std::fmt;
use std::future::Future;
use std::sync::Arc;

use super::scheduler::Shared;
use super::{RuntimeFlavor, UnhandledPanic};
use crate::task::JoinHandle;

thread_local! {
    static CURRENT: RefCell<Option<Handle>> = const { RefCell::new(None) };
}

/// A cheap, clonable reference to a runtime: spawns tasks on it and reports its options.
#[derive(Clone)]
pub struct Handle {
    pub(crate) shared: Arc<Shared>,
}

impl Handle {
    /// The runtime driving the current thread: the one whose `block_on` is running here,
    /// or whose worker thread this is.
    ///
    /// # Panics
    /// Outside a runtime.
    pub fn current() -> Handle {
        current("`Handle::current()`")
    }

    /// The flavor the runtime was built with.
    pub fn flavor(&self) -> RuntimeFlavor {
        self.shared.config.flavor
    }

    /// The number of threads that run tasks: the pool's size for the multi-thread flavor,
    /// 1 (the thread that blocks) for the current-thread flavor.
    pub fn worker_threads(&self) -> usize {
        self.shared.config.worker_threads
    }

    /// Whether the runtime was built with its clock paused.
    pub fn start_paused(&self) -> bool {
        self.shared.config.start_paused
    }

    /// What the runtime does when a spawned task panics.
    pub fn unhandled_panic(&self) -> UnhandledPanic {
        self.shared.config.unhandled_panic
    }

    /// Spawns a task on the runtime; see [`crate::spawn`].
    pub fn spawn<F>(&self, future: F) -> JoinHandle<F::Output>
    where
        F: Future + Send + 'static,
        F::Output: Send + 'static,
    {
        self.shared.spawn(future)
    }
}

impl fmt::Debug for Handle {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_struct("Handle")
            .field("config", &self.shared.config)
            .finish_non_exhaustive()
    }
}

/// The runtime driving this thread, or a panic that names `what` needed one.
pub(crate) fn current(what: &str) -> Handle {
    try_current().unwrap_or_else(|| {
        panic!(
            "{what} was called outside a quarn runtime: call it from a spawned task or from \
             the future passed to `Runtime::block_on`"
        )
    })
}

pub(crate) fn try_current() -> Option<Handle> {
    CURRENT.with(|current| current.borrow().clone())
}

/// Marks the current thread as driving a runtime until dropped, and counts it among the
/// runtime's threads that can make progress.
pub(crate) struct Entered {
    shared: Arc<Shared>,
}

/// # Panics
/// When the thread already drives a runtime: a nested `block_on` would stall the tasks of
/// the outer one, or poll them re-entrantly.
pub(crate) fn enter(handle: &Handle) -> Entered {
    CURRENT.with(|current| {
        let mut current = current.borrow_mut();
        assert!(
            current.is_none(),
            "cannot start a runtime from within a runtime: `block_on` was called on a \
             thread that is already driving a quarn runtime (inside a task or another \
             `block_on`)"
        );
        *current = Some(handle.clone());
    });
    handle.shared.thread_started();
    Entered {
        shared: Arc::clone(&handle.shared),
    }
}

impl Drop for Entered {
    fn drop(&mut self) {
        CURRENT.with(|current| current.borrow_mut().take());
        self.shared.thread_stopped();
    }
}
