//! The seam to the C++ core: token streams cross one group level at a time as plain
//! records (see `src/token/wire.h`, which this file mirrors). A group's contents cross only
//! when the core asks for them, and the core's output names input groups and literals by
//! handle, so what the core does not read never crosses in either direction.

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};
use std::os::raw::c_void;
use std::panic::{catch_unwind, AssertUnwindSafe};
use std::str::FromStr;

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
const OUT_LITERAL_HOST: u8 = 2;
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
    reserved: u16,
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

type Fetch = extern "C" fn(host: *mut c_void, handle: u32, out: *mut Level) -> i32;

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
    reserved: u16,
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
    text: Vec<u8>,
}

/// The input side of one expansion: every span, literal and group the core has seen,
/// indexed by the ids and handles that crossed the seam.
struct Host {
    spans: Vec<Span>,
    literals: Vec<(Literal, u32)>,
    groups: Vec<(Group, u32)>,
    levels: Vec<EncodedLevel>,
}

impl Host {
    fn new() -> Host {
        Host {
            spans: vec![Span::call_site()],
            literals: Vec::new(),
            groups: Vec::new(),
            levels: Vec::new(),
        }
    }

    fn span_id(&mut self, span: Span) -> u32 {
        self.spans.push(span);
        (self.spans.len() - 1) as u32
    }

    /// Encodes the top level of `stream` and returns the level's index.
    fn encode(&mut self, stream: TokenStream) -> usize {
        let mut level = EncodedLevel {
            tokens: Vec::new(),
            text: Vec::new(),
        };
        for tree in stream {
            let token = self.encode_tree(tree, &mut level.text);
            level.tokens.push(token);
        }
        self.levels.push(level);
        self.levels.len() - 1
    }

