//! Procedural macros of the `quarn` async runtime. [`macro@main`] and [`macro@test`] turn an
//! `async fn` into an ordinary function that builds a runtime with the options written in
//! the attribute and blocks on the body. Use them through the runtime crate, as
//! `#[quarn::main]` and `#[quarn::test]`: its features choose which of these it offers
//! under those names, [`macro@main`] and [`macro@test`] (both schedulers),
//! [`macro@main_rt`] and [`macro@test_rt`] (the current-thread scheduler alone), or
//! [`macro@main_fail`] and [`macro@test_fail`] (no runtime).
//!
//! The logic lives in the C++ core; this crate is the table rustc loads and the conversion
//! of token streams (see `bridge`). `quarn-expand` prints what the attributes generate for a
//! file; install it from the repository with
//! `cargo install --git https://github.com/quarn-rs/quarn-macros quarn-expand`, or from a
//! clone of it with `cargo install --path tools/expand`.

mod bridge;

use bridge::{expand_attribute, expand_function, Macro};
use proc_macro::TokenStream;

// The package's README, whose examples run as doc tests.
#[cfg(doctest)]
#[doc = include_str!("../CRATE.md")]
struct CrateReadme;

/// Marks an `async fn` as the program's entry point: the function becomes an ordinary one
/// that builds a `quarn` runtime with the options written in the attribute and blocks on
/// the body until it completes. Written `#[quarn::main]`, through the runtime crate.
///
/// ```
/// #[quarn::main]
/// async fn main() {
///     let answer = quarn::spawn(async { 6 * 7 }).await.expect("the task panicked");
///     assert_eq!(answer, 42);
/// }
/// ```
///
/// # Options
///
/// Options are `name = value` pairs separated by commas (a trailing comma is allowed), each
/// at most once. Names are matched whatever their case, values exactly.
///
/// | Option | Value | Default | Only with |
/// |---|---|---|---|
/// | `flavor` | `"multi_thread"` or `"current_thread"` | `"multi_thread"` | |
/// | `worker_threads` | an integer, at least 1 | the machine's available parallelism | `flavor = "multi_thread"` |
/// | `start_paused` | `true` or `false` | `false` | `flavor = "current_thread"` |
/// | `unhandled_panic` | `"ignore"` or `"shutdown_runtime"` | `"ignore"` | `flavor = "current_thread"` |
/// | `crate` | the runtime crate's path, as a string | `"quarn"` | |
///
/// - `flavor`: `"multi_thread"` runs spawned tasks on a pool of worker threads,
///   `"current_thread"` on the thread that blocks on the body.
/// - `worker_threads`: the size of that pool.
/// - `start_paused`: the runtime's clock starts paused; it stands still while a task can
///   make progress and jumps to the next timer whenever every task is idle.
/// - `unhandled_panic`: with `"shutdown_runtime"`, a panic in a spawned task stops the
///   runtime and the function panics; with `"ignore"` the panic reaches only the task's
///   `JoinHandle`.
/// - `crate`: where the generated code finds the runtime when it goes by another name.
///
/// ```
/// use quarn::runtime::{Handle, RuntimeFlavor};
/// use std::time::Duration;
///
/// #[quarn::main(flavor = "current_thread", start_paused = true)]
/// async fn main() {
///     assert_eq!(Handle::current().flavor(), RuntimeFlavor::CurrentThread);
///     let start = quarn::time::Instant::now();
///     quarn::time::sleep(Duration::from_secs(3600)).await; // at once
///     assert!(start.elapsed() >= Duration::from_secs(3600));
/// }
/// ```
///
/// ```
/// #[quarn::main(worker_threads = 2)]
/// async fn main() {
///     assert_eq!(quarn::runtime::Handle::current().worker_threads(), 2);
/// }
/// ```
///
/// ```should_panic
/// #[quarn::main(flavor = "current_thread", unhandled_panic = "shutdown_runtime")]
/// async fn main() {
///     let task = quarn::spawn(async { panic!("a task fails") });
///     let _ = task.await; // the runtime stops here, and `main` panics
/// }
/// ```
///
/// ```
/// // The runtime under another name, as a renamed dependency gives it.
/// use quarn as runtime_crate;
///
/// #[runtime_crate::main(crate = "runtime_crate")]
/// async fn main() {}
/// ```
///
/// # Return values
///
/// The function keeps its signature less `async`, and returns what the body returns:
///
/// ```
/// #[quarn::main]
/// async fn main() -> Result<(), std::num::ParseIntError> {
///     let n: u32 = "42".parse()?;
///     assert_eq!(n, 42);
///     Ok(())
/// }
/// ```
///
/// # What it generates
///
/// The body becomes an `async` block, which a runtime built by the options blocks on
/// (`quarn-expand`, installed by `cargo install --git
/// https://github.com/quarn-rs/quarn-macros quarn-expand`, prints this for any file).
/// `#[quarn::main(worker_threads = 2)]` on
/// `async fn main() { println!("hello"); }` gives:
///
/// ```text
/// fn main() {
///     let body = async {
///         println!("hello");
///     };
///     #[allow(
///         clippy::expect_used,
///         clippy::diverging_sub_expression,
///         clippy::needless_return
///     )]
///     {
///         return quarn::runtime::Builder::new_multi_thread()
///             .worker_threads(2usize)
///             .enable_all()
///             .build()
///             .expect("Failed building the Runtime")
///             .block_on(body);
///     }
/// }
/// ```
///
/// # Panics
///
/// The generated function panics with "Failed building the Runtime" when the runtime cannot
/// be built (the operating system refuses to start a worker thread), and, with
/// `unhandled_panic = "shutdown_runtime"`, when a spawned task panics.
///
/// # Errors
///
/// A mistake is a compile error at the tokens at fault. Unless the item is no function at
/// all, the function is still generated (with the `current_thread` flavor and no other
/// option), so the rest of the program is checked as usual. Among the messages:
///
/// - "the `async` keyword is missing from the function declaration":
///
///   ```compile_fail
///   #[quarn::main]
///   fn main() {}
///   ```
/// - "the main function cannot accept arguments":
///
///   ```compile_fail
///   #[quarn::main]
///   async fn main(args: Vec<String>) {}
///   ```
/// - "No such runtime flavor `fast`. The runtime flavors are `current_thread` and
///   `multi_thread`.":
///
///   ```compile_fail
///   #[quarn::main(flavor = "fast")]
///   async fn main() {}
///   ```
/// - "The `start_paused` option requires the `current_thread` runtime flavor. Use
///   `#[quarn::main(flavor = "current_thread")]`", and the same for `unhandled_panic`:
///
///   ```compile_fail
///   #[quarn::main(start_paused = true)]
///   async fn main() {}
///   ```
/// - "The `worker_threads` option requires the `multi_thread` runtime flavor. Use
///   `#[quarn::main(flavor = "multi_thread")]`":
///
///   ```compile_fail
///   #[quarn::main(flavor = "current_thread", worker_threads = 4)]
///   async fn main() {}
///   ```
/// - "`worker_threads` may not be 0.":
///
///   ```compile_fail
///   #[quarn::main(worker_threads = 0)]
///   async fn main() {}
///   ```
/// - "`flavor` set multiple times." (and so for every option):
///
///   ```compile_fail
///   #[quarn::main(flavor = "multi_thread", FLAVOR = "current_thread")]
///   async fn main() {}
///   ```
/// - "Must be a literal", for a value that is not one:
///
///   ```compile_fail
///   #[quarn::main(flavor = current_thread)]
///   async fn main() {}
///   ```
/// - "Unknown attribute threads is specified; expected one of: `flavor`, `worker_threads`,
///   `start_paused`, `crate`, `unhandled_panic`":
///
///   ```compile_fail
///   #[quarn::main(threads = 4)]
///   async fn main() {}
///   ```
///
/// # Limits
///
/// - The generated block carries `#[allow(clippy::expect_used,
///   clippy::diverging_sub_expression, clippy::needless_return)]`, for the lints its own
///   code would raise. A crate that forbids one of them, as `#![forbid(clippy::expect_used)]`,
///   gets error E0453 "allow(clippy::expect_used) incompatible with previous forbid" at the
///   attribute when clippy checks it (a `forbid` cannot be lifted; `cargo build` is not
///   affected). Write `#![deny(clippy::expect_used)]` instead: it holds for the crate's own
///   code and lets the generated code's `allow` through.
/// - The default crate path, `quarn`, is relative: the generated code names
///   `quarn::runtime::Builder` where the function stands. In a `#[no_implicit_prelude]`
///   module, or where a local item is named `quarn` (a `mod quarn`, say), that path does not
///   reach the runtime. Write the attribute's path and the crate path from the root there:
///
/// ```
/// #[no_implicit_prelude]
/// mod service {
///     #[::quarn::main(crate = "::quarn")]
///     pub async fn main() {}
/// }
///
/// fn main() {
///     service::main();
/// }
/// ```
#[proc_macro_attribute]
pub fn main(args: TokenStream, item: TokenStream) -> TokenStream {
    expand_attribute(Macro::Main, args, item)
}

