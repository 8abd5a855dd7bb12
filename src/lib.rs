//! Procedural macros of the `quarn` async runtime. The logic lives in the C++ core; this
//! crate is the table rustc loads and the conversion of token streams (see `bridge`).

mod bridge;

use bridge::{expand_attribute, expand_function, Macro};
use proc_macro::TokenStream;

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
