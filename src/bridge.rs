//! The seam to the C++ core: token streams cross one group level at a time as plain
//! records (see `src/wire.h`, which this file mirrors). A group's contents cross only
//! when the core asks for them, and the core's output names the input trees it keeps by
//! handle, so what the core does not read never crosses in either direction.
//!
//! The shell is built unoptimized like any proc macro in a dev build, where every call costs
//! more than a small helper's work: the helpers of the per-tree and per-record loops are
//! `#[inline(always)]`, which holds at any optimization level.

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};
use std::fmt::Write;
use std::os::raw::c_void;
use std::panic::{catch_unwind, AssertUnwindSafe};
use std::str::FromStr;

/// `?` for the records' hot loop: the unoptimized shell would make two calls for each `?`.
macro_rules! ok_or_return {
    ($result:expr) => {
        match $result {
            Ok(value) => value,
            Err(error) => return Err(error),
        }
    };
}

/// A message of the shell's own internal errors, after the prefix the core gives its own.
macro_rules! internal_error {
    ($text:literal) => {
        concat!("quarn-macros internal error: ", $text)
    };
}

/// The macros of the core, numbered as `QuarnMacro` in `wire.h`.
#[derive(Clone, Copy)]
#[repr(u32)]
pub enum Macro {
    Main = 0,
    MainRt = 1,
    Test = 2,
    TestRt = 3,
    MainFail = 4,
    TestFail = 5,
    SelectDeclareOutputEnum = 6,
    SelectCleanPattern = 7,
}

const IDENT: u8 = 0;
const PUNCT: u8 = 1;
const LITERAL: u8 = 2;
const GROUP: u8 = 3;

const OUT_IDENT: u8 = 0;
const OUT_PUNCT: u8 = 1;
const OUT_LEAF_HOST: u8 = 2;
const OUT_STRING: u8 = 3;
const OUT_USIZE: u8 = 4;
const OUT_LITERAL_SOURCE: u8 = 5;
const OUT_GROUP_HOST: u8 = 6;
const OUT_GROUP_OPEN: u8 = 7;
const OUT_GROUP_CLOSE: u8 = 8;

#[repr(C)]
#[derive(Clone, Copy)]
struct WireToken {
    kind: u8,
    flag: u8,
    punct: u8,
    reserved: u8,
    span: u32,
    text_start: u32,
    text_len: u32,
    handle: u32,
    open_span: u32,
    close_span: u32,
}

#[repr(C)]
struct Level {
    tokens: *const WireToken,
    len: usize,
    text: *const u8,
    text_len: usize,
}

type Fetch = extern "C" fn(host: *mut c_void, handle: u32, flags: u32, out: *mut Level) -> i32;

/// Fetch flags: idents may cross without their texts (`QUARN_FETCH_NO_NAMES`); only the
/// outline of a cut at the punct in the second byte may cross (`QUARN_FETCH_OUTLINE`).
const FETCH_NO_NAMES: u32 = 1;
const FETCH_OUTLINE: u32 = 2;

/// What of a level crosses, by the fetch flags.
#[derive(Clone, Copy)]
enum Detail {
    Full,
    WithoutNames,
    /// The punct the cut stops at, and invisible groups, and the ends of the runs between.
    Outline(u8),
}

impl Detail {
    fn of(flags: u32) -> Detail {
        if flags & FETCH_OUTLINE != 0 {
            Detail::Outline((flags >> 8) as u8)
        } else if flags & FETCH_NO_NAMES != 0 {
            Detail::WithoutNames
        } else {
            Detail::Full
        }
    }
}

#[repr(C)]
struct Input {
    macro_id: u32,
    args: Level,
    item: Level,
    host: *mut c_void,
    fetch: Fetch,
}

#[repr(C)]
#[derive(Clone, Copy)]
struct WireOut {
    kind: u8,
    flag: u8,
    punct: u8,
    reserved: u8,
    span: u32,
    text_start: u32,
    text_len: u32,
    handle: u32,
}

#[repr(C)]
struct Output {
    records: *const WireOut,
    len: usize,
    text: *const u8,
    text_len: usize,
    panicked: i32,
}

#[repr(C)]
struct CoreResult {
    _opaque: [u8; 0],
}

extern "C" {
    fn quarn_expand(input: *const Input) -> *mut CoreResult;
    fn quarn_result_view(result: *const CoreResult, out: *mut Output);
    fn quarn_result_free(result: *mut CoreResult);
}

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
struct Host {
    trees: Vec<TokenTree>,
    levels: Vec<EncodedLevel>,
}

/// More trees than span ids can name: far beyond any source the compiler reads.
const TOO_MANY: &str = internal_error!("too many tokens");

#[inline(always)]
fn span_id(handle: u32) -> u32 {
    3 * handle + 1
}

