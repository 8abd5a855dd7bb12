//! The runtime behind `quarn`: schedulers, tasks and timers. Applications depend on `quarn`,
//! which re-exports all of this beside the entry-point and test attributes; this crate needs
//! no proc macro, so it compiles while the attributes' core does.
//!
//! The modules stand in layers, each using only those below it: what users call (`task`,
//! `time`), then the runtime (`runtime`, its `scheduler` beneath it), then the parts that
//! know of no runtime (`raw`: clock, timers, tasks), then the locks (`sync`).
//! tests/layers.rs keeps every file and folder out of loops.

// Wakers are `Arc`-based (`std::task::Wake`) and pinning goes through `pin!`, so the
// runtime needs no `unsafe`; code that ever does must allow it where it stands, saying why.
#![deny(unsafe_code)]
// docs.rs labels each item with the features it needs.
#![cfg_attr(docsrs, feature(doc_cfg))]

mod pin;

#[cfg(feature = "rt")]
mod raw;
#[cfg(feature = "rt")]
#[cfg_attr(docsrs, doc(cfg(feature = "rt")))]
pub mod runtime;
#[cfg(feature = "rt")]
mod sync;
#[cfg(feature = "rt")]
#[cfg_attr(docsrs, doc(cfg(feature = "rt")))]
pub mod task;
#[cfg(feature = "rt")]
#[cfg_attr(docsrs, doc(cfg(feature = "rt")))]
pub mod time;

#[cfg(feature = "rt")]
#[cfg_attr(docsrs, doc(cfg(feature = "rt")))]
pub use task::spawn;

#[cfg(all(test, loom, feature = "rt-multi-thread"))]
mod model;
