// Generic parameters and where-clauses: what they take, where they stop, the errors.
#include "syntax/generics.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/error_case.h"
#include "support/fixture.h"

namespace quarn::syntax {
namespace {

// One row for both readers. `rest` is compared as tokens, so it states what the cursor must leave
// behind, not what the reader returns.
struct GenericsCase {
  std::string_view name;
  std::string_view source;
  std::string_view rest;  // the source left after what was read
};

// "None" has no `<`, so the reader must succeed and take nothing. In "ClosingPair" three `>` stand
// in a row: the first two close `Vec` and `Into`, and only the third ends the parameters.
constexpr GenericsCase kParams[] = {
    {"None", "(x: u8)", "(x: u8)"},
    {"Empty", "<>()", "()"},
    {"Lifetimes", "<'a, 'b: 'a + 'c, 'c:>()", "()"},
    {"TypeBounds", "<T: Clone + Send + 'static, U: ?Sized>()", "()"},
    {"EmptyBounds", "<T:>()", "()"},
    {"TypeDefault", "<T = u8, U: Default = Vec<T>>()", "()"},
    {"Const", "<const N: usize>()", "()"},
    {"ConstDefaults",
     "<const A: u8 = 3, const B: i8 = -1, const C: bool = true, const D: usize "
     "= { 1 + 2 }, const E: usize = A>()",
     "()"},
    {"Attributes", "<#[cfg(x)] 'a, #[may_dangle] T, #[doc = \"n\"] const N: u8>()", "()"},
    {"TrailingComma", "<'a, T,>()", "()"},
    {"HigherRankedBound", "<F: for<'a> Fn(&'a u8) -> &'a u8>()", "()"},
    {"ClosingPair", "<T: Into<Vec<u8>>>()", "()"},
};

class ParamsTest : public ::testing::TestWithParam<GenericsCase> {};

TEST_P(ParamsTest, ReadsUpToTheParameters) {
  const GenericsCase& c = GetParam();
  Fixture fx(c.source);
  // The cursor starts at the first token and moves as the reader takes tokens, so afterwards it
  // tells both what is left and how far the reading went.
  Cursor in(fx.ctx(), fx.tokens());
  Result<TokenStream> params = read_generic_params(in);
  // Must be an ASSERT, since `*params` is used below and holds no stream after an error.
  ASSERT_TRUE(params) << params.error().text() << " at `" << fx.text_of(params.error().start())
                      << "`";
  EXPECT_TRUE(same_tokens(fx.ctx(), in.rest(), c.rest));
  // The expected result is derived from the input: a copy of all tokens, cut where the cursor
  // stopped. For `<>()` the cursor stops after `<` and `>`, so the copy keeps those two and loses
  // the group.
  TokenStream read = fx.tokens();
  read.truncate(in.position());
  // Compares the source text under each span, inside groups too, so a dropped, added or wrongly
  // placed token shows up even when the right amount was consumed.
  EXPECT_EQ(fx.span_texts_deep(*params), fx.span_texts_deep(read));
}

INSTANTIATE_TEST_SUITE_P(Generics, ParamsTest, ::testing::ValuesIn(kParams),
                         [](const auto& info) { return std::string(info.param.name); });

// A clause may end at a body, at a semicolon or at the end of the input. "BareWhere" takes the
// keyword although no predicate follows, while "None" takes nothing.
constexpr GenericsCase kWhereClauses[] = {
    {"None", "{ body }", "{ body }"},
    {"One", "where T: Clone { body }", "{ body }"},
    {"Several", "where T: Clone + Send, U: 'static, 'a: 'b + 'c { body }", "{ body }"},
    {"TrailingComma", "where T: Clone, { body }", "{ body }"},
    {"EmptyBounds", "where T:, U: Send { body }", "{ body }"},
    {"HigherRanked", "where for<'a> F: Fn(&'a u8) -> &'a u8 { body }", "{ body }"},
    {"TypeOnTheLeft", "where Vec<T>: Debug, <T as Tr>::X: Copy, [T; 2]: Eq { body }", "{ body }"},
    {"BeforeSemicolon", "where T: Copy;", ";"},
    {"LifetimeOnly", "where 'a: 'b", ""},
    {"FnOutputBound", "where F: FnOnce() -> Fut, Fut: Future<Output = ()> + Send { }", "{ }"},
    {"BareWhere", "where { }", "{ }"},
};

class WhereTest : public ::testing::TestWithParam<GenericsCase> {};

// Works as the test for parameters does: first what is left, then the returned stream against the
// consumed part of the input.
TEST_P(WhereTest, ReadsUpToTheBody) {
  const GenericsCase& c = GetParam();
  Fixture fx(c.source);
  Cursor in(fx.ctx(), fx.tokens());
  Result<TokenStream> where_clause = read_where_clause(in);
  ASSERT_TRUE(where_clause) << where_clause.error().text() << " at `"
                            << fx.text_of(where_clause.error().start()) << "`";
  EXPECT_TRUE(same_tokens(fx.ctx(), in.rest(), c.rest));
  TokenStream read = fx.tokens();
  read.truncate(in.position());
  EXPECT_EQ(fx.span_texts_deep(*where_clause), fx.span_texts_deep(read));
}

INSTANTIATE_TEST_SUITE_P(Generics, WhereTest, ::testing::ValuesIn(kWhereClauses),
                         [](const auto& info) { return std::string(info.param.name); });

// The last column is the source text the error must point at. "Unclosed" runs out of tokens, so
// there is none to point at and the error falls on the call site. In "BadBound" the bound list may
// be empty, so the `1` is reported as a missing `>` and not as a bad bound.
constexpr ErrorCase kParamErrors[] = {
    {"Unclosed", "<T", "unexpected end of input, expected `>`", "<call site>"},
    {"NoComma", "<T U>", "expected `>`", "U"},
    {"BadParam", "<1>", "expected one of: lifetime, identifier, `const`", "1"},
    {"KeywordParam", "<fn>", "expected one of: lifetime, identifier, `const`", "fn"},
    {"ConstWithoutName", "<const: u8>", "expected identifier", ":"},
    {"ConstWithoutType", "<const N>", "expected `:`", ">"},
    {"ConstBadDefault", "<const N: u8 = +>", "expected one of: literal, `-`, `{`, identifier", "+"},
    {"ConstNegativeIdent", "<const N: i8 = -M>", "expected literal", "M"},
    {"DefaultWithoutType", "<T = >", "expected a type", ">"},
    {"BadBound", "<T: 1>", "expected `>`", "1"},
};

class GenericParamErrorTest : public ErrorCaseTest {};

TEST_P(GenericParamErrorTest, ReportsMessageAtToken) {
  // The lambda only runs the reader; running it on the case and comparing message and position is
  // left to expect_error.
  expect_error([](Fixture& fx) {
    Cursor in(fx.ctx(), fx.tokens());
    return read_generic_params(in);
  });
}

INSTANTIATE_TEST_SUITE_P(Generics, GenericParamErrorTest, ::testing::ValuesIn(kParamErrors),
                         error_case_name);

// A lifetime is two tokens, a quote and an identifier, so the error at `'b` points at the quote
// alone.
constexpr ErrorCase kWhereErrors[] = {
    {"WhereWithoutColon", "where T Clone", "expected `:`", "Clone"},
    {"WhereLifetimeWithoutColon", "where 'a 'b", "expected `:`", "'"},
};

class WhereErrorTest : public ErrorCaseTest {};

TEST_P(WhereErrorTest, ReportsMessageAtToken) {
  expect_error([](Fixture& fx) {
    Cursor in(fx.ctx(), fx.tokens());
    return read_where_clause(in);
  });
}

INSTANTIATE_TEST_SUITE_P(Generics, WhereErrorTest, ::testing::ValuesIn(kWhereErrors),
                         error_case_name);

TEST(DepthLimit, NestedHigherRankedBoundsAreAnErrorNotACrash) {
  std::string source = "<";
  // Each round opens another parameter list inside a bound, as in `<T: for<T: for<`, and nothing
  // is ever closed. A reader that recursed without a limit could run out of stack here.
  for (int i = 0; i < 10000; ++i) source += "T: for<";
  Fixture fx(source);
  Cursor in(fx.ctx(), fx.tokens());
  Result<TokenStream> params = read_generic_params(in);
  ASSERT_FALSE(params);
  // The depth message must win over the one for the missing `>`, which shows that reading stopped
  // before it reached the end of the input.
  EXPECT_EQ(params.error().text(), "syntax nested too deeply");
}

}  // namespace
}  // namespace quarn::syntax
