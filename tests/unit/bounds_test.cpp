// Bounds: each kind, lists joined by `+`, where a list stops, the errors.
#include "syntax/bounds.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/error_case.h"
#include "support/fixture.h"

namespace quarn::syntax {
namespace {

// A list of bounds and where reading it must end; an empty `rest` means that the whole source is
// consumed.
struct BoundsCase {
  std::string_view name;
  std::string_view source;
  std::string_view rest;  // the source left after the bounds
};

// A `+` with no bound after it belongs to the list: `Clone +, U` leaves `, U`, not `+, U`. The
// other separators stay for the caller, so `A + B, C: D` leaves the comma too.
constexpr BoundsCase kBounds[] = {
    {"Trait", "Clone", ""},
    {"Lifetime", "'static", ""},
    {"Maybe", "?Sized", ""},
    {"HigherRanked", "for<'a> Fn(&'a u8) -> &'a u8", ""},
    {"Parenthesized", "(Iterator<Item = u8>)", ""},
    {"ParenthesizedMaybe", "(?Sized)", ""},
    {"UseBound", "use<'a, T, Self>", ""},
    {"EmptyUseBound", "use<>", ""},
    {"Several", "Clone + Send + 'a + ?Sized + for<'b> Fn(&'b u8)", ""},
    {"TrailingPlus", "Clone +", ""},
    {"TrailingPlusBeforeComma", "Clone +, U", ", U"},
    {"StopsAtComma", "A + B, C: D", ", C: D"},
    {"StopsAtEquals", "Clone = u8", "= u8"},
    {"StopsAtBody", "Copy { }", "{ }"},
    {"GlobalPath", "::core::fmt::Debug", ""},
};

class BoundsTest : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(BoundsTest, ReadsUpToWhatFollows) {
  const BoundsCase& c = GetParam();
  Fixture fx(c.source);
  Cursor in(fx.ctx(), fx.tokens());
  // A successful skip returns no value, so what was read can be judged only by where the cursor
  // ends up.
  Result<void> bounds = skip_bounds(in, BoundCount::AtLeastOne);
  ASSERT_TRUE(bounds) << bounds.error().text() << " at `" << fx.text_of(bounds.error().start())
                      << "`";
  EXPECT_TRUE(same_tokens(fx.ctx(), in.rest(), c.rest));
}

INSTANTIATE_TEST_SUITE_P(Bounds, BoundsTest, ::testing::ValuesIn(kBounds),
                         [](const auto& info) { return std::string(info.param.name); });

// The same start, a comma, is an error under AtLeastOne (the row None below). Here it must succeed
// without moving the cursor.
TEST(Bounds, NoneAreReadWhenAllowed) {
  Fixture fx(", T");
  Cursor in(fx.ctx(), fx.tokens());
  EXPECT_TRUE(skip_bounds(in, BoundCount::MaybeNone));
  EXPECT_EQ(in.position(), 0u);
}

// None and End both lack a bound, but End has no token to blame, so its message gains the
// "unexpected end of input" prefix and its position is the call site. A lifetime is reported at
// its `'` alone, because the quote is a token apart from the name.
constexpr ErrorCase kErrors[] = {
    {"None", ",", "expected one of: lifetime, `?`, `for`, `(`, `use`, path", ","},
    {"End", "", "unexpected end of input, expected one of: lifetime, `?`, `for`, `(`, `use`, path",
     "<call site>"},
    {"MaybeWithoutPath", "?'a", "expected identifier", "'"},
    {"ParenthesizedLifetime", "('a)", "expected a type", "'"},
    {"ParenthesizedTwo", "(A + B)", "unexpected token", "+"},
    {"UseWithoutAngle", "use", "unexpected end of input, expected `<`", "<call site>"},
    {"UseWithType", "use<&u8>", "expected identifier", "&"},
};

class BoundsErrorTest : public ErrorCaseTest {};

// Uses AtLeastOne because with MaybeNone an absent list is no error, and the first row would not
// fail.
TEST_P(BoundsErrorTest, ReportsMessageAtToken) {
  expect_error([](Fixture& fx) {
    Cursor in(fx.ctx(), fx.tokens());
    return skip_bounds(in, BoundCount::AtLeastOne);
  });
}

INSTANTIATE_TEST_SUITE_P(Bounds, BoundsErrorTest, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// The `+` after `'b` is consumed even though no lifetime follows it, so exactly `T` is left, not
// `+ T`.
TEST(LifetimeBounds, StopAtAnythingElse) {
  Fixture fx("'a + 'b + T");
  Cursor in(fx.ctx(), fx.tokens());
  eat_lifetime_bounds(in);
  EXPECT_TRUE(same_tokens(fx.ctx(), in.rest(), "T"));
}

}  // namespace
}  // namespace quarn::syntax
