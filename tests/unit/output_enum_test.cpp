// The Out enum and Mask alias declared for a select's branches.
#include "select/output_enum.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/fixture.h"

namespace quarn::select {
namespace {

// The expected output for `branches` branches, as source text. Puncts stand apart, since
// every generated punct is alone (`< >`, not `<>`).
std::string expected_source(size_t branches, std::string_view mask) {
  // For two branches generics becomes ` _0 , _1` and variants becomes `_0 ( _0 ) , _1 ( _1 ) , `.
  // For none both stay empty, which leaves `Out < >` with `Disabled ,` as the enum's only variant.
  std::string generics;
  std::string variants;
  for (size_t i = 0; i < branches; ++i) {
    const std::string name = "_" + std::to_string(i);
    // Separators go between generics only, whereas each variant ends in its own comma because
    // `Disabled` follows.
    generics += i > 0 ? " , " : " ";
    generics += name;
    variants += name;
    variants += " ( ";
    variants += name;
    variants += " ) , ";
  }
  return "pub ( super ) enum Out <" + generics + " > { " + variants +
         "Disabled , } pub ( super ) type Mask = " + std::string(mask) + " ;";
}

// `count` copies of `_` in parentheses.
std::string branch_group(size_t count) {
  // A count of 3 gives `( _ _ _ )` and a count of 0 gives `( )`, which is still a group and so
  // still valid input.
  std::string source = "(";
  for (size_t i = 0; i < count; ++i) source += " _";
  return source + " )";
}

// Checks each tree at each depth. A group carries three spans, its own and one for each delimiter,
// and all of them must be the call site. Leaves skip the last part, as they have no contents to
// descend into.
void expect_at_call_site(Context& ctx, const TokenStream& trees) {
  for (const TokenTree& tree : trees) {
    EXPECT_EQ(tree.span, kCallSite);
    if (!tree.is_group()) continue;
    EXPECT_EQ(tree.open, kCallSite);
    EXPECT_EQ(tree.close, kCallSite);
    expect_at_call_site(ctx, ctx.contents(tree));
  }
}

// A number of branches and the mask type expected for it.
struct OutputCase {
  std::string_view name;
  size_t branches;
  std::string_view mask;
};

// The rows sit on both sides of each width limit: 8 branches still fit a u8 and 9 need a u16, and
// the same happens at 16 and 32. `Disabled` takes no bit, or 8 branches would already need the
// wider type. No branches at all still gives a u8.
constexpr OutputCase kOutputs[] = {
    {"NoBranches", 0, "u8"},
    {"OneBranch", 1, "u8"},
    {"ThreeBranches", 3, "u8"},
    {"EightBranches", 8, "u8"},
    {"NineBranches", 9, "u16"},
    {"SixteenBranches", 16, "u16"},
    {"SeventeenBranches", 17, "u32"},
    {"ThirtyTwoBranches", 32, "u32"},
    {"ThirtyThreeBranches", 33, "u64"},
    {"SixtyFourBranches", 64, "u64"},
};

class OutputTest : public ::testing::TestWithParam<OutputCase> {};

// The panic check comes first and ends the test, so that a refusal is reported by its message and
// not as a token mismatch.
TEST_P(OutputTest, DeclaresEveryVariantAndTheNarrowestMaskAtTheCallSite) {
  const OutputCase& c = GetParam();
  Fixture fx(branch_group(c.branches));
  Expansion out = declare_output_enum(fx.ctx(), fx.tokens());
  ASSERT_FALSE(out.panicked()) << out.panic;
  EXPECT_TRUE(same_tokens(fx.ctx(), out.tokens, expected_source(c.branches, c.mask)));
  expect_at_call_site(fx.ctx(), out.tokens);
}

INSTANTIATE_TEST_SUITE_P(Select, OutputTest, ::testing::ValuesIn(kOutputs),
                         [](const auto& info) { return std::string(info.param.name); });

// Spells the output in ordinary layout, as a check on the text built by expected_source. This
// works because no two puncts touch here, so nothing in it reads as joined.
TEST(OutputEnum, ThreeBranchesReadAsWritten) {
  Fixture fx("(_ _ _)");
  Expansion out = declare_output_enum(fx.ctx(), fx.tokens());
  EXPECT_TRUE(same_tokens(fx.ctx(), out.tokens,
                          "pub(super) enum Out<_0, _1, _2> { _0(_0), _1(_1), _2(_2), Disabled, } "
                          "pub(super) type Mask = u8;"));
}

// The number of branch variants in an output: the trees of the enum's braces, less
// `Disabled ,`, three per variant.
size_t variant_count(Context& ctx, const TokenStream& out) {
  // Takes the first braces at the top level, which passes over the parentheses of `pub ( super )`.
  // Three branches give 3 * 3 + 2 = 11 trees, and (11 - 2) / 3 is 3 again.
  for (const TokenTree& tree : out) {
    if (tree.is_group(Delimiter::Brace)) return (ctx.contents(tree).size() - 2) / 3;
  }
  // Records a failure and returns, since a function with a result cannot use the ASSERT macros.
  ADD_FAILURE() << "no enum body in the output";
  return 0;
}

struct CountCase {
  std::string_view name;
  std::string_view source;
  size_t branches;
};

// A branch is one tree, whatever its kind. In `{1, (x y z)}` the literal, the comma and the inner
// group make three, and the names inside that group add nothing. Trees after the first group do
// not count either.
constexpr CountCase kCounts[] = {
    {"Underscores", "(_ _ _)", 3},
    {"BracketsOfNames", "[first second third]", 3},
    {"BracesOfLiteralPunctAndGroup", "{1, (x y z)}", 3},
    {"NestedGroupsOnceEach", "((a b) [c d e] {})", 3},
    {"AnyTrees", "(a 'b' + 2.5)", 4},
    {"TokensAfterTheGroupIgnored", "(_ _) more tokens (_ _ _)", 2},
    {"EmptyBraces", "{}", 0},
};

class CountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountTest, CountsTheTopLevelTreesOfTheFirstGroup) {
  const CountCase& c = GetParam();
  Fixture fx(c.source);
  Expansion out = declare_output_enum(fx.ctx(), fx.tokens());
  ASSERT_FALSE(out.panicked()) << out.panic;
  EXPECT_EQ(variant_count(fx.ctx(), out.tokens), c.branches);
}

INSTANTIATE_TEST_SUITE_P(Select, CountTest, ::testing::ValuesIn(kCounts),
                         [](const auto& info) { return std::string(info.param.name); });

// An invisible group is a group like the others here: it is not looked through, and its two
// identifiers are the branches.
TEST(OutputEnum, AcceptsAnInvisibleGroup) {
  Fixture fx("a b");
  TokenStream input{fx.ctx().make_group(Delimiter::None, fx.tokens(), kCallSite)};
  Expansion out = declare_output_enum(fx.ctx(), input);
  ASSERT_FALSE(out.panicked()) << out.panic;
  EXPECT_EQ(variant_count(fx.ctx(), out.tokens), 2u);
}

// A group whose contents cannot be had: reading it is an internal error.
TokenTree unreadable_group() {
  // Filled in by hand and not through make_group, so no context holds any contents for it.
  TokenTree group;
  group.kind = TokenKind::Group;
  group.set_delimiter(Delimiter::Parenthesis);
  return group;
}

// Puts such groups both inside the first group and after it. Counting the branches needs only the
// number of trees, so the expansion must succeed without reading any of them.
TEST(OutputEnum, NeverEntersTheBranchTrees) {
  Context ctx;
  TokenStream branches{unreadable_group(), unreadable_group()};
  TokenStream input{ctx.make_group(Delimiter::Parenthesis, branches, kCallSite),
                    unreadable_group()};
  Expansion out = declare_output_enum(ctx, input);
  ASSERT_FALSE(out.panicked()) << out.panic;
  EXPECT_EQ(variant_count(ctx, out.tokens), 2u);
}

struct PanicCase {
  std::string_view name;
  std::string_view source;
};

// Two of the rows do contain a group, but not as the first tree. The input is judged by its first
// tree and not searched for a group.
constexpr PanicCase kPanics[] = {
    {"EmptyInput", ""},
    {"IdentifierBeforeTheGroup", "branches (_ _)"},
    {"Literal", "3"},
    {"Punct", "+ (_)"},
};

class PanicTest : public ::testing::TestWithParam<PanicCase> {};

// A panic comes with no tokens at all, so a caller never gets half an expansion.
TEST_P(PanicTest, PanicsWhenTheInputDoesNotStartWithAGroup) {
  Fixture fx(GetParam().source);
  Expansion out = declare_output_enum(fx.ctx(), fx.tokens());
  EXPECT_EQ(out.panic, "unexpected macro input");
  EXPECT_TRUE(out.tokens.empty());
}

INSTANTIATE_TEST_SUITE_P(Select, PanicTest, ::testing::ValuesIn(kPanics),
                         [](const auto& info) { return std::string(info.param.name); });

// 65 is the first count that no longer fits the widest mask, u64. 1000 shows that the refusal
// holds far beyond the limit too.
TEST(OutputEnum, PanicsPastSixtyFourBranches) {
  for (size_t branches : {65, 1000}) {
    Fixture fx(branch_group(branches));
    Expansion out = declare_output_enum(fx.ctx(), fx.tokens());
    EXPECT_EQ(out.panic, "up to 64 branches supported") << branches;
    EXPECT_TRUE(out.tokens.empty()) << branches;
  }
}

}  // namespace
}  // namespace quarn::select
