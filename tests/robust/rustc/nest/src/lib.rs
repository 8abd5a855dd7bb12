//! `nest!(DEPTH, TOKENS)` gives TOKENS with every `@(INNER)` replaced by INNER nested in DEPTH
//! groups of the delimiter INNER is written in: `nest!(3, f(@[x]))` is `f([[[x]]])`; and
//! every `@@(REPEATED)` by REPEATED written DEPTH times in a row: `nest!(3, @@(&) u8)` is
//! `&&& u8`.

use proc_macro::{Delimiter, Group, Literal, TokenStream, TokenTree};

#[proc_macro]
pub fn nest(input: TokenStream) -> TokenStream {
    let mut trees = input.into_iter();
    let depth = match trees.next() {
        Some(TokenTree::Literal(literal)) => parse_depth(&literal),
        _ => panic!("nest!: expected a depth"),
    };
    match trees.next() {
        Some(TokenTree::Punct(comma)) if comma.as_char() == ',' => {}
        _ => panic!("nest!: expected `,` after the depth"),
    }
    replace(trees.collect(), depth)
}

fn parse_depth(literal: &Literal) -> usize {
    literal
        .to_string()
        .parse()
        .expect("nest!: the depth is a plain integer")
}

/// Walks the template with an explicit stack, since templates are shallow but the result
/// is not; builds each deep group around the previous one, innermost first.
fn replace(template: TokenStream, depth: usize) -> TokenStream {
    let mut out = Vec::new();
    let mut trees = template.into_iter().peekable();
    while let Some(tree) = trees.next() {
        match tree {
            TokenTree::Punct(at) if at.as_char() == '@' => match trees.next() {
                Some(TokenTree::Group(inner)) => out.push(TokenTree::Group(deep(&inner, depth))),
                Some(TokenTree::Punct(again)) if again.as_char() == '@' => {
                    let Some(TokenTree::Group(repeated)) = trees.next() else {
                        panic!("nest!: expected a group after `@@`");
                    };
                    for _ in 0..depth {
                        out.extend(repeated.stream());
                    }
                }
                _ => panic!("nest!: expected a group or `@` after `@`"),
            },
            TokenTree::Group(group) => {
                let mut copy = Group::new(group.delimiter(), replace(group.stream(), depth));
                copy.set_span(group.span());
                out.push(TokenTree::Group(copy));
            }
            other => out.push(other),
        }
    }
    out.into_iter().collect()
}

fn deep(inner: &Group, depth: usize) -> Group {
    let delimiter = match inner.delimiter() {
        Delimiter::None => Delimiter::Parenthesis,
        delimiter => delimiter,
    };
    let mut group = Group::new(delimiter, inner.stream());
    for _ in 1..depth {
        group = Group::new(delimiter, TokenTree::Group(group).into());
    }
    group
}
