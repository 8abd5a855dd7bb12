//! The host's answer about a function's body that may go back unchanged (`QuarnBodyShape` in
//! `wire.h`), read off the body's top level in one pass. The C++ test host answers with the
//! same steps (`tests/unit/support/memory_host.cpp`), and `tests/seam/body_shapes.txt` holds
//! the answers both must give.

use proc_macro::{Delimiter, TokenTree};

/// A tree of the body and its position among the body's trees.
pub struct Found {
    pub at: usize,
    pub tree: TokenTree,
}

/// What the core asks of a body.
pub struct BodyShape {
    pub opens_with_pound: bool,
    pub has_invisible_group: bool,
    /// The first and the last tree of the last statement; none for an empty body, or when a
    /// flag is set (the core then reads the body itself).
    pub last: Option<(Found, Found)>,
}

/// The shape of the body whose top-level trees `trees` yields. Statements end after each `;`;
/// the last one is what follows the last `;`, or, when nothing does, the statement that `;`
/// ends.
pub fn shape_of(trees: impl Iterator<Item = TokenTree>) -> BodyShape {
    let mut shape = BodyShape {
        opens_with_pound: false,
        has_invisible_group: false,
        last: None,
    };
    // The statement under way: its first tree and, past that, the last one seen.
    let mut first: Option<Found> = None;
    let mut latest: Option<Found> = None;
    // Counted by hand: the shell is built unoptimized, where an adapter costs calls per tree.
    let mut at = 0;
    for tree in trees {
        match &tree {
            TokenTree::Punct(punct) => match punct.as_char() {
                ';' => {
                    let start = match first.take() {
                        Some(start) => start,
                        None => Found {
                            at,
                            tree: tree.clone(),
                        },
                    };
                    latest = None;
                    shape.last = Some((start, Found { at, tree }));
                    at += 1;
                    continue;
                }
                '#' if at == 0 => {
                    shape.opens_with_pound = true;
                    return shape;
                }
                _ => {}
            },
            TokenTree::Group(group) if matches!(group.delimiter(), Delimiter::None) => {
                shape.has_invisible_group = true;
                shape.last = None;
                return shape;
            }
            _ => {}
        }
        if first.is_none() {
            first = Some(Found { at, tree });
        } else {
            latest = Some(Found { at, tree });
        }
        at += 1;
    }
    if let Some(start) = first {
        let end = match latest {
            Some(end) => end,
            None => Found {
                at: start.at,
                tree: start.tree.clone(),
            },
        };
        shape.last = Some((start, end));
    }
    shape
}