    fn encode_tree(&mut self, tree: TokenTree, text: &mut Vec<u8>) -> WireToken {
        let mut token = WireToken {
            kind: 0,
            flag: 0,
            reserved: 0,
            span: 0,
            text_start: text.len() as u32,
            text_len: 0,
            handle: u32::MAX,
            open_span: 0,
            close_span: 0,
        };
        match tree {
            TokenTree::Ident(ident) => {
                let name = ident.to_string();
                let (raw, bare) = match name.strip_prefix("r#") {
                    Some(bare) => (1, bare),
                    None => (0, name.as_str()),
                };
                text.extend_from_slice(bare.as_bytes());
                token.kind = IDENT;
                token.flag = raw;
                token.span = self.span_id(ident.span());
            }
            TokenTree::Punct(punct) => {
                let mut buffer = [0u8; 4];
                text.extend_from_slice(punct.as_char().encode_utf8(&mut buffer).as_bytes());
                token.kind = PUNCT;
                token.flag = u8::from(punct.spacing() == Spacing::Joint);
                token.span = self.span_id(punct.span());
            }
            TokenTree::Literal(literal) => {
                text.extend_from_slice(literal.to_string().as_bytes());
                token.kind = LITERAL;
                token.span = self.span_id(literal.span());
                token.handle = self.literals.len() as u32;
                self.literals.push((literal, token.span));
            }
            TokenTree::Group(group) => {
                token.kind = GROUP;
                token.flag = match group.delimiter() {
                    Delimiter::Parenthesis => 0,
                    Delimiter::Brace => 1,
                    Delimiter::Bracket => 2,
                    Delimiter::None => 3,
                };
                token.span = self.span_id(group.span());
                token.open_span = self.span_id(group.span_open());
                token.close_span = self.span_id(group.span_close());
                token.handle = self.groups.len() as u32;
                self.groups.push((group, token.span));
            }
        }
        token.text_len = text.len() as u32 - token.text_start;
        token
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

/// Called by the core when a reader enters a group. It must not unwind into C++, so a
/// panic here becomes a failure code, which the core reports as an internal error.
extern "C" fn fetch_group(host: *mut c_void, handle: u32, out: *mut Level) -> i32 {
    let fetched = catch_unwind(AssertUnwindSafe(|| {
        // SAFETY: `host` is the `Host` that `expand` lent to this one core call, and the
        // core calls back only during that call, on the same thread; nothing else
        // touches the `Host` meanwhile.
        let host = unsafe { &mut *(host as *mut Host) };
        let stream = host.groups.get(handle as usize)?.0.stream();
        let index = host.encode(stream);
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
    let args_level = host.encode(args);
    let item_level = host.encode(item);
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
        panic!("quarn-macros internal error: the expansion failed");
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
            host.decode(records, text)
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
    /// nesting depth can overflow the stack.
    fn decode(&self, records: &[WireOut], text: &[u8]) -> Result<TokenStream, String> {
        let mut stack: Vec<(Delimiter, Span, Vec<TokenTree>)> =
            vec![(Delimiter::None, Span::call_site(), Vec::new())];
        for record in records {
            let span = self.span(record.span)?;
            let tree = match record.kind {
                OUT_GROUP_OPEN => {
                    stack.push((delimiter(record.flag)?, span, Vec::new()));
                    continue;
                }
                OUT_GROUP_CLOSE => {
                    let (delimiter, span, trees) = stack
                        .pop()
                        .filter(|_| !stack.is_empty())
                        .ok_or(UNBALANCED)?;
                    let mut group = Group::new(delimiter, trees.into_iter().collect());
                    group.set_span(span);
                    TokenTree::Group(group)
                }
                OUT_GROUP_HOST => {
                    let (group, original) =
                        self.groups.get(record.handle as usize).ok_or(HANDLE)?;
                    let mut group = group.clone();
                    if record.span != *original {
                        group.set_span(span);
                    }
                    TokenTree::Group(group)
                }
                OUT_LITERAL_HOST => {
                    let (literal, original) =
                        self.literals.get(record.handle as usize).ok_or(HANDLE)?;
                    let mut literal = literal.clone();
                    if record.span != *original {
                        literal.set_span(span);
                    }
                    TokenTree::Literal(literal)
                }
                kind => leaf(kind, record, text_of(text, record)?, span)?,
            };
            stack.last_mut().ok_or(UNBALANCED)?.2.push(tree);
        }
        match stack.pop() {
            Some((_, _, trees)) if stack.is_empty() => Ok(trees.into_iter().collect()),
            _ => Err(UNBALANCED.to_owned()),
        }
    }

    fn span(&self, id: u32) -> Result<Span, String> {
        self.spans
            .get(id as usize)
            .copied()
            .ok_or_else(|| SPAN.to_owned())
    }
}

const UNBALANCED: &str = "quarn-macros internal error: unbalanced groups in the output";
const HANDLE: &str = "quarn-macros internal error: unknown handle in the output";
const SPAN: &str = "quarn-macros internal error: unknown span in the output";

fn text_of<'a>(text: &'a [u8], record: &WireOut) -> Result<&'a str, String> {
    let start = record.text_start as usize;
    let bytes = text
        .get(start..start + record.text_len as usize)
        .ok_or("quarn-macros internal error: text outside the output")?;
    std::str::from_utf8(bytes).map_err(|_| "quarn-macros internal error: text is not UTF-8".into())
}

fn delimiter(flag: u8) -> Result<Delimiter, String> {
    Ok(match flag {
        0 => Delimiter::Parenthesis,
        1 => Delimiter::Brace,
        2 => Delimiter::Bracket,
        3 => Delimiter::None,
        _ => return Err("quarn-macros internal error: unknown delimiter".into()),
    })
}

fn leaf(kind: u8, record: &WireOut, text: &str, span: Span) -> Result<TokenTree, String> {
    let mut tree = match kind {
        OUT_IDENT if record.flag != 0 => TokenTree::Ident(Ident::new_raw(text, span)),
        OUT_IDENT => TokenTree::Ident(Ident::new(text, span)),
        OUT_PUNCT => {
            let spacing = if record.flag != 0 {
                Spacing::Joint
            } else {
                Spacing::Alone
            };
            let c = text
                .chars()
                .next()
                .ok_or("quarn-macros internal error: empty punct")?;
            TokenTree::Punct(Punct::new(c, spacing))
        }
        OUT_STRING => TokenTree::Literal(Literal::string(text)),
        OUT_USIZE => {
            let value = text
                .parse::<usize>()
                .map_err(|_| "quarn-macros internal error: bad usize literal")?;
            TokenTree::Literal(Literal::usize_suffixed(value))
        }
        OUT_LITERAL_SOURCE => TokenTree::Literal(
            Literal::from_str(text).map_err(|_| "quarn-macros internal error: bad literal")?,
        ),
        _ => return Err("quarn-macros internal error: unknown output record".into()),
    };
    tree.set_span(span);
    Ok(tree)
}
