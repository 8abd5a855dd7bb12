//! `Handle`: a reference to a running runtime.

use std::fmt;
use std::future::Future;
use std::sync::Arc;

use super::context;
use super::scheduler::{RuntimeFlavor, Shared, UnhandledPanic};
use crate::raw::join::JoinHandle;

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
        Handle {
            shared: context::current("`Handle::current()`"),
        }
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
