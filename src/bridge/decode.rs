//! The output side of the seam: the core's pre-order records back into a token stream,
//! the input trees they name taken from the host's table.

use super::abi::{WireOut, OUT_GROUP_CLOSE, OUT_GROUP_HOST, OUT_GROUP_OPEN, OUT_IDENT};
use super::abi::{OUT_LEAF_HOST, OUT_LITERAL_SOURCE, OUT_PUNCT, OUT_STRING, OUT_USIZE};
use super::encode::{span_id, Host};
use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};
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

impl Host {
    /// Builds the output stream from pre-order records with an explicit stack, so no
    /// nesting depth can overflow the stack. The trees of every open group are gathered in
    /// one vector, as large as the records (each makes at most one tree), and a group takes
    /// its own from the end when it closes.
    pub fn decode(&self, records: &[WireOut], text: &[u8]) -> Result<TokenStream, &'static str> {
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
