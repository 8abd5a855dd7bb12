//! The floor of the entry attributes: a Rust-only macro making exactly our output with the
//! least bridge traffic that output allows. It reads the arguments, the item's top level
//! and the body's top level, builds the generated tokens with the spans the output needs,
//! and hands the body back as the compiler's own group. It serves the benchmark's shapes
//! only (well-formed functions, the options the benchmark writes) and checks nothing.
//! Named as the entry attributes so one source serves every macro crate measured.

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

#[proc_macro_attribute]
pub fn main(args: TokenStream, item: TokenStream) -> TokenStream {
    expand(args, item, false)
}

#[proc_macro_attribute]
pub fn test(args: TokenStream, item: TokenStream) -> TokenStream {
    expand(args, item, true)
}

/// The options written in the attribute.
struct Options {
    multi_thread: bool,
    worker_threads: Option<u64>,
    start_paused: Option<bool>,
    shutdown_on_panic: Option<bool>,
    crate_path: Option<Vec<TokenTree>>,
}

fn options(args: TokenStream, test: bool) -> Options {
    let mut options = Options {
        multi_thread: !test,
        worker_threads: None,
        start_paused: None,
        shutdown_on_panic: None,
        crate_path: None,
    };
    let mut trees = args.into_iter();
    // `name = value` pairs separated by commas.
    while let (Some(TokenTree::Ident(name)), Some(_), Some(value)) =
        (trees.next(), trees.next(), trees.next())
    {
        let text = value.to_string();
        match name.to_string().as_str() {
            "flavor" => options.multi_thread = text == "\"multi_thread\"",
            "worker_threads" => options.worker_threads = text.parse().ok(),
            "start_paused" => options.start_paused = Some(text == "true"),
            "unhandled_panic" => options.shutdown_on_panic = Some(text == "\"shutdown_runtime\""),
            "crate" => options.crate_path = Some(crate_path(&text, value.span())),
            _ => {}
        }
        trees.next();
    }
    options
}

/// The path written in `crate = "..."`, every token at the string's span.
fn crate_path(quoted: &str, span: Span) -> Vec<TokenTree> {
    let path: TokenStream = quoted.trim_matches('"').parse().unwrap_or_default();
    path.into_iter()
        .map(|mut tree| {
            tree.set_span(span);
            tree
        })
        .collect()
}

fn ident(name: &str, span: Span) -> TokenTree {
    TokenTree::Ident(Ident::new(name, span))
}

/// `text` as puncts at `span`, joint but the last.
fn puncts(out: &mut Vec<TokenTree>, text: &str, span: Span) {
    let last = text.len() - 1;
    for (i, c) in text.bytes().enumerate() {
        let spacing = if i < last {
            Spacing::Joint
        } else {
            Spacing::Alone
        };
        let mut punct = Punct::new(char::from(c), spacing);
        punct.set_span(span);
        out.push(TokenTree::Punct(punct));
    }
}

fn group(delimiter: Delimiter, trees: Vec<TokenTree>, span: Span) -> TokenTree {
    let mut group = Group::new(delimiter, trees.into_iter().collect());
    group.set_span(span);
    TokenTree::Group(group)
}

/// `a::b::c` at `span`, with a leading `::` when `global`.
fn path(out: &mut Vec<TokenTree>, global: bool, segments: &[&str], span: Span) {
    for (i, segment) in segments.iter().enumerate() {
        if global || i > 0 {
            puncts(out, "::", span);
        }
        out.push(ident(segment, span));
    }
}

/// `.name(args)` at `span`.
fn call(out: &mut Vec<TokenTree>, name: &str, args: Vec<TokenTree>, span: Span) {
    puncts(out, ".", span);
    out.push(ident(name, span));
    out.push(group(Delimiter::Parenthesis, args, span));
}

