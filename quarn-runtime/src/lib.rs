//! The runtime behind `quarn`: schedulers, tasks and timers. Applications depend on `quarn`,
//! which re-exports all of this beside the entry-point and test attributes; this crate needs
//! no proc macro, so it compiles while the attributes' core does.

// Wakers are `Arc`-based (`std::task::Wake`) and pinning goes through `pin!`, so the
// runtime needs no `unsafe`; code that ever does must allow it where it stands, saying why.
#![deny(unsafe_code)]

mod pin;

#[cfg(feature = "rt")]
pub mod runtime;
#[cfg(feature = "rt")]
mod sync;
#[cfg(feature = "rt")]
pub mod task;
#[cfg(feature = "rt")]
pub mod time;

#[cfg(feature = "rt")]
pub use task::spawn;

#[cfg(all(test, loom, feature = "rt-multi-thread"))]
mod model;
