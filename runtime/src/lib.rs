//! `quarn`: a small async runtime.
//!
//! A runtime is built with [`runtime::Builder`] and runs a future to completion with
//! [`runtime::Runtime::block_on`]. The current-thread flavor runs spawned tasks on the
//! thread that blocks; the multi-thread flavor runs them on a pool of worker threads.
//! Timers ([`time::sleep`]) run on the runtime's clock, which a runtime built with
//! `start_paused(true)` keeps still and moves straight to the next timer whenever every
//! task is idle, so tests that sleep for hours finish at once.
//!
//! With the `macros` feature (on by default), [`macro@main`] and [`macro@test`] do this for
//! an `async fn`: the function becomes an ordinary one that builds the runtime its options
//! ask for and blocks on the body.
//!
//! ```
//! use std::time::Duration;
//!
//! #[quarn::main(flavor = "current_thread", start_paused = true)]
//! async fn main() {
//!     let task = quarn::spawn(async { 6 * 7 });
//!     quarn::time::sleep(Duration::from_secs(60)).await; // the paused clock jumps
//!     assert_eq!(task.await.expect("the task panicked"), 42);
//! }
//! ```
//!
//! # Features
//!
//! | Feature | Default | Adds |
//! |---|---|---|
//! | `rt` | on | the current-thread runtime ([`runtime`]), tasks ([`spawn`], [`task`]) and timers ([`time`]) |
//! | `rt-multi-thread` | on | the multi-thread runtime ([`runtime::Builder::new_multi_thread`]); turns on `rt` |
//! | `macros` | on | the [`macro@main`] and [`macro@test`] attributes and [`select!`] |
//!
//! The features choose what the attributes stand for: with `rt-multi-thread`, both flavors;
//! with `rt` alone, the current-thread flavor, which `main` must then name
//! (`flavor = "current_thread"`); without `rt`, an attribute that fails the build and says
//! which features it needs.

// The crate joins the runtime and the attributes and adds `select!`; none of it needs
// `unsafe`.
#![deny(unsafe_code)]
// docs.rs labels each item with the features it needs.
#![cfg_attr(docsrs, feature(doc_cfg))]

#[cfg(feature = "macros")]
mod select;

// The package's README, whose example runs as a doc test.
#[cfg(all(doctest, feature = "macros", feature = "rt-multi-thread"))]
#[doc = include_str!("../README.md")]
struct Readme;

// `#[macro_export]` put it at the runtime's root; here it is where the code that the
// attributes generate names it (`quarn::pin!`).
#[doc(inline)]
pub use quarn_runtime::pin;

#[cfg(feature = "rt")]
#[cfg_attr(docsrs, doc(cfg(feature = "rt")))]
#[doc(inline)]
pub use quarn_runtime::{runtime, spawn, task, time};

// The entry-point and test attributes, chosen by the runtimes this build has.
#[cfg(all(feature = "macros", feature = "rt-multi-thread"))]
#[cfg_attr(docsrs, doc(cfg(feature = "macros")))]
pub use quarn_macros::{main, test};
#[cfg(all(feature = "macros", not(feature = "rt")))]
#[cfg_attr(docsrs, doc(cfg(feature = "macros")))]
pub use quarn_macros::{main_fail as main, test_fail as test};
#[cfg(all(feature = "macros", feature = "rt", not(feature = "rt-multi-thread")))]
#[cfg_attr(docsrs, doc(cfg(feature = "macros")))]
pub use quarn_macros::{main_rt as main, test_rt as test};

// What `select!` expands into.
#[cfg(feature = "macros")]
#[doc(hidden)]
pub use quarn_macros::{select_priv_clean_pattern, select_priv_declare_output_enum};
#[cfg(feature = "macros")]
#[doc(hidden)]
pub use select::support as __select;