/// The function split where the output needs it.
struct Function {
    /// The outer attributes, then the body's inner ones made outer.
    attributes: Vec<TokenTree>,
    /// From the visibility to the return type, without `async`.
    signature: Vec<TokenTree>,
    /// The trees after `->`, if any.
    output: Vec<TokenTree>,
    body: TokenTree,
    body_span: Span,
    /// The first and the last tree of the body's last statement.
    last: (Span, Span),
}

fn function(item: TokenStream) -> Function {
    let mut trees = item.into_iter().peekable();
    let mut attributes = Vec::new();
    while let Some(TokenTree::Punct(pound)) = trees.peek() {
        if pound.as_char() != '#' {
            break;
        }
        attributes.extend(trees.next());
        attributes.extend(trees.next());
    }
    let mut signature = Vec::new();
    let mut output = Vec::new();
    let (mut after_async, mut arrow) = (false, false);
    let mut body = None;
    for tree in trees {
        match &tree {
            TokenTree::Group(group) if group.delimiter() == Delimiter::Brace => {
                body = Some(group.clone())
            }
            TokenTree::Ident(ident) if !after_async && ident.to_string() == "async" => {
                after_async = true
            }
            _ => {
                if arrow {
                    output.push(tree.clone());
                }
                arrow |= matches!(&tree, TokenTree::Punct(p) if p.as_char() == '>');
                signature.push(tree);
            }
        }
    }
    let body = body.expect("the benchmark's functions have a body");
    let body_span = body.span();
    let mut inside = body.stream().into_iter();
    let first = inside.next();
    let second = inside.next();
    // An inner attribute `#![...]` goes out as an outer one, and the body is made anew.
    if let (Some(TokenTree::Punct(p)), Some(TokenTree::Punct(q))) = (&first, &second) {
        if p.as_char() == '#' && q.as_char() == '!' {
            attributes.extend(first);
            attributes.extend(inside.next());
            let statements: Vec<TokenTree> = inside.collect();
            let mut last = LastStatement::default();
            statements.iter().for_each(|tree| last.see(tree));
            return Function {
                attributes,
                signature,
                output,
                body: group(Delimiter::Brace, statements, body_span),
                body_span,
                last: last.spans(),
            };
        }
    }
    let mut last = LastStatement::default();
    first.iter().chain(&second).for_each(|tree| last.see(tree));
    inside.for_each(|tree| last.see(&tree));
    Function {
        attributes,
        signature,
        output,
        body: TokenTree::Group(body),
        body_span,
        last: last.spans(),
    }
}

/// Follows the body's top level for the spans of the last statement's first and last tree;
/// statements end after each `;`.
#[derive(Default)]
struct LastStatement {
    /// The first tree of the statement under way, and of the one before it.
    current: Option<Span>,
    previous: Option<Span>,
    end: Option<Span>,
    ended: bool,
}

impl LastStatement {
    fn see(&mut self, tree: &TokenTree) {
        let span = tree.span();
        if self.current.is_none() {
            self.current = Some(span);
        }
        self.end = Some(span);
        self.ended = matches!(tree, TokenTree::Punct(p) if p.as_char() == ';');
        if self.ended {
            self.previous = self.current.take();
        }
    }

    /// The call site for an empty body.
    fn spans(&self) -> (Span, Span) {
        let start = if self.ended {
            self.previous
        } else {
            self.current
        };
        let site = Span::call_site();
        (start.unwrap_or(site), self.end.unwrap_or(site))
    }
}

