//! The entry attributes on `syn`: the arguments read as a list of meta items, the function
//! as a full syntax tree, the wrapper written with `quote`. It makes the benchmark's
//! hand-written expansion, so it stands for what a macro crate of this kind builds and runs.

use proc_macro2::{Span, TokenStream};
use quote::{quote, quote_spanned};
use syn::parse::Parser;
use syn::punctuated::Punctuated;
use syn::spanned::Spanned;
use syn::{Expr, ItemFn, Lit, Meta, Path, ReturnType, Token};

#[proc_macro_attribute]
pub fn main(
    args: proc_macro::TokenStream,
    item: proc_macro::TokenStream,
) -> proc_macro::TokenStream {
    expand(Kind::Main, args.into(), item.into()).into()
}

#[proc_macro_attribute]
pub fn test(
    args: proc_macro::TokenStream,
    item: proc_macro::TokenStream,
) -> proc_macro::TokenStream {
    expand(Kind::Test, args.into(), item.into()).into()
}

#[derive(Clone, Copy, PartialEq)]
enum Kind {
    Main,
    Test,
}

#[derive(Clone, Copy, PartialEq)]
enum Flavor {
    MultiThread,
    CurrentThread,
}

struct Options {
    flavor: Flavor,
    worker_threads: Option<usize>,
    start_paused: Option<bool>,
    shutdown_on_panic: Option<bool>,
    runtime: Path,
}

/// The wrapper, or the item as written after the errors, so that the rest of the crate is
/// still checked.
fn expand(kind: Kind, args: TokenStream, item: TokenStream) -> TokenStream {
    let function: ItemFn = match syn::parse2(item.clone()) {
        Ok(function) => function,
        Err(error) => return with_error(error, item),
    };
    if function.sig.asyncness.is_none() {
        let error = syn::Error::new(function.sig.fn_token.span(), "the function must be async");
        return with_error(error, item);
    }
    let options = match Punctuated::<Meta, Token![,]>::parse_terminated
        .parse2(args)
        .and_then(|metas| Options::read(kind, &metas))
    {
        Ok(options) => options,
        Err(error) => return with_error(error, item),
    };
    wrap(kind, &options, function)
}