/// [`macro@main`] for builds whose runtime has the current-thread scheduler alone: `quarn`
/// without its `rt-multi-thread` feature offers it as `#[quarn::main]`. It takes the same
/// options, but the default flavor is not there, so `flavor = "current_thread"` must be
/// written out.
///
/// ```
/// #[quarn_macros::main_rt(flavor = "current_thread")]
/// async fn main() {
///     let flavor = quarn::runtime::Handle::current().flavor();
///     assert_eq!(flavor, quarn::runtime::RuntimeFlavor::CurrentThread);
/// }
/// ```
///
/// Without it: "The default runtime flavor is `multi_thread`, but the `rt-multi-thread`
/// feature is disabled."
///
/// ```compile_fail
/// #[quarn_macros::main_rt]
/// async fn main() {}
/// ```
///
/// Asking for the other flavor: "The runtime flavor `multi_thread` requires the
/// `rt-multi-thread` feature."
///
/// ```compile_fail
/// #[quarn_macros::main_rt(flavor = "multi_thread")]
/// async fn main() {}
/// ```
#[proc_macro_attribute]
pub fn main_rt(args: TokenStream, item: TokenStream) -> TokenStream {
    expand_attribute(Macro::MainRt, args, item)
}

/// Marks an `async fn` as a test that runs on a `quarn` runtime of its own: the function
/// becomes an ordinary `#[test]` function that builds the runtime and blocks on the body.
/// Written `#[quarn::test]`, in place of `#[test]`.
///
/// ```
/// #[quarn::test]
/// async fn adds_in_a_task() {
///     let sum = quarn::spawn(async { 1 + 1 }).await.expect("the task panicked");
///     assert_eq!(sum, 2);
/// }
/// # fn main() {}
/// ```
///
/// # Options
///
/// Those of [`macro@main`], with one default changed: a test runs on the current-thread
/// scheduler unless it asks for `flavor = "multi_thread"`.
///
/// | Option | Value | Default | Only with |
/// |---|---|---|---|
/// | `flavor` | `"current_thread"` or `"multi_thread"` | `"current_thread"` | |
/// | `worker_threads` | an integer, at least 1 | the machine's available parallelism | `flavor = "multi_thread"` |
/// | `start_paused` | `true` or `false` | `false` | `flavor = "current_thread"` |
/// | `unhandled_panic` | `"ignore"` or `"shutdown_runtime"` | `"ignore"` | `flavor = "current_thread"` |
/// | `crate` | the runtime crate's path, as a string | `"quarn"` | |
///
/// A paused clock makes a test that waits for timers finish at once:
///
/// ```
/// use std::time::Duration;
///
/// #[quarn::test(start_paused = true)]
/// async fn an_hour_passes_at_once() {
///     let start = quarn::time::Instant::now();
///     quarn::time::sleep(Duration::from_secs(3600)).await;
///     assert!(start.elapsed() >= Duration::from_secs(3600));
/// }
/// # fn main() {}
/// ```
///
/// # Return values
///
/// A test may return a `Result`, and an `Err` fails it, as with `#[test]`:
///
/// ```
/// #[quarn::test(flavor = "multi_thread", worker_threads = 2)]
/// async fn parses() -> Result<(), std::num::ParseIntError> {
///     assert_eq!("7".parse::<u8>()?, 7);
///     Ok(())
/// }
/// # fn main() {}
/// ```
///
/// # What it generates
///
/// As for [`macro@main`], and the test attribute besides; the body is pinned and typed as a
/// future of the function's return type. `#[quarn::test(start_paused = true)]` on
/// `async fn an_hour_passes_at_once() -> Result<(), String> { … }` gives:
///
/// ```text
/// #[::core::prelude::v1::test]
/// fn an_hour_passes_at_once() -> Result<(), String> {
///     let body = async {
///         quarn::time::sleep(Duration::from_secs(3600)).await;
///         Ok(())
///     };
///     quarn::pin!(body);
///     let body: ::core::pin::Pin<&mut dyn ::core::future::Future<Output = Result<(), String>>> = body;
///     #[allow(
///         clippy::expect_used,
///         clippy::diverging_sub_expression,
///         clippy::needless_return
///     )]
///     {
///         return quarn::runtime::Builder::new_current_thread()
///             .start_paused(true)
///             .enable_all()
///             .build()
///             .expect("Failed building the Runtime")
///             .block_on(body);
///     }
/// }
/// ```
///
/// # Panics
///
/// As for [`macro@main`]: a panic fails the test.
///
/// # Errors
///
/// Those of [`macro@main`] but the one about the arguments of `main`; and since the
/// attribute adds the test attribute, the function must not carry one: "second test
/// attribute is supplied, consider removing or changing the order of your test attributes".
///
/// ```compile_fail
/// #[quarn::test]
/// #[test]
/// async fn twice() {}
/// # fn main() {}
/// ```
///
/// ```compile_fail
/// #[quarn::test(flavor = "current_thread", worker_threads = 2)]
/// async fn workers_without_their_pool() {}
/// # fn main() {}
/// ```
///
/// # Limits
///
/// Those of [`macro@main`]: a crate that writes `#![forbid(clippy::expect_used)]` gets error
/// E0453 at the attribute under clippy (write `deny` instead), and in a
/// `#[no_implicit_prelude]` module or beside a local item named `quarn` the paths are
/// written from the root:
///
/// ```
/// #[no_implicit_prelude]
/// mod tests {
///     #[::quarn::test(crate = "::quarn")]
///     async fn without_the_prelude() {}
/// }
/// # fn main() {}
/// ```
#[proc_macro_attribute]
pub fn test(args: TokenStream, item: TokenStream) -> TokenStream {
    expand_attribute(Macro::Test, args, item)
}

