// The text form of token trees.
#include "support/print.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fixture.h"

namespace quarn {
namespace {

struct PrintCase {
  std::string_view name;
  std::string_view source;
  std::string_view printed;
};

// NOLINTNEXTLINE(readability-identifier-naming): gtest finds a parameter printer by this name.
void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.source; }

// Trees are parted by one space, but nothing follows a joint punctuation mark. In `..=` the first
// two marks are joint and the third is alone, so the three stay together and a space comes after.
// A doc comment is lexed into `#` and a bracket group, hence the attribute form.
constexpr PrintCase kLexed[] = {
    {"SpacesBetweenTrees", "let x = 1;", "let x = 1 ;"},
    {"NoSpaceAfterJoint", "a::b => c..=d", "a :: b => c ..= d"},
    {"Groups", "f(a, [b]) {}", "f (a , [b]) {}"},
    {"RawIdentAndLifetime", "r#type 'a", "r#type 'a"},
    {"LiteralsAsWritten", R"("a\"b" r#"x"# 1u8 b'c')", R"("a\"b" r#"x"# 1u8 b'c')"},
    {"DocComment", "/// hi\n", R"(# [doc = " hi"])"},
    {"Empty", "", ""},
};

class PrintLexedTest : public ::testing::TestWithParam<PrintCase> {};

TEST_P(PrintLexedTest, PrintsReadableText) {
  Fixture fx(GetParam().source);
  EXPECT_EQ(fx.print(fx.tokens()), GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P(Print, PrintLexedTest, ::testing::ValuesIn(kLexed),
                         [](const auto& info) { return std::string(info.param.name); });

// The string is given as its value and gains its quotes and escapes in print, where the single
// quote needs none. The integer gains its `usize` suffix, and the source literal is printed as
// given.
TEST(PrintTest, MadeLiteralsPrintAsTheHostWouldWriteThem) {
  Context ctx;
  const TokenStream trees{ctx.string_literal("it's \"x\"\n\\", kCallSite),
                          ctx.usize_literal(42, kCallSite),
                          Context::source_literal("1.5f32", kCallSite)};
  EXPECT_EQ(print_tokens(ctx, trees), R"("it's \"x\"\n\\" 42usize 1.5f32)");
}

// A group without delimiters adds no marks of its own, and an empty one must not leave a second
// space between its neighbours.
TEST(PrintTest, InvisibleGroupsShowTheirContents) {
  Context ctx;
  const TokenTree inner = ctx.make_group(
      Delimiter::None,
      {Context::ident("x", kCallSite), Context::punct('+', Spacing::Alone, kCallSite)}, kCallSite);
  const TokenTree empty = ctx.make_group(Delimiter::None, {}, kCallSite);
  const TokenStream trees{Context::ident("a", kCallSite), inner, empty,
                          Context::ident("b", kCallSite)};
  EXPECT_EQ(print_tokens(ctx, trees), "a x + b");
  EXPECT_EQ(print_tokens(ctx, {inner}), "x +");
}

// Nested groups print without inner spaces, so the output must equal the source exactly.
TEST(PrintTest, DeepNestingPrintsWithoutRecursion) {
  constexpr size_t kDepth = 100000;
  const std::string source = std::string(kDepth, '(') + std::string(kDepth, ')');
  Fixture fx(source);
  EXPECT_EQ(fx.print(fx.tokens()), source);
}

}  // namespace
}  // namespace quarn
