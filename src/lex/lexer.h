// Lexes Rust source text into token trees, following the Rust Reference's lexical grammar.
#pragma once

#include <cstddef>

#include "base/str_view.h"
#include "diag/error.h"
#include "token/token.h"

namespace quarn {

// Gives the span of a byte range of the source; the lexer asks once per token (for a
// group: its opening and closing delimiter, then the whole group). This one gives every
// token the same span; tests and tools override span_for to give each its own. (Not a
// pure interface: its table would name the C++ runtime's __cxa_pure_virtual.)
class SpanMaker {
 public:
  explicit SpanMaker(Span span = kCallSite) : span_(span) {}
  virtual Span span_for(size_t /*begin*/, size_t /*end*/) { return span_; }

 protected:
  SpanMaker(const SpanMaker&) = default;
  SpanMaker& operator=(const SpanMaker&) = default;
  ~SpanMaker() = default;

 private:
  Span span_;
};

// Every token gets one span: how a string option's tokens point at the string literal.
class SingleSpan final : public SpanMaker {
 public:
  explicit SingleSpan(Span span) : SpanMaker(span) {}
};

// The trees of `source`, whose texts point into `source`, so it must outlive `ctx`'s use of
// them (intern it first if need be). Comments are skipped; doc comments become `#[doc = "…"]`
// (`#![doc = "…"]` for inner ones) as rustc makes them. Malformed text (an unterminated
// literal or comment, an unbalanced delimiter, a stray character) is an error at it.
// Nesting is kept on an explicit stack: any depth lexes without recursion.
Result<TokenStream> lex(Context& ctx, StringView source, SpanMaker& spans);

}  // namespace quarn
