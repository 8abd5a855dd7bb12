//! The settled options of a runtime, and the enumerations that name them.

/// Which scheduler a runtime runs.
#[derive(Clone, Copy, Debug, PartialEq, Eq, Hash)]
pub enum RuntimeFlavor {
    /// Spawned tasks run on the thread that calls `block_on`, between polls of its future.
    CurrentThread,
    /// Spawned tasks run on a pool of worker threads; `block_on` polls only its own future.
    MultiThread,
}

/// What a runtime does when a spawned task panics.
#[derive(Clone, Copy, Debug, Default, PartialEq, Eq, Hash)]
pub enum UnhandledPanic {
    /// The panic reaches only the task's `JoinHandle`, as a `JoinError`.
    #[default]
    Ignore,
    /// The runtime also stops: no task is polled again, and `block_on` panics.
    ShutdownRuntime,
}

/// The settled options of one runtime.
#[derive(Clone, Copy, Debug)]
pub(crate) struct Config {
    pub(crate) flavor: RuntimeFlavor,
    /// The threads that run tasks: the pool's size, or 1 for the thread that blocks.
    pub(crate) worker_threads: usize,
    pub(crate) start_paused: bool,
    pub(crate) unhandled_panic: UnhandledPanic,
    pub(crate) timers_enabled: bool,
}
