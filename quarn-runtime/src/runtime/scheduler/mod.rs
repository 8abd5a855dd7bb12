//! The scheduler of both flavors.
//!
//! Each thread that runs tasks has a local run queue: one per worker thread on the
//! multi-thread flavor; on the current-thread flavor a single one, which the threads
//! inside `block_on` share. Tasks spawned or woken on such a thread go to its own queue;
//! from anywhere else they go to the injection queue. A thread without work takes a batch
//! from the injection queue, then steals half of another worker's queue, then sleeps
//! (`idle`). Timers live in one shard per local queue (`raw::timers`). A paused clock
//! moves when nothing else can happen (`activity`).
//!
//! Each thread's loop is the `driver`; what the threads share is `Shared`.

mod activity;
mod config;
mod driver;
mod idle;
mod local;
mod main_wakeups;
mod queue;
mod registry;
mod shared;

pub use config::{RuntimeFlavor, UnhandledPanic};

pub(crate) use config::Config;
pub(crate) use driver::{run_worker, Driver, Job};
pub(crate) use main_wakeups::MainWakeups;
pub(crate) use shared::Shared;
