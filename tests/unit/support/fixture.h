// Test inputs written as Rust source: every token gets its own span, and the fixture
// remembers which source text each span id came from.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diag/error.h"
#include "support/text_io.h"
#include "token/token.h"

namespace quarn {

class Fixture {
 public:
  // Lexes `source`; one span id per token, per group opening, closing and whole group, and
  // per lexing error, counted from 1 (0 is the call site).
  explicit Fixture(std::string_view source);
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;

  Context& ctx() { return ctx_; }
  // The lexed trees; a test failure (and no trees) when the source did not lex.
  const TokenStream& tokens() const;
  // The lexer's error, when the source did not lex.
  const std::optional<Error>& lex_error() const { return lex_error_; }

  // Lexes another source into the same context, its span ids following the earlier ones
  // (an attribute's arguments next to its item). A test failure when it does not lex.
  TokenStream lex_more(std::string_view source);

  // The source text under `span`: "<call site>" for 0, "<unknown span>" for an id never made.
  std::string_view text_of(Span span) const;
  // The span of the `occurrence`-th token (counting from 0) whose source text is `text`;
  // a test failure and the call site when there is none.
  Span span_of(std::string_view text, size_t occurrence = 0) const;
  // The source text under each top-level tree's span (a group's whole span).
  std::vector<std::string> span_texts(const TokenStream& trees) const;
  // The same in pre-order through every group, a group's entry before its contents.
  std::vector<std::string> span_texts_deep(const TokenStream& trees);

  std::string print(const TokenStream& trees);

 private:
  class Recorder;

  Result<TokenStream> lex_source(std::string_view source);

  std::deque<std::string> sources_;
  std::vector<std::string_view> span_texts_;  // by span id; [0] is the call site
  Context ctx_;
  TokenStream tokens_;
  std::optional<Error> lex_error_;
};

// Whether `actual` has the trees of `expected_source`: kinds, texts, raw flags, punct
// spacing, delimiters, group contents and literals (a Usize `4` is the source `4usize`, a
// String value matches a string literal with that value). Spans are not compared. On a
// mismatch the message names the first difference and prints both.
::testing::AssertionResult same_tokens(Context& ctx, const TokenStream& actual,
                                       std::string_view expected_source);

// The same with expected trees already made (for invisible groups, which source cannot
// write).
::testing::AssertionResult same_trees(Context& actual_ctx, const TokenStream& actual,
                                      Context& expected_ctx, const TokenStream& expected);

}  // namespace quarn
