//! Procedural macros of the `quarn` async runtime. The logic lives in the C++ core; this
//! crate is the table rustc loads and the conversion of token streams (see `bridge`).

mod bridge;

use bridge::{expand_attribute, expand_function, Macro};
use proc_macro::TokenStream;

/// Marks `async fn main` (or any `async fn`) to run to completion on a `quarn` runtime:
/// the function becomes synchronous, builds the runtime the options ask for and blocks on
/// the body. Options: `flavor = "multi_thread"` (the default) or `"current_thread"`,
/// `worker_threads = N`, `start_paused = true`, `unhandled_panic = "shutdown_runtime"`,
/// `crate = "path::to::quarn"`.
#[proc_macro_attribute]
pub fn main(args: TokenStream, item: TokenStream) -> TokenStream {
    expand_attribute(Macro::Main, args, item)
}

/// `#[quarn::main]` for builds without the multi-thread runtime: the `current_thread`
/// flavor must be chosen explicitly.
#[proc_macro_attribute]
pub fn main_rt(args: TokenStream, item: TokenStream) -> TokenStream {
    expand_attribute(Macro::MainRt, args, item)
}

/// Marks an `async fn` as a test run on a `quarn` runtime, by default the `current_thread`
/// flavor; takes the options of `#[quarn::main]`.
#[proc_macro_attribute]
pub fn test(args: TokenStream, item: TokenStream) -> TokenStream {
    expand_attribute(Macro::Test, args, item)
}

/// `#[quarn::test]` for builds without the multi-thread runtime.
#[proc_macro_attribute]
pub fn test_rt(args: TokenStream, item: TokenStream) -> TokenStream {
    expand_attribute(Macro::TestRt, args, item)
}

/// Stands in for `#[quarn::main]` in builds without the `rt` feature: every use is a
/// compile error that names the missing features, and the item is removed.
#[proc_macro_attribute]
pub fn main_fail(args: TokenStream, item: TokenStream) -> TokenStream {
    expand_attribute(Macro::MainFail, args, item)
}

/// Stands in for `#[quarn::test]` in builds without the `rt` feature: every use is a
/// compile error that names the missing features, and the item is removed.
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
