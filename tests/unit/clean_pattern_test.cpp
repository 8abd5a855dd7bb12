// Pattern cleaning: binding modes removed, patterns left alone, input given back unread.
#include "select/clean_pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/fixture.h"

namespace quarn::select {
namespace {

// A pattern and the same pattern as it must print once its binding modes are gone.
struct CleanCase {
  std::string_view name;
  std::string_view source;
  std::string_view cleaned;
};

// Parentheses around a single pattern are not entered, even inside a tuple: `((ref a), ref b)`
// loses only the second `ref`. A tuple is entered, so `(ref item,)` becomes `(item,)`. The `mut`
// of a reference goes as well: `&mut (ref first, second)` becomes `&(first, second)`.
constexpr CleanCase kCleaned[] = {
    {"Ref", "ref x", "x"},
    {"Mut", "mut x", "x"},
    {"RefMut", "ref mut x", "x"},
    {"TupleStruct", "Some(ref mut v)", "Some(v)"},
    {"TupleInTupleStruct", "Ok((ref a, mut b))", "Ok((a, b))"},
    {"MutReference", "&mut (ref first, second)", "&(first, second)"},
    {"ReferenceToRef", "&ref x", "&x"},
    {"DoubleMutReference", "&&mut ref mut x", "&&x"},
    {"Struct", "Config { ref port, name: mut alias, .. }", "Config { port, name: alias, .. }"},
    {"StructByIndex", "S { 0: ref a, 1: mut b, }", "S { 0: a, 1: b, }"},
    {"StructFieldAttribute", "S { #[cfg(x)] ref a }", "S { #[cfg(x)] a }"},
    {"Slice", "[ref first, .., mut last]", "[first, .., last]"},
    {"Subpattern", "ref x @ Some(ref y)", "x @ Some(y)"},
    {"NestedAlternatives", "Some(Ok(ref v) | Err(ref v))", "Some(Ok(v) | Err(v))"},
    {"OneTuple", "(ref item,)", "(item,)"},
    {"ParenthesisedInsideTuple", "((ref a), ref b)", "((ref a), b)"},
    {"RawName", "ref mut r#type", "r#type"},
};

class CleanTest : public ::testing::TestWithParam<CleanCase> {};

// Every leaf that remains carries the span of the token it was read from; every group the
// span of the group it was read from.
void expect_spans_kept(Fixture& fx, const TokenStream& trees) {
  for (const TokenTree& tree : trees) {
    const std::string_view source = fx.text_of(tree.span);
    if (tree.is_group()) {
      // The text under a group's span cannot be compared with its contents, since cleaning removes
      // tokens from inside: the group in `Some(ref mut v)` still covers `(ref mut v)` but holds
      // only `v`. So the group needs a span other than the call site, and its contents are checked
      // one by one.
      EXPECT_NE(tree.span, kCallSite);
      expect_spans_kept(fx, fx.ctx().contents(tree));
    } else if (tree.is_ident() && tree.raw()) {
      // A raw identifier keeps its prefix out of `text`: for `r#type` the text is `type`, while
      // the span covers all of `r#type`.
      EXPECT_EQ(source, "r#" + std::string(tree.text));
    } else {
      EXPECT_EQ(source, tree.text);
    }
  }
}

TEST_P(CleanTest, RemovesBindingModesAndKeepsTheOtherTokens) {
  const CleanCase& c = GetParam();
  Fixture fx(c.source);
  Expansion out = clean_pattern_macro(fx.ctx(), fx.tokens());
  ASSERT_FALSE(out.panicked());
  EXPECT_TRUE(same_tokens(fx.ctx(), out.tokens, c.cleaned));
  expect_spans_kept(fx, out.tokens);
}

// Shared by the three instantiations below. GoogleTest puts the result into the test's name, so
// row names must be unique within a table and made of letters and digits.
auto case_name = [](const auto& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(Select, CleanTest, ::testing::ValuesIn(kCleaned), case_name);

// Has no expected output, because the source itself is what must come back.
struct InputCase {
  std::string_view name;
  std::string_view source;
};

// Read as one pattern, with nothing to remove where the cleaner looks.
constexpr InputCase kLeftAlone[] = {
    {"Parenthesised", "(ref item)"},
    {"Box", "box ref x"},
    {"Wildcard", "_"},
    {"Name", "None"},
    {"Range", "0..=MAX"},
    {"Path", "Flavor::Current"},
    {"QualifiedPath", "<T as Tr>::C"},
    {"Literal", "-1"},
    {"Macro", "m!(ref x)"},
    {"ConstBlock", "const { N }"},
    {"Reference", "&(a, [b, ..])"},
};

// Not one pattern: given back as received.
constexpr InputCase kUnread[] = {
    {"TopLevelAlternatives", "Ok(ref v) | Err(ref v)"},
    {"LeadingBar", "| ref v"},
    {"TrailingComma", "Some(ref x),"},
    {"TypeAscription", "mut x: u8"},
    {"Empty", ""},
    {"TwoPatterns", "ref a ref b"},
    {"NotAPattern", "fn f() {}"},
    {"BrokenInside", "Some(ref 1)"},
};

class UnchangedTest : public ::testing::TestWithParam<InputCase> {};

TEST_P(UnchangedTest, GivesTheTreesBackWithTheirSpans) {
  const InputCase& c = GetParam();
  Fixture fx(c.source);
  Expansion out = clean_pattern_macro(fx.ctx(), fx.tokens());
  ASSERT_FALSE(out.panicked());
  EXPECT_TRUE(same_tokens(fx.ctx(), out.tokens, c.source));
  // The token check above would also accept trees printed anew with other spans; this one would
  // not.
  EXPECT_EQ(fx.span_texts_deep(out.tokens), fx.span_texts_deep(fx.tokens()));
}

// Both tables run through one test, since the caller sees the same result whether the pattern was
// read and had nothing to remove or was not read at all. The prefix tells them apart in the
// output.
INSTANTIATE_TEST_SUITE_P(LeftAlone, UnchangedTest, ::testing::ValuesIn(kLeftAlone), case_name);
INSTANTIATE_TEST_SUITE_P(Unread, UnchangedTest, ::testing::ValuesIn(kUnread), case_name);

// Stricter than the table test: equal handles and contents indexes mean that the groups are the
// very ones received, not copies with the same text.
TEST(CleanPattern, UnreadInputIsReturnedAsTheSameTrees) {
  Fixture fx("Ok(ref v) | Err(ref v)");
  Expansion out = clean_pattern_macro(fx.ctx(), fx.tokens());
  // Must hold before the loop indexes both streams by the same `i`.
  ASSERT_EQ(out.tokens.size(), fx.tokens().size());
  for (size_t i = 0; i < out.tokens.size(); ++i) {
    EXPECT_EQ(out.tokens[i].handle, fx.tokens()[i].handle);
    EXPECT_EQ(out.tokens[i].contents_index, fx.tokens()[i].contents_index);
  }
}

// Wraps trees in a group without visible delimiters, whose call-site span marks it as not coming
// from the source.
TokenTree invisible(Context& ctx, TokenStream trees) {
  return ctx.make_group(Delimiter::None, std::move(trees), kCallSite);
}

TEST(CleanPattern, APatternInAnInvisibleGroupIsCleanedAndPrintedWithoutIt) {
  Fixture fx("Some(ref mut v)");
  TokenStream input{invisible(fx.ctx(), fx.tokens())};
  Expansion out = clean_pattern_macro(fx.ctx(), input);
  EXPECT_TRUE(same_tokens(fx.ctx(), out.tokens, "Some(v)"));
  // The wrapper has the call-site span, so this would also fail if the wrapper were still in the
  // output.
  expect_spans_kept(fx, out.tokens);
}

// Alternatives are not one pattern at the top level, and the group does not change that. The input
// comes back as one tree, wrapper included, with each `ref` in place.
TEST(CleanPattern, AlternativesInAnInvisibleGroupAreGivenBackInIt) {
  Fixture fx("Ok(ref v) | Err(ref v)");
  TokenStream input{invisible(fx.ctx(), fx.tokens())};
  Expansion out = clean_pattern_macro(fx.ctx(), input);
  ASSERT_EQ(out.tokens.size(), 1u);
  EXPECT_TRUE(out.tokens.front().is_group(Delimiter::None));
  EXPECT_TRUE(
      same_tokens(fx.ctx(), fx.ctx().contents(out.tokens.front()), "Ok(ref v) | Err(ref v)"));
}

// Without the invisible group the alternatives need real parentheses: `&a | a` would read as `&a`
// or `a`, not as a reference to either.
TEST(CleanPattern, GroupedAlternativesAfterAReferenceAreCleanedInParentheses) {
  Fixture fx("ref a | mut a");
  TokenStream input = fx.lex_more("&mut");
  input.push_back(invisible(fx.ctx(), fx.tokens()));
  Expansion out = clean_pattern_macro(fx.ctx(), input);
  EXPECT_TRUE(same_tokens(fx.ctx(), out.tokens, "&(a | a)"));
}

TEST(CleanPattern, CleaningInPlaceLeavesNoTokenOfTheMarkers) {
  Fixture fx("(ref a, &mut b)");
  Result<syntax::Pat> pat = syntax::parse_single_pattern(fx.ctx(), fx.tokens());
  ASSERT_TRUE(pat);
  clean_pattern(*pat);
  ASSERT_EQ(pat->kind, syntax::PatKind::Tuple);
  const syntax::Pat& first = pat->pats[0];
  ASSERT_EQ(first.kind, syntax::PatKind::Ident);
  // The markers must be gone from the pattern itself, not just left out when it is printed.
  EXPECT_FALSE(first.ref_kw);
  EXPECT_FALSE(first.mut_kw);
  ASSERT_EQ(pat->pats[1].kind, syntax::PatKind::Reference);
  EXPECT_FALSE(pat->pats[1].mut_kw);
  // Cleaning a second time must change nothing: the print below is still `(a, &b)`.
  clean_pattern(*pat);
  TokenStream out;
  pat->print(fx.ctx(), out);
  EXPECT_TRUE(same_tokens(fx.ctx(), out, "(a, &b)"));
}

}  // namespace
}  // namespace quarn::select
