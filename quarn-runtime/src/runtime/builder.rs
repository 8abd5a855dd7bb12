//! `Builder`: the options of a runtime, checked as they are set.

use std::io;
use std::num::NonZeroUsize;
use std::thread;

use super::running::Runtime;
use super::scheduler::{Config, RuntimeFlavor, UnhandledPanic};

/// Collects the options of a runtime and builds it.
///
/// Every option method takes and returns `&mut Builder`, so a whole chain can stand in one
/// expression: `Builder::new_multi_thread().worker_threads(4).enable_all().build()`.
#[derive(Clone, Debug)]
pub struct Builder {
    flavor: RuntimeFlavor,
    worker_threads: Option<usize>,
    start_paused: bool,
    unhandled_panic: UnhandledPanic,
    timers_enabled: bool,
}

impl Builder {
    /// A builder for a runtime that runs everything on the thread calling `block_on`.
    pub fn new_current_thread() -> Builder {
        Builder::with_flavor(RuntimeFlavor::CurrentThread)
    }

    /// A builder for a runtime that runs spawned tasks on a pool of worker threads.
    #[cfg(feature = "rt-multi-thread")]
    #[cfg_attr(docsrs, doc(cfg(feature = "rt-multi-thread")))]
    pub fn new_multi_thread() -> Builder {
        Builder::with_flavor(RuntimeFlavor::MultiThread)
    }

    fn with_flavor(flavor: RuntimeFlavor) -> Builder {
        Builder {
            flavor,
            worker_threads: None,
            start_paused: false,
            unhandled_panic: UnhandledPanic::Ignore,
            timers_enabled: false,
        }
    }

    /// Sets the number of worker threads of the multi-thread runtime (by default, the
    /// machine's available parallelism). The current-thread runtime has no pool and
    /// ignores it.
    ///
    /// # Panics
    /// When `count` is 0: such a pool could never run a task.
    pub fn worker_threads(&mut self, count: usize) -> &mut Builder {
        assert!(
            count > 0,
            "`worker_threads` may not be 0: a runtime needs at least one worker thread"
        );
        self.worker_threads = Some(count);
        self
    }

    /// Starts the runtime's clock paused. A paused clock stands still while any task can
    /// make progress and jumps to the next timer's deadline whenever every task is idle.
    pub fn start_paused(&mut self, paused: bool) -> &mut Builder {
        self.start_paused = paused;
        self
    }

    /// Chooses what happens when a spawned task panics (by default
    /// [`UnhandledPanic::Ignore`]).
    pub fn unhandled_panic(&mut self, behaviour: UnhandledPanic) -> &mut Builder {
        self.unhandled_panic = behaviour;
        self
    }

    /// Enables the runtime's drivers; timers (`quarn::time::sleep`) need it.
    pub fn enable_all(&mut self) -> &mut Builder {
        self.timers_enabled = true;
        self
    }

    /// Builds the runtime, starting its worker threads.
    ///
    /// # Errors
    /// When the operating system refuses to start a worker thread.
    pub fn build(&mut self) -> io::Result<Runtime> {
        Runtime::start(self.config())
    }

    fn config(&self) -> Config {
        let worker_threads = match self.flavor {
            RuntimeFlavor::CurrentThread => 1,
            RuntimeFlavor::MultiThread => self.worker_threads.unwrap_or_else(default_pool_size),
        };
        Config {
            flavor: self.flavor,
            worker_threads,
            start_paused: self.start_paused,
            unhandled_panic: self.unhandled_panic,
            timers_enabled: self.timers_enabled,
        }
    }
}

fn default_pool_size() -> usize {
    thread::available_parallelism().map_or(1, NonZeroUsize::get)
}