impl Host {
    fn new() -> Host {
        Host {
            trees: Vec::new(),
            levels: Vec::new(),
        }
    }

    /// Encodes the top level of `stream`, idents with their names when `full`, and returns
    /// the level's index.
    fn encode(&mut self, stream: TokenStream, full: bool) -> usize {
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
        let texts = if full { Texts::All } else { Texts::NoNames };
        level.tokens.reserve(count);
        self.trees.reserve(count);
        for tree in trees {
            let handle = self.trees.len() as u32;
            level
                .tokens
                .push(encode_tree(&tree, handle, &mut level.text, texts));
            self.trees.push(tree);
        }
        self.levels.push(level);
        self.levels.len() - 1
    }

    /// Encodes the outline of the cut of group `handle`'s level at punct `stop` and returns
    /// the level's index. Only the stops (`stop` puncts and invisible groups) and the first
    /// and last tree of each run between them cross, without texts; only they are kept, as
    /// no other tree of the level can be named. Without invisible groups, of the outline
    /// before the second-to-last stop only the level's first tree crosses: the core reads
    /// the first tree and the last statement, nothing between.
    fn encode_outline(&mut self, handle: u32, stop: char) -> Option<usize> {
        let kept = match outline(self.stream_of(handle)?, stop, true) {
            Some(kept) => kept,
            None => outline(self.stream_of(handle)?, stop, false)?,
        };
        assert!(
            self.trees.len() + kept.len() < (u32::MAX / 3) as usize,
            "{TOO_MANY}"
        );
        let mut level = EncodedLevel {
            tokens: Vec::with_capacity(kept.len()),
            text: String::new(),
        };
        self.trees.reserve(kept.len());
        for tree in kept {
            self.cross_without_text(tree, &mut level);
        }
        self.levels.push(level);
        Some(self.levels.len() - 1)
    }

    fn stream_of(&self, handle: u32) -> Option<TokenStream> {
        match self.trees.get(handle as usize)? {
            TokenTree::Group(group) => Some(group.stream()),
            _ => None,
        }
    }

    #[inline(always)]
    fn cross_without_text(&mut self, tree: TokenTree, level: &mut EncodedLevel) {
        let handle = self.trees.len() as u32;
        level
            .tokens
            .push(encode_tree(&tree, handle, &mut level.text, Texts::None));
        self.trees.push(tree);
    }

    fn level_view(&self, index: usize) -> Level {
        let level = &self.levels[index];
        Level {
            tokens: level.tokens.as_ptr(),
            len: level.tokens.len(),
            text: level.text.as_ptr(),
            text_len: level.text.len(),
        }
    }
}

/// The trees of `trees`' outline at punct `stop`, in order. With `tail`, only the first tree
/// and those from the second-to-last stop on; `None` when an invisible group makes the whole
/// outline needed, as it may splice statements anywhere.
fn outline(trees: TokenStream, stop: char, tail: bool) -> Option<Vec<TokenTree>> {
    let mut first = None;
    // With `tail`, the outline from the second-to-last stop up to the last one, and from the
    // last one on; else the whole outline, in `current`.
    let mut before: Vec<TokenTree> = Vec::new();
    let mut current: Vec<TokenTree> = Vec::new();
    // Within a run, the last tree seen, which is kept if the run ends after it.
    let mut in_run = false;
    let mut last_seen = None;
    for tree in trees {
        let is_stop = match &tree {
            TokenTree::Punct(punct) => punct.as_char() == stop,
            TokenTree::Group(group) if group.delimiter() == Delimiter::None => {
                if tail {
                    return None;
                }
                true
            }
            _ => false,
        };
        if in_run && !is_stop {
            last_seen = Some(tree);
            continue;
        }
        if let Some(last) = last_seen.take() {
            current.push(last);
        }
        in_run = !is_stop;
        if first.is_none() {
            first = Some(tree);
            continue;
        }
        if tail && is_stop {
            std::mem::swap(&mut before, &mut current);
            current.clear();
        }
        current.push(tree);
    }
    if let Some(last) = last_seen {
        current.push(last);
    }
    let mut kept = Vec::with_capacity(1 + before.len() + current.len());
    kept.extend(first);
    kept.append(&mut before);
    kept.append(&mut current);
    Some(kept)
}

/// Which texts a level's records carry.
#[derive(Clone, Copy, PartialEq, Eq)]
enum Texts {
    All,
    /// Literals only.
    NoNames,
    None,
}

