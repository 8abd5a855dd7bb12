//! Attributes that return their item unchanged: the floor of the compiler's macro bridge.
//! Named as the entry attributes so one source serves every macro crate measured.

use proc_macro::TokenStream;

#[proc_macro_attribute]
pub fn main(_args: TokenStream, item: TokenStream) -> TokenStream {
    item
}

#[proc_macro_attribute]
pub fn test(_args: TokenStream, item: TokenStream) -> TokenStream {
    item
}