fn with_error(error: syn::Error, item: TokenStream) -> TokenStream {
    let error = error.to_compile_error();
    quote! { #error #item }
}

impl Options {
    fn read(kind: Kind, metas: &Punctuated<Meta, Token![,]>) -> syn::Result<Options> {
        let mut options = Options {
            flavor: match kind {
                Kind::Main => Flavor::MultiThread,
                Kind::Test => Flavor::CurrentThread,
            },
            worker_threads: None,
            start_paused: None,
            shutdown_on_panic: None,
            runtime: syn::parse_quote!(quarn),
        };
        for meta in metas {
            let Meta::NameValue(pair) = meta else {
                return Err(syn::Error::new(meta.span(), "expected `name = value`"));
            };
            let name = pair
                .path
                .get_ident()
                .map(|name| name.to_string().to_lowercase());
            let value = literal(&pair.value)?;
            match name.as_deref() {
                Some("flavor") => options.flavor = flavor(value)?,
                Some("worker_threads") => options.worker_threads = Some(positive(value)?),
                Some("start_paused") => options.start_paused = Some(boolean(value)?),
                Some("unhandled_panic") => options.shutdown_on_panic = Some(on_panic(value)?),
                Some("crate") => options.runtime = string(value)?.parse()?,
                _ => return Err(syn::Error::new(pair.path.span(), "unknown option")),
            }
        }
        options.check(metas.span())?;
        Ok(options)
    }

    fn check(&self, span: Span) -> syn::Result<()> {
        let single = self.flavor == Flavor::CurrentThread;
        if self.worker_threads.is_some() && single {
            return Err(syn::Error::new(
                span,
                "`worker_threads` needs `multi_thread`",
            ));
        }
        if (self.start_paused.is_some() || self.shutdown_on_panic.is_some()) && !single {
            return Err(syn::Error::new(span, "this option needs `current_thread`"));
        }
        Ok(())
    }

    fn builder(&self) -> TokenStream {
        let runtime = &self.runtime;
        let mut chain = match self.flavor {
            Flavor::MultiThread => quote! { #runtime::runtime::Builder::new_multi_thread() },
            Flavor::CurrentThread => quote! { #runtime::runtime::Builder::new_current_thread() },
        };
        if let Some(count) = self.worker_threads {
            chain.extend(quote! { .worker_threads(#count) });
        }
        if let Some(paused) = self.start_paused {
            chain.extend(quote! { .start_paused(#paused) });
        }
        if let Some(shutdown) = self.shutdown_on_panic {
            let variant = if shutdown {
                quote! { ShutdownRuntime }
            } else {
                quote! { Ignore }
            };
            chain.extend(quote! { .unhandled_panic(#runtime::runtime::UnhandledPanic::#variant) });
        }
        chain
    }
}

fn literal(value: &Expr) -> syn::Result<&Lit> {
    match value {
        Expr::Lit(literal) => Ok(&literal.lit),
        _ => Err(syn::Error::new(value.span(), "expected a literal")),
    }
}

fn string(value: &Lit) -> syn::Result<syn::LitStr> {
    match value {
        Lit::Str(text) => Ok(text.clone()),
        _ => Err(syn::Error::new(value.span(), "expected a string")),
    }
}

fn flavor(value: &Lit) -> syn::Result<Flavor> {
    match string(value)?.value().as_str() {
        "multi_thread" => Ok(Flavor::MultiThread),
        "current_thread" => Ok(Flavor::CurrentThread),
        _ => Err(syn::Error::new(value.span(), "unknown flavor")),
    }
}

fn on_panic(value: &Lit) -> syn::Result<bool> {
    match string(value)?.value().as_str() {
        "shutdown_runtime" => Ok(true),
        "ignore" => Ok(false),
        _ => Err(syn::Error::new(
            value.span(),
            "unknown unhandled_panic behaviour",
        )),
    }
}

fn positive(value: &Lit) -> syn::Result<usize> {
    let Lit::Int(count) = value else {
        return Err(syn::Error::new(value.span(), "expected an integer"));
    };
    match count.base10_parse::<usize>()? {
        0 => Err(syn::Error::new(value.span(), "expected at least 1")),
        count => Ok(count),
    }
}

fn boolean(value: &Lit) -> syn::Result<bool> {
    match value {
        Lit::Bool(flag) => Ok(flag.value),
        _ => Err(syn::Error::new(value.span(), "expected `true` or `false`")),
    }
}

/// The function without `async`, its body an async block that a new runtime blocks on; a
/// test's body pinned and typed as a future of the test's output first. The body's inner
/// attributes (which `syn` keeps after the function's own) become the function's.
fn wrap(kind: Kind, options: &Options, mut function: ItemFn) -> TokenStream {
    function.sig.asyncness = None;
    let mut attrs = std::mem::take(&mut function.attrs);
    for attr in &mut attrs {
        attr.style = syn::AttrStyle::Outer;
    }
    let end = function.block.brace_token.span.close();
    let statements = &function.block.stmts;
    let runtime = &options.runtime;
    let builder = options.builder();
    let (test, pinned) = match kind {
        Kind::Main => (quote! {}, quote! {}),
        Kind::Test => {
            let output = match &function.sig.output {
                ReturnType::Default => quote! { () },
                ReturnType::Type(_, output) => quote! { #output },
            };
            let pinned = quote! {
                #runtime::pin!(body);
                let body: ::core::pin::Pin<&mut dyn ::core::future::Future<Output = #output>> = body;
            };
            (quote! { #[::core::prelude::v1::test] }, pinned)
        }
    };
    let run = quote_spanned! {end=>
        #[allow(clippy::expect_used, clippy::diverging_sub_expression, clippy::needless_return)]
        {
            return #builder.enable_all().build().expect("Failed building the Runtime").block_on(body);
        }
    };
    let vis = &function.vis;
    let sig = &function.sig;
    quote! {
        #(#attrs)*
        #test
        #vis #sig {
            let body = async { #(#statements)* };
            #pinned
            #run
        }
    }
}