/// [`macro@test`] for builds whose runtime has the current-thread scheduler alone: `quarn`
/// without its `rt-multi-thread` feature offers it as `#[quarn::test]`. It takes the same
/// options, and its default flavor, `current_thread`, is there.
///
/// ```
/// #[quarn_macros::test_rt]
/// async fn runs_on_the_current_thread() {}
/// # fn main() {}
/// ```
///
/// Asking for the other flavor: "The runtime flavor `multi_thread` requires the
/// `rt-multi-thread` feature."
///
/// ```compile_fail
/// #[quarn_macros::test_rt(flavor = "multi_thread")]
/// async fn on_workers() {}
/// # fn main() {}
/// ```
#[proc_macro_attribute]
pub fn test_rt(args: TokenStream, item: TokenStream) -> TokenStream {
    expand_attribute(Macro::TestRt, args, item)
}

/// Stands in for `#[quarn::main]` in builds without the `rt` feature: every use is a
/// compile error that names the missing features, and the item is removed. The message:
/// `The #[quarn::main] macro requires rt or rt-multi-thread.`
///
/// ```compile_fail
/// #[quarn_macros::main_fail]
/// fn main() {}
/// ```
#[proc_macro_attribute]
pub fn main_fail(args: TokenStream, item: TokenStream) -> TokenStream {
    expand_attribute(Macro::MainFail, args, item)
}

/// Stands in for `#[quarn::test]` in builds without the `rt` feature: every use is a
/// compile error that names the missing features, and the item is removed. The message:
/// `The #[quarn::test] macro requires rt or rt-multi-thread.`
///
/// ```compile_fail
/// #[quarn_macros::test_fail]
/// fn check() {}
/// # fn main() {}
/// ```
#[proc_macro_attribute]
pub fn test_fail(args: TokenStream, item: TokenStream) -> TokenStream {
    expand_attribute(Macro::TestFail, args, item)
}

/// Used by `select!`: declares `Out`, the enum of the branch outputs, and `Mask`, the bit
/// set of disabled branches, for one token tree per branch.
#[doc(hidden)]
#[proc_macro]
pub fn select_priv_declare_output_enum(input: TokenStream) -> TokenStream {
    expand_function(Macro::SelectDeclareOutputEnum, input)
}

/// Used by `select!`: the pattern without its binding modes (`ref`, `mut`, the `mut` of
/// `&mut`), which tests a branch's output through a reference without moving it.
#[doc(hidden)]
#[proc_macro]
pub fn select_priv_clean_pattern(input: TokenStream) -> TokenStream {
    expand_function(Macro::SelectCleanPattern, input)
}
