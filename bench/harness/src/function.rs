//! One annotated async function, printed two ways: as the user writes it under the entry
//! attribute, and by hand as the attribute's expansion, token for token.

use crate::body::Returns;

#[derive(Clone, Copy, PartialEq, Eq)]
pub enum Kind {
    Main,
    Test,
}

/// The attribute's options, as written and as the builder chain they select.
#[derive(Clone, Copy, Default)]
pub struct Options {
    pub multi_thread: Option<bool>,
    pub worker_threads: Option<u32>,
    pub start_paused: Option<bool>,
    pub shutdown_on_panic: Option<bool>,
    pub crate_path: Option<&'static str>,
}

impl Options {
    pub fn is_empty(&self) -> bool {
        self.attribute_args().is_empty()
    }

    fn attribute_args(&self) -> String {
        let mut args = Vec::new();
        if let Some(multi) = self.multi_thread {
            let name = if multi {
                "multi_thread"
            } else {
                "current_thread"
            };
            args.push(format!("flavor = \"{name}\""));
        }
        if let Some(count) = self.worker_threads {
            args.push(format!("worker_threads = {count}"));
        }
        if let Some(paused) = self.start_paused {
            args.push(format!("start_paused = {paused}"));
        }
        if let Some(shutdown) = self.shutdown_on_panic {
            let name = if shutdown {
                "shutdown_runtime"
            } else {
                "ignore"
            };
            args.push(format!("unhandled_panic = \"{name}\""));
        }
        if let Some(path) = self.crate_path {
            args.push(format!("crate = \"{path}\""));
        }
        args.join(", ")
    }

    fn crate_path(&self) -> &'static str {
        self.crate_path.unwrap_or("quarn")
    }

    /// The runtime builder expression; `kind` fixes the default flavor.
    fn builder(&self, kind: Kind) -> String {
        let krate = self.crate_path();
        let multi = self.multi_thread.unwrap_or(kind == Kind::Main);
        let new = if multi {
            "new_multi_thread"
        } else {
            "new_current_thread"
        };
        let mut chain = format!("{krate}::runtime::Builder::{new}()");
        if let Some(count) = self.worker_threads {
            chain += &format!(".worker_threads({count}usize)");
        }
        if let Some(paused) = self.start_paused {
            chain += &format!(".start_paused({paused})");
        }
        if let Some(shutdown) = self.shutdown_on_panic {
            let variant = if shutdown {
                "ShutdownRuntime"
            } else {
                "Ignore"
            };
            chain += &format!(".unhandled_panic({krate}::runtime::UnhandledPanic::{variant})");
        }
        chain
    }
}

pub struct Function {
    pub name: String,
    pub kind: Kind,
    pub options: Options,
    pub doc: Option<String>,
    /// An outer `#[allow(...)]` written after the entry attribute.
    pub allow: Option<&'static str>,
    /// An inner `#![allow(...)]` at the start of the body, which the expansion lifts.
    pub inner_allow: Option<&'static str>,
    pub visibility: &'static str,
    pub params: &'static str,
    pub returns: Returns,
    pub statements: Vec<String>,
}

impl Function {
    /// As written under the attribute `#[{path}::main]` or `#[{path}::test]`.
    pub fn annotated(&self, path: &str) -> String {
        let mut out = String::new();
        if let Some(doc) = &self.doc {
            out += &format!("/// {doc}\n");
        }
        let name = self.attribute_name();
        let args = self.options.attribute_args();
        if args.is_empty() {
            out += &format!("#[{path}::{name}]\n");
        } else {
            out += &format!("#[{path}::{name}({args})]\n");
        }
        if let Some(lint) = self.allow {
            out += &format!("#[allow({lint})]\n");
        }
        out += &format!("{}async {} {{\n", self.visibility, self.signature());
        if let Some(lint) = self.inner_allow {
            out += &format!("    #![allow({lint})]\n");
        }
        for statement in &self.statements {
            out += &format!("    {statement}\n");
        }
        out += "}\n";
        out
    }

    /// The attribute's expansion, written out: the same attributes (a doc comment as the
    /// attribute the compiler makes of it, the inner attribute lifted), the signature
    /// without `async`, the body as an async block, the runtime built and blocked on.
    pub fn hand_written(&self) -> String {
        let mut out = String::new();
        if let Some(doc) = &self.doc {
            out += &format!("#[doc = \" {doc}\"]\n");
        }
        if let Some(lint) = self.allow {
            out += &format!("#[allow({lint})]\n");
        }
        if let Some(lint) = self.inner_allow {
            out += &format!("#[allow({lint})]\n");
        }
        if self.kind == Kind::Test {
            out += "#[::core::prelude::v1::test]\n";
        }
        out += &format!(
            "{}{} {{\n    let body = async {{\n",
            self.visibility,
            self.signature()
        );
        for statement in &self.statements {
            out += &format!("        {statement}\n");
        }
        out += "    };\n";
        if self.kind == Kind::Test {
            let output = match self.returns.arrow() {
                "" => "()",
                arrow => arrow.trim_start_matches(" -> "),
            };
            out += &format!(
                "    {}::pin!(body);\n    let body: ::core::pin::Pin<&mut dyn \
                 ::core::future::Future<Output = {output}>> = body;\n",
                self.options.crate_path()
            );
        }
        out += &format!(
            "    #[allow(clippy::expect_used, clippy::diverging_sub_expression, clippy::needless_return)]\n    \
             {{\n        return {}.enable_all().build().expect(\"Failed building the Runtime\").block_on(body);\n    }}\n}}\n",
            self.options.builder(self.kind)
        );
        out
    }

    /// The expansion written out under the attribute `#[{path}::main]` or `#[{path}::test]`:
    /// through an identity macro, the least any macro producing this output costs.
    pub fn relayed(&self, path: &str) -> String {
        format!(
            "#[{path}::{}]\n{}",
            self.attribute_name(),
            self.hand_written()
        )
    }

    fn attribute_name(&self) -> &'static str {
        match self.kind {
            Kind::Main => "main",
            Kind::Test => "test",
        }
    }

    fn signature(&self) -> String {
        format!("fn {}({}){}", self.name, self.params, self.returns.arrow())
    }
}
