//! Attributes that read every token of their arguments and item through `proc_macro`,
//! entering every group, then return the item unchanged: the least that any macro reading
//! its whole input pays. Named as the entry attributes so one source serves every macro
//! crate measured.

use proc_macro::{TokenStream, TokenTree};
use std::hint::black_box;

#[proc_macro_attribute]
pub fn main(args: TokenStream, item: TokenStream) -> TokenStream {
    walk(args);
    walk(item.clone());
    item
}

#[proc_macro_attribute]
pub fn test(args: TokenStream, item: TokenStream) -> TokenStream {
    walk(args);
    walk(item.clone());
    item
}

/// Looks at each token as a reader must (an identifier's or literal's text, a punct's
/// character and spacing, a group's delimiter, span and contents), with an explicit stack
/// so any nesting depth is walked without recursion.
fn walk(stream: TokenStream) {
    let mut stack = vec![stream.into_iter()];
    while let Some(trees) = stack.last_mut() {
        let Some(tree) = trees.next() else {
            stack.pop();
            continue;
        };
        match tree {
            TokenTree::Ident(ident) => {
                black_box(ident.to_string());
            }
            TokenTree::Punct(punct) => {
                black_box((punct.as_char(), punct.spacing()));
            }
            TokenTree::Literal(literal) => {
                black_box(literal.to_string());
            }
            TokenTree::Group(group) => {
                black_box((group.delimiter(), group.span()));
                stack.push(group.stream().into_iter());
            }
        }
    }
}