fn expand(args: TokenStream, item: TokenStream, test: bool) -> TokenStream {
    let options = options(args, test);
    let function = function(item);
    let site = Span::call_site();
    let (start, end) = function.last;
    let crate_path = options
        .crate_path
        .clone()
        .unwrap_or_else(|| vec![ident("quarn", start)]);

    let mut out = function.attributes;
    if test {
        let mut attribute = Vec::new();
        path(
            &mut attribute,
            true,
            &["core", "prelude", "v1", "test"],
            site,
        );
        puncts(&mut out, "#", site);
        out.push(group(Delimiter::Bracket, attribute, site));
    }
    out.extend(function.signature);

    let mut body = vec![ident("let", site), ident("body", site)];
    puncts(&mut body, "=", site);
    body.push(ident("async", site));
    body.push(function.body);
    puncts(&mut body, ";", site);
    if test {
        body.extend(crate_path.iter().cloned());
        puncts(&mut body, "::", site);
        body.push(ident("pin", site));
        puncts(&mut body, "!", site);
        body.push(group(
            Delimiter::Parenthesis,
            vec![ident("body", site)],
            site,
        ));
        puncts(&mut body, ";", site);
        body.extend([ident("let", site), ident("body", site)]);
        puncts(&mut body, ":", site);
        path(&mut body, true, &["core", "pin", "Pin"], site);
        puncts(&mut body, "<&", site);
        body.extend([ident("mut", site), ident("dyn", site)]);
        path(&mut body, true, &["core", "future", "Future"], site);
        puncts(&mut body, "<", site);
        body.push(ident("Output", site));
        puncts(&mut body, "=", site);
        if function.output.is_empty() {
            body.push(group(Delimiter::Parenthesis, Vec::new(), site));
        } else {
            body.extend(function.output);
        }
        puncts(&mut body, ">>=", site);
        body.push(ident("body", site));
        puncts(&mut body, ";", site);
    }

    let mut lints = Vec::new();
    for (i, lint) in ["expect_used", "diverging_sub_expression", "needless_return"]
        .into_iter()
        .enumerate()
    {
        if i > 0 {
            puncts(&mut lints, ",", end);
        }
        path(&mut lints, false, &["clippy", lint], end);
    }
    let allow = vec![
        ident("allow", end),
        group(Delimiter::Parenthesis, lints, end),
    ];
    puncts(&mut body, "#", end);
    body.push(group(Delimiter::Bracket, allow, end));

    let mut block = vec![ident("return", end)];
    block.extend(builder(&options, crate_path, start));
    call(&mut block, "enable_all", Vec::new(), end);
    call(&mut block, "build", Vec::new(), end);
    let mut message = Literal::string("Failed building the Runtime");
    message.set_span(end);
    call(&mut block, "expect", vec![TokenTree::Literal(message)], end);
    call(&mut block, "block_on", vec![ident("body", site)], end);
    puncts(&mut block, ";", end);
    body.push(group(Delimiter::Brace, block, end));

    out.push(group(Delimiter::Brace, body, function.body_span));
    out.into_iter().collect()
}

/// `{crate}::runtime::Builder::new_…()` and the option calls, at the last statement's start;
/// the options' values at the call site.
fn builder(options: &Options, crate_path: Vec<TokenTree>, start: Span) -> Vec<TokenTree> {
    let site = Span::call_site();
    let mut chain = crate_path.clone();
    let new = if options.multi_thread {
        "new_multi_thread"
    } else {
        "new_current_thread"
    };
    path(&mut chain, true, &["runtime", "Builder", new], start);
    chain.push(group(Delimiter::Parenthesis, Vec::new(), start));
    if let Some(count) = options.worker_threads {
        let mut value = Literal::usize_suffixed(count as usize);
        value.set_span(site);
        call(
            &mut chain,
            "worker_threads",
            vec![TokenTree::Literal(value)],
            start,
        );
    }
    if let Some(paused) = options.start_paused {
        let value = ident(if paused { "true" } else { "false" }, site);
        call(&mut chain, "start_paused", vec![value], start);
    }
    if let Some(shutdown) = options.shutdown_on_panic {
        let variant = if shutdown {
            "ShutdownRuntime"
        } else {
            "Ignore"
        };
        let mut value = crate_path;
        path(
            &mut value,
            true,
            &["runtime", "UnhandledPanic", variant],
            site,
        );
        call(&mut chain, "unhandled_panic", value, start);
    }
    chain
}
