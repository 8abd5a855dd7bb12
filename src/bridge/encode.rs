//! The input side of the seam: trees into level records, and the host's callbacks, which the
//! core calls when a reader enters a group or asks about a body.

use super::abi::{AskBody, BodyShape, Fetch, Level, WireToken, FETCH_NO_NAMES, GROUP, IDENT};
use super::abi::{LITERAL, PUNCT};
use super::body::shape_of;
use proc_macro::{Delimiter, Spacing, TokenStream, TokenTree};
use std::fmt::Write;
use std::os::raw::c_void;
use std::panic::{catch_unwind, AssertUnwindSafe};

/// One encoded group level. Its buffers never move once made, so the core may hold
/// pointers into them while the host table grows.
struct EncodedLevel {
    tokens: Vec<WireToken>,
    text: String,
}

/// The input side of one expansion: every tree the core has seen, by the handle that
/// crossed the seam with it. Span ids come from handles: 0 is the call site, and the tree
/// with handle `h` has the ids `3h + 1` (its span), `3h + 2` and `3h + 3` (a group's open
/// and close spans), so no span is stored twice.
pub struct Host {
    pub(super) trees: Vec<TokenTree>,
    levels: Vec<EncodedLevel>,
}

/// More trees than span ids can name: far beyond any source the compiler reads.
const TOO_MANY: &str = internal_error!("too many tokens");

#[inline(always)]
pub(super) fn span_id(handle: u32) -> u32 {
    3 * handle + 1
}

impl Host {
    pub fn new() -> Host {
        Host {
            trees: Vec::new(),
            levels: Vec::new(),
        }
    }

    /// Encodes the top level of `stream`, idents with their names when `names`, and
    /// returns the level's index.
    pub fn encode(&mut self, stream: TokenStream, names: bool) -> usize {
        let trees = stream.into_iter();
        let count = trees.size_hint().0;
        // Checked once for the level, so every handle below fits its span ids.
        assert!(
            self.trees.len() + count < (u32::MAX / 3) as usize,
            "{TOO_MANY}"
        );
        let mut level = EncodedLevel {
            tokens: Vec::new(),
            text: String::new(),
        };
        level.tokens.reserve(count);
        self.trees.reserve(count);
        for tree in trees {
            let handle = self.trees.len() as u32;
            level
                .tokens
                .push(encode_tree(&tree, handle, &mut level.text, names));
            self.trees.push(tree);
        }
        self.levels.push(level);
        self.levels.len() - 1
    }

    fn stream_of(&self, handle: u32) -> Option<TokenStream> {
        match self.trees.get(handle as usize)? {
            TokenTree::Group(group) => Some(group.stream()),
            _ => None,
        }
    }

    /// The answer about group `handle` as a body; the trees its spans name join the table.
    fn ask_body(&mut self, handle: u32) -> Option<BodyShape> {
        let shape = shape_of(self.stream_of(handle)?.into_iter());
        let mut answer = BodyShape {
            opens_with_pound: u8::from(shape.opens_with_pound),
            has_invisible_group: u8::from(shape.has_invisible_group),
            reserved: [0; 2],
            last_start: 0,
            last_end: 0,
        };
        if let Some((start, end)) = shape.last {
            assert!(self.trees.len() + 2 < (u32::MAX / 3) as usize, "{TOO_MANY}");
            answer.last_start = self.keep(start.tree);
            answer.last_end = self.keep(end.tree);
        }
        Some(answer)
    }

    /// Adds `tree` to the table and returns its span id.
    fn keep(&mut self, tree: TokenTree) -> u32 {
        let handle = self.trees.len() as u32;
        self.trees.push(tree);
        span_id(handle)
    }

    pub fn level_view(&self, index: usize) -> Level {
        let level = &self.levels[index];
        Level {
            tokens: level.tokens.as_ptr(),
            len: level.tokens.len(),
            text: level.text.as_ptr(),
            text_len: level.text.len(),
        }
    }

    /// The callbacks the core reaches this host through.
    pub fn callbacks() -> (Fetch, AskBody) {
        (fetch_group, ask_body)
    }
}

/// One tree's record. Texts are written straight into the level's pool (formatting into a
/// `String` of their own would cost an allocation and a copy each); a punct has none.
#[inline(always)]
fn encode_tree(tree: &TokenTree, handle: u32, text: &mut String, names: bool) -> WireToken {
    let span = span_id(handle);
    let mut token = WireToken {
        kind: 0,
        flag: 0,
        punct: 0,
        reserved: 0,
        span,
        text_start: text.len() as u32,
        text_len: 0,
        handle,
        open_span: 0,
        close_span: 0,
    };
    match tree {
        TokenTree::Ident(_) if !names => token.kind = IDENT,
        TokenTree::Ident(ident) => {
            // Writing to a String cannot fail.
            let _ = write!(text, "{ident}");
            let written = &text.as_bytes()[token.text_start as usize..];
            if written.len() > 2 && written[0] == b'r' && written[1] == b'#' {
                token.flag = 1;
                token.text_start += 2;
            }
            token.kind = IDENT;
        }
        TokenTree::Punct(punct) => {
            token.kind = PUNCT;
            // Every punct character is ASCII; 0 would be refused by the core.
            let c = punct.as_char() as u32;
            token.punct = if c < 128 { c as u8 } else { 0 };
            token.flag = u8::from(matches!(punct.spacing(), Spacing::Joint));
        }
        TokenTree::Literal(literal) => {
            let _ = write!(text, "{literal}");
            token.kind = LITERAL;
        }
        TokenTree::Group(group) => {
            token.kind = GROUP;
            token.flag = match group.delimiter() {
                Delimiter::Parenthesis => 0,
                Delimiter::Brace => 1,
                Delimiter::Bracket => 2,
                Delimiter::None => 3,
            };
            token.open_span = span + 1;
            token.close_span = span + 2;
        }
    }
    token.text_len = text.len() as u32 - token.text_start;
    token
}

/// Runs a callback's work on the `Host` that `expand` lent to the core. The callback must
/// not unwind into C++, so a panic here becomes a failure code, which the core reports as
/// an internal error; so does `None`.
fn answer<T>(host: *mut c_void, out: *mut T, work: impl FnOnce(&mut Host) -> Option<T>) -> i32 {
    let answered = catch_unwind(AssertUnwindSafe(|| {
        // SAFETY: `host` is the `Host` that `expand` lent to this one core call, and the
        // core calls back only during that call, on the same thread; nothing else
        // touches the `Host` meanwhile.
        work(unsafe { &mut *(host as *mut Host) })
    }));
    match answered {
        Ok(Some(value)) => {
            // SAFETY: the core passes a valid, writable `T`.
            unsafe { out.write(value) };
            0
        }
        _ => 1,
    }
}

/// Called by the core when a reader enters a group.
extern "C" fn fetch_group(host: *mut c_void, handle: u32, flags: u32, out: *mut Level) -> i32 {
    answer(host, out, |host| {
        let stream = host.stream_of(handle)?;
        let index = host.encode(stream, flags & FETCH_NO_NAMES == 0);
        Some(host.level_view(index))
    })
}

/// Called by the core for a body that may go back unchanged.
extern "C" fn ask_body(host: *mut c_void, handle: u32, out: *mut BodyShape) -> i32 {
    answer(host, out, |host| host.ask_body(handle))
}
