// Error records and the compile-error tokens they become.
#include "diag/error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixture.h"
#include "support/print.h"

namespace quarn {
namespace {

// Checks which source range an Error covers, how its messages turn into
// `::core::compile_error!{"..."}` tokens, and how Result carries a value or an Error. Each range
// case builds its error from a lexed Fixture, because spans exist only once the source is lexed;
// `make` is a plain function pointer, so the table's lambdas can't capture anything. The expected
// texts are compared with the error's own spans first, then with the spans of the tokens it emits.
struct RangeCase {
  std::string_view name;
  std::string_view source;
  Error (*make)(Fixture& fx);
  std::string_view start;  // source text under the start span
  std::string_view end;
};

// NOLINTNEXTLINE(readability-identifier-naming): gtest finds a parameter printer by this name.
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

// Over a stream, the range goes from the first tree to the last, and a group counts as one tree:
// `x (y z)` ends at the whole `(y z)`. An empty stream has no tree to point at and falls back to
// the call site.
constexpr RangeCase kRanges[] = {
    {"AtOneToken", "a b c", [](Fixture& fx) { return Error::at(fx.span_of("b"), "m"); }, "b", "b"},
    {"AtCallSite", "a", [](Fixture&) { return Error::at(kCallSite, "m"); }, "<call site>",
     "<call site>"},
    {"OverTwoSpans", "a b c",
     [](Fixture& fx) { return Error::over(fx.span_of("a"), fx.span_of("c"), "m"); }, "a", "c"},
    {"OverTrees", "a b c", [](Fixture& fx) { return Error::over(fx.tokens(), "m"); }, "a", "c"},
    {"OverOneTree", "a b c",
     [](Fixture& fx) { return Error::over(TokenStream{fx.tokens()[1]}, "m"); }, "b", "b"},
    {"OverEndingInGroup", "x (y z)", [](Fixture& fx) { return Error::over(fx.tokens(), "m"); }, "x",
     "(y z)"},
    {"OverNoTrees", "a", [](Fixture&) { return Error::over(TokenStream{}, "m"); }, "<call site>",
     "<call site>"},
};

class ErrorRangeTest : public ::testing::TestWithParam<RangeCase> {};

// `::core::compile_error!` at the start, the braces and the message at the end: the host
// underlines from one to the other.
TEST_P(ErrorRangeTest, CompileErrorSpansStartAndEnd) {
  const RangeCase& c = GetParam();
  Fixture fx(c.source);
  const Error error = c.make(fx);
  EXPECT_EQ(fx.text_of(error.start()), c.start);
  EXPECT_EQ(fx.text_of(error.end()), c.end);

  TokenStream out;
  error.to_compile_error(fx.ctx(), out);
  ASSERT_TRUE(same_tokens(fx.ctx(), out, "::core::compile_error!{\"m\"}"));
  const std::string start(c.start);
  const std::string end(c.end);
  // Seven tokens come before the braces: two colons, `core`, two colons, `compile_error` and `!`.
  // The group and the literal inside it make up the two entries at the end.
  EXPECT_EQ(fx.span_texts_deep(out),
            (std::vector<std::string>{start, start, start, start, start, start, start, end, end}));
  // The list above has one entry for the group, so both of its delimiters are compared here as
  // well.
  EXPECT_EQ(out.back().open, error.end());
  EXPECT_EQ(out.back().close, error.end());
}

INSTANTIATE_TEST_SUITE_P(Error, ErrorRangeTest, ::testing::ValuesIn(kRanges),
                         [](const auto& info) { return std::string(info.param.name); });

// The message is the literal's value; the host quotes and escapes it.
TEST(ErrorTest, MessageTravelsAsTheStringValue) {
  const std::string messages[] = {"plain",      "say \"hi\"", "back\\slash",
                                  "two\nlines", "naïve ✓",    ""};
  for (const std::string& message : messages) {
    Fixture fx("");
    TokenStream out;
    Error::at(kCallSite, message).to_compile_error(fx.ctx(), out);
    // The braces are the last tree appended, and the message is the first tree inside them.
    // Comparing `text` with the raw message shows that quotes, backslashes and newlines are not
    // escaped at this stage.
    const TokenStream& inside = fx.ctx().contents(out.back());
    ASSERT_FALSE(inside.empty());
    const TokenTree& literal = inside.front();
    EXPECT_EQ(literal.literal_form(), LiteralForm::String);
    EXPECT_EQ(literal.text, message);
  }
}

TEST(ErrorTest, PrintedMessageIsEscapedAsTheHostWritesIt) {
  Fixture fx("");
  TokenStream out;
  // Quote, newline, tab and backslash each come out as an escape sequence, while the apostrophe
  // stays as it is.
  Error::at(kCallSite, "say \"hi\"\n\tit's \\").to_compile_error(fx.ctx(), out);
  EXPECT_EQ(fx.print(out), R"(:: core :: compile_error ! {"say \"hi\"\n\tit's \\"})");
}

TEST(ErrorTest, CombinedMessagesEachBecomeAnInvocationInOrder) {
  Fixture fx("a b c d");
  // Combining appends: `text()` still gives the first message, and each record keeps its own
  // range.
  Error error = Error::over(fx.span_of("a"), fx.span_of("b"), "first");
  error.combine(Error::at(fx.span_of("c"), "second"));
  error.combine(Error::over(TokenStream{fx.tokens()[3]}, "third"));
  EXPECT_EQ(error.text(), "first");
  EXPECT_EQ(error.message_count(), 3u);

  TokenStream out;
  error.to_compile_error(fx.ctx(), out);
  EXPECT_TRUE(same_tokens(fx.ctx(), out,
                          "::core::compile_error!{\"first\"} ::core::compile_error!{\"second\"} "
                          "::core::compile_error!{\"third\"}"));
  const std::vector<std::string> spans = fx.span_texts(out);
  // Each invocation is eight top-level trees, so three make 24. Indices 0, 8 and 16 are the first
  // tokens, at the start spans, and 7, 15 and 23 the brace groups, at the end spans.
  ASSERT_EQ(spans.size(), 24u);
  EXPECT_EQ(spans[0], "a");
  EXPECT_EQ(spans[7], "b");
  EXPECT_EQ(spans[8], "c");
  EXPECT_EQ(spans[15], "c");
  EXPECT_EQ(spans[16], "d");
  EXPECT_EQ(spans[23], "d");
}

TEST(ErrorTest, CompileErrorAppendsAfterExistingTrees) {
  Fixture fx("fn f() {}");
  // The output already holds the function, and to_compile_error must add to it without clearing
  // it.
  TokenStream out = fx.tokens();
  Error::at(fx.span_of("f"), "m").to_compile_error(fx.ctx(), out);
  EXPECT_TRUE(same_tokens(fx.ctx(), out, "fn f() {} ::core::compile_error!{\"m\"}"));
}

TEST(ResultTest, CarriesValueOrError) {
  // Both a plain value and an Error convert implicitly, so a function can return either directly.
  // Result<void> has no value to convert from and uses ok() for success.
  Result<int> value = 5;
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, 5);
  Result<int> failed = Error::at(kCallSite, "m");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text(), "m");
  EXPECT_TRUE(Result<void>::ok());
  EXPECT_FALSE(Result<void>(Error::at(kCallSite, "m")));
}

}  // namespace
}  // namespace quarn