/// One tree's record. Texts are written straight into the level's pool (formatting into a
/// `String` of their own would cost an allocation and a copy each); a punct has none.
#[inline(always)]
fn encode_tree(tree: &TokenTree, handle: u32, text: &mut String, texts: Texts) -> WireToken {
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
        TokenTree::Ident(_) if texts != Texts::All => token.kind = IDENT,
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
        TokenTree::Literal(_) if texts == Texts::None => token.kind = LITERAL,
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

/// Called by the core when a reader enters a group. It must not unwind into C++, so a
/// panic here becomes a failure code, which the core reports as an internal error.
extern "C" fn fetch_group(host: *mut c_void, handle: u32, flags: u32, out: *mut Level) -> i32 {
    let fetched = catch_unwind(AssertUnwindSafe(|| {
        // SAFETY: `host` is the `Host` that `expand` lent to this one core call, and the
        // core calls back only during that call, on the same thread; nothing else
        // touches the `Host` meanwhile.
        let host = unsafe { &mut *(host as *mut Host) };
        let index = match Detail::of(flags) {
            Detail::Outline(stop) => host.encode_outline(handle, char::from(stop))?,
            detail => host.encode(host.stream_of(handle)?, matches!(detail, Detail::Full)),
        };
        Some(host.level_view(index))
    }));
    match fetched {
        Ok(Some(level)) => {
            // SAFETY: the core passes a valid, writable `Level`.
            unsafe { out.write(level) };
            0
        }
        _ => 1,
    }
}

pub fn expand_attribute(which: Macro, args: TokenStream, item: TokenStream) -> TokenStream {
    expand(which, args, item)
}

pub fn expand_function(which: Macro, input: TokenStream) -> TokenStream {
    expand(which, TokenStream::new(), input)
}

fn expand(which: Macro, args: TokenStream, item: TokenStream) -> TokenStream {
    let mut host = Host::new();
    let args_level = host.encode(args, true);
    let item_level = host.encode(item, true);
    let input = Input {
        macro_id: which as u32,
        args: host.level_view(args_level),
        item: host.level_view(item_level),
        host: &mut host as *mut Host as *mut c_void,
        fetch: fetch_group,
    };
    // SAFETY: `input` and every level it points to live until the call returns; the core
    // reaches `host` only through `fetch_group` during the call.
    let result = unsafe { quarn_expand(&input) };
    if result.is_null() {
        panic!(internal_error!("the expansion failed"));
    }
    let mut output = Output {
        records: std::ptr::null(),
        len: 0,
        text: std::ptr::null(),
        text_len: 0,
        panicked: 0,
    };
    // SAFETY: `result` is a live result of `quarn_expand`; the view borrows its buffers,
    // which stay valid until `quarn_result_free` below.
    let decoded = unsafe {
        quarn_result_view(result, &mut output);
        let records = slice_or_empty(output.records, output.len);
        let text = slice_or_empty(output.text, output.text_len);
        if output.panicked != 0 {
            Err(panic_message(text))
        } else {
            host.decode(records, text).map_err(String::from)
        }
    };
    // SAFETY: freed once, after the last use of its buffers.
    unsafe { quarn_result_free(result) };
    match decoded {
        Ok(stream) => stream,
        Err(message) => panic!("{message}"),
    }
}

/// # Safety
/// `data` must point to `len` valid elements, or `len` must be 0.
unsafe fn slice_or_empty<'a, T>(data: *const T, len: usize) -> &'a [T] {
    if len == 0 {
        &[]
    } else {
        std::slice::from_raw_parts(data, len)
    }
}

fn panic_message(text: &[u8]) -> String {
    if text.is_empty() {
        "quarn-macros ran out of memory".to_owned()
    } else {
        String::from_utf8_lossy(text).into_owned()
    }
}

impl Host {
    /// Builds the output stream from pre-order records with an explicit stack, so no
    /// nesting depth can overflow the stack. The trees of every open group are gathered in
    /// one vector, as large as the records (each makes at most one tree), and a group takes
    /// its own from the end when it closes.
    fn decode(&self, records: &[WireOut], text: &[u8]) -> Result<TokenStream, &'static str> {
        // Checked once for the pool, not per text.
        let Ok(text) = std::str::from_utf8(text) else {
            return Err(internal_error!("text is not UTF-8"));
        };
        // The groups open around the trees being decoded, each with where its trees start.
        let mut open: Vec<(Delimiter, Span, usize)> = Vec::new();
        let mut trees: Vec<TokenTree> = Vec::with_capacity(records.len());
        // A span is looked up only where a tree takes it: a close record has none, and an
        // input tree that keeps its own span goes back as it is.
        for record in records {
            let tree = match record.kind {
                OUT_IDENT => {
                    let name = ok_or_return!(text_of(text, record));
                    let span = ok_or_return!(self.span(record.span));
                    match record.flag {
                        0 => TokenTree::Ident(Ident::new(name, span)),
                        _ => TokenTree::Ident(Ident::new_raw(name, span)),
                    }
                }
                OUT_PUNCT => ok_or_return!(punct(record, ok_or_return!(self.span(record.span)))),
                OUT_LEAF_HOST => match ok_or_return!(self.tree(record)) {
                    TokenTree::Group(_) => return Err(HANDLE),
                    leaf => leaf,
                },
                OUT_GROUP_HOST => match ok_or_return!(self.tree(record)) {
                    group @ TokenTree::Group(_) => group,
                    _ => return Err(HANDLE),
                },
                OUT_GROUP_OPEN => {
                    let span = ok_or_return!(self.span(record.span));
                    let delimiter = ok_or_return!(delimiter(record.flag));
                    open.push((delimiter, span, trees.len()));
                    continue;
                }
                OUT_GROUP_CLOSE => {
                    let Some((delimiter, span, start)) = open.pop() else {
                        return Err(UNBALANCED);
                    };
                    let mut group = Group::new(delimiter, trees.drain(start..).collect());
                    group.set_span(span);
                    TokenTree::Group(group)
                }
                kind => {
                    let text = ok_or_return!(text_of(text, record));
                    ok_or_return!(literal(kind, text, ok_or_return!(self.span(record.span))))
                }
            };
            trees.push(tree);
        }
        if !open.is_empty() {
            return Err(UNBALANCED);
        }
        Ok(trees.into_iter().collect())
    }

    /// The input tree a record names, with the record's span if that is not its own.
    #[inline(always)]
    fn tree(&self, record: &WireOut) -> Result<TokenTree, &'static str> {
        let Some(tree) = self.trees.get(record.handle as usize) else {
            return Err(HANDLE);
        };
        let mut tree = tree.clone();
        if record.span != span_id(record.handle) {
            tree.set_span(ok_or_return!(self.span(record.span)));
        }
        Ok(tree)
    }

    #[inline(always)]
    fn span(&self, id: u32) -> Result<Span, &'static str> {
        if id == 0 {
            return Ok(Span::call_site());
        }
        let id = id - 1;
        match (self.trees.get((id / 3) as usize), id % 3) {
            (Some(TokenTree::Group(group)), 1) => Ok(group.span_open()),
            (Some(TokenTree::Group(group)), 2) => Ok(group.span_close()),
            (Some(tree), 0) => Ok(tree.span()),
            _ => Err(SPAN),
        }
    }
}

