// Visibilities: each form, parentheses that restrict nothing, the errors, invisible groups.
#include "syntax/vis.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "support/error_case.h"
#include "support/fixture.h"

namespace quarn::syntax {
namespace {

// "inherited", or the trees read as the printer writes them.
std::string describe(Fixture& fx, const Visibility& vis) {
  return vis.tokens().empty() ? "inherited" : fx.print(vis.tokens());
}

// `shape` is what `describe` returns, with the printer's spacing, so `pub(crate)` is expected as
// `pub (crate)`; `rest` is the source still unread afterwards.
struct VisCase {
  std::string_view name;
  std::string_view source;
  std::string_view shape;
  std::string_view rest;
};

// Parentheses belong to the visibility only if they hold `crate`, `self` or `super` alone, or `in`
// with something after it. Otherwise they start a tuple field's type and must stay in `rest`: `pub
// (crate::Foo)` reads just `pub`.
constexpr VisCase kVisibilities[] = {
    {"Inherited", "fn f", "inherited", "fn f"},
    {"Pub", "pub fn f", "pub", "fn f"},
    {"Crate", "pub(crate) fn f", "pub (crate)", "fn f"},
    {"SelfModule", "pub(self) fn f", "pub (self)", "fn f"},
    {"Super", "pub(super) fn f", "pub (super)", "fn f"},
    {"InPath", "pub(in crate::net::tcp) fn f", "pub (in crate :: net :: tcp)", "fn f"},
    {"InSuper", "pub(in super) fn f", "pub (in super)", "fn f"},
    {"TupleTypeIsNoRestriction", "pub (A, B)", "pub", "(A, B)"},
    {"PathTypeIsNoRestriction", "pub (crate::Foo)", "pub", "(crate::Foo)"},
    {"ParenTypeIsNoRestriction", "pub (u8)", "pub", "(u8)"},
    {"LoneInIsNoRestriction", "pub (in)", "pub", "(in)"},
    {"RawPubIsNoVisibility", "r#pub fn", "inherited", "r#pub fn"},
};

class VisTest : public ::testing::TestWithParam<VisCase> {};

// Success alone proves little, since a missing visibility is a valid result too; the shape and the
// remainder together tell the forms apart.
TEST_P(VisTest, ReadsTheFormAndPrintsTheTreesBack) {
  const VisCase& c = GetParam();
  Fixture fx(c.source);
  Cursor in(fx.ctx(), fx.tokens());
  Result<Visibility> vis = read_visibility(in);
  ASSERT_TRUE(vis) << vis.error().text() << " at `" << fx.text_of(vis.error().start()) << "`";
  EXPECT_EQ(describe(fx, *vis), c.shape);
  EXPECT_TRUE(same_tokens(fx.ctx(), in.rest(), c.rest));
  TokenStream read = fx.tokens();
  // For `pub (A, B)` the position is 1 and only `pub` is kept; for an inherited visibility it is
  // 0, so the printed output must be empty as well.
  read.truncate(in.position());
  TokenStream out;
  vis->print(out);
  EXPECT_EQ(fx.span_texts_deep(out), fx.span_texts_deep(read));
}

INSTANTIATE_TEST_SUITE_P(Visibility, VisTest, ::testing::ValuesIn(kVisibilities),
                         [](const auto& info) { return std::string(info.param.name); });

// Once `in` is followed by anything, the parentheses are a restriction, and a bad path is an error
// where `pub (u8)` would be left alone.
constexpr ErrorCase kErrors[] = {
    {"InLiteral", "pub(in 1)", "expected identifier", "1"},
    {"InKeyword", "pub(in fn)", "expected identifier, found keyword `fn`", "fn"},
    {"InLeftover", "pub(in a b)", "unexpected token", "b"},
    {"InTrailingColons", "pub(in a::)", "unexpected end of input, expected path segment after `::`",
     ")"},
};

class VisErrorTest : public ErrorCaseTest {};

TEST_P(VisErrorTest, ReportsMessageAtToken) {
  expect_error([](Fixture& fx) {
    Cursor in(fx.ctx(), fx.tokens());
    // No check for the end of input follows here, so the stray `b` in `pub(in a b)` has to be
    // reported by `read_visibility` itself.
    return read_visibility(in);
  });
}

INSTANTIATE_TEST_SUITE_P(Visibility, VisErrorTest, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// Puts `inside` into one invisible group followed by `fn`, so a position of 1 means the group was
// consumed and 0 that it was left.
TokenStream wrapped_then_fn(Fixture& fx, TokenStream inside) {
  TokenStream input{fx.ctx().make_group(Delimiter::None, std::move(inside), kCallSite)};
  const TokenStream rest = fx.lex_more("fn");
  append(input, rest);
  return input;
}

TEST(InvisibleGroup, AnEmptyOneIsTheInheritedVisibility) {
  Fixture fx("");
  const TokenStream input = wrapped_then_fn(fx, {});
  Cursor in(fx.ctx(), input);
  Result<Visibility> vis = read_visibility(in);
  ASSERT_TRUE(vis);
  EXPECT_TRUE(vis->tokens().empty());
  // The group is consumed although it yields no tokens; left in place, it would stand in front of
  // the item's `fn`.
  EXPECT_EQ(in.position(), 1u);
}

TEST(InvisibleGroup, AWholeVisibilityInsideIsRead) {
  Fixture fx("pub(crate)");
  const TokenStream input = wrapped_then_fn(fx, fx.tokens());
  Cursor in(fx.ctx(), input);
  Result<Visibility> vis = read_visibility(in);
  ASSERT_TRUE(vis);
  EXPECT_EQ(describe(fx, *vis), "pub (crate)");
  EXPECT_EQ(in.position(), 1u);
  TokenStream out;
  vis->print(out);
  // The output matches the bare source, without the wrapping group, unlike a type, which keeps its
  // group.
  EXPECT_TRUE(same_tokens(fx.ctx(), out, "pub(crate)"));
}

// The result is as empty as for an empty group, so only the position differs: 0 leaves the `u8`
// group for whatever reads next.
TEST(InvisibleGroup, SomethingElseInsideStays) {
  Fixture fx("u8");
  const TokenStream input = wrapped_then_fn(fx, fx.tokens());
  Cursor in(fx.ctx(), input);
  Result<Visibility> vis = read_visibility(in);
  ASSERT_TRUE(vis);
  EXPECT_TRUE(vis->tokens().empty());
  EXPECT_EQ(in.position(), 0u);
}

}  // namespace
}  // namespace quarn::syntax