const UNBALANCED: &str = internal_error!("unbalanced groups in the output");
const HANDLE: &str = internal_error!("unknown handle in the output");
const SPAN: &str = internal_error!("unknown span in the output");

/// A record's text: a range of the pool that starts and ends at character boundaries.
#[inline(always)]
fn text_of<'a>(text: &'a str, record: &WireOut) -> Result<&'a str, &'static str> {
    let start = record.text_start as usize;
    match text.get(start..start + record.text_len as usize) {
        Some(text) => Ok(text),
        None => Err(internal_error!("text outside the output")),
    }
}

#[inline(always)]
fn delimiter(flag: u8) -> Result<Delimiter, &'static str> {
    Ok(match flag {
        0 => Delimiter::Parenthesis,
        1 => Delimiter::Brace,
        2 => Delimiter::Bracket,
        3 => Delimiter::None,
        _ => return Err(internal_error!("unknown delimiter")),
    })
}

#[inline(always)]
fn punct(record: &WireOut, span: Span) -> Result<TokenTree, &'static str> {
    let spacing = if record.flag != 0 {
        Spacing::Joint
    } else {
        Spacing::Alone
    };
    if !matches!(
        record.punct,
        b'!' | b'#'
            | b'$'
            | b'%'
            | b'&'
            | b'\''
            | b'*'
            | b'+'
            | b','
            | b'-'
            | b'.'
            | b'/'
            | b':'
            | b';'
            | b'<'
            | b'='
            | b'>'
            | b'?'
            | b'@'
            | b'^'
            | b'|'
            | b'~'
    ) {
        return Err(internal_error!("invalid punct"));
    }
    let c = char::from(record.punct);
    let mut punct = Punct::new(c, spacing);
    punct.set_span(span);
    Ok(TokenTree::Punct(punct))
}

/// A new literal: a string from its value, a `usize` from its digits, or source text.
fn literal(kind: u8, text: &str, span: Span) -> Result<TokenTree, &'static str> {
    let mut literal = match kind {
        OUT_STRING => Literal::string(text),
        OUT_USIZE => match text.parse::<usize>() {
            Ok(value) => Literal::usize_suffixed(value),
            Err(_) => return Err(internal_error!("bad usize literal")),
        },
        OUT_LITERAL_SOURCE => match Literal::from_str(text) {
            Ok(literal) => literal,
            Err(_) => return Err(internal_error!("bad literal")),
        },
        _ => return Err(internal_error!("unknown output record")),
    };
    literal.set_span(span);
    Ok(TokenTree::Literal(literal))
}
