// The tool's own layout: what it prints for a table of token sequences (no group found in
// the source, so every group is laid out by the rules), and that the printed text lexes
// back to the same trees, so the layout never changes what the code says.
#include "layout.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "lex/lexer.h"
#include "source_file.h"
#include "source_groups.h"
#include "span_table.h"
#include "support/print.h"
#include "support/text_io.h"

namespace quarn::tool {
namespace {

// Puts each table row through two checks: the laid out text must equal the expected text character
// for character, and lexing that text must give the trees that lexing the source gave.
// lay_out_source does the lexing and printing for both checks, and same_code is the comparison
// behind the second, level by level. The second check does not look at the expected text, so a
// wrong expectation and a layout that changes the code show up as different failures. A test
// outside the table covers the indentation argument.
struct LayoutCase {
  std::string_view name;
  std::string_view source;
  std::string_view laid_out;
};

constexpr LayoutCase kLayoutCases[] = {
    {"EntryWrapper",
     "fn main() { let body = async { work().await; }; #[allow(clippy::needless_return)] { "
     "return quarn::runtime::Builder::new_multi_thread().enable_all().build()"
     ".expect(\"Failed building the Runtime\").block_on(body); } }",
     "fn main() {\n"
     "    let body = async {\n"
     "        work().await;\n"
     "    };\n"
     "    #[allow(clippy::needless_return)]\n"
     "    {\n"
     "        return quarn::runtime::Builder::new_multi_thread().enable_all().build()"
     ".expect(\"Failed building the Runtime\").block_on(body);\n"
     "    }\n"
     "}"},
    {"PinnedBodyType",
     "let body: ::core::pin::Pin<&mut dyn ::core::future::Future<Output = Result<(), E>>> = "
     "body;",
     "let body: ::core::pin::Pin<&mut dyn ::core::future::Future<Output = Result<(), E>>> = "
     "body;"},
    {"PrefixAndInfixOperators", "let x = -a * b - -c && !d || &&e;",
     "let x = -a * b - -c && !d || &&e;"},
    {"PunctuationKeptApart", "a & &b; x = y < -1; c = d..=e; f = g / /* c */ h;",
     "a & &b;\nx = y < -1;\nc = d..=e;\nf = g / h;"},
    {"GenericsAndLifetimes",
     "fn f<'a, T: Into<Vec<u8>>>(x: &'a T) -> Option<&'a [u8]> where T: 'static { None }",
     "fn f<'a, T: Into<Vec<u8>>>(x: &'a T) -> Option<&'a [u8]> where T: 'static { None }"},
    {"PathsCallsAndClosures",
     "let n = Vec::<u8>::new().iter().map(|x| x + 1).filter(move || true).collect::<Vec<_>>()?"
     ".len();",
     "let n = Vec::<u8>::new().iter().map(|x| x + 1).filter(move || true).collect::<Vec<_>>()?"
     ".len();"},
    {"AttributesAndArms",
     "fn f(x: u8) -> u8 { #[allow(unused)] let y = match x { 0 => 1, _ => { 2 } }; y }",
     "fn f(x: u8) -> u8 {\n"
     "    #[allow(unused)]\n"
     "    let y = match x {\n"
     "        0 => 1,\n"
     "        _ => { 2 }\n"
     "    };\n"
     "    y\n"
     "}"},
    {"BlocksThenStatements", "fn f() { if a { b(); } else { c(); } d(); loop { break; } }",
     "fn f() {\n"
     "    if a {\n"
     "        b();\n"
     "    } else {\n"
     "        c();\n"
     "    }\n"
     "    d();\n"
     "    loop {\n"
     "        break;\n"
     "    }\n"
     "}"},
    {"MacrosAndRawNames", "pub(crate) fn r#type() { println!(\"{}\", r#type); m! { a b }; }",
     "pub(crate) fn r#type() {\n"
     "    println!(\"{}\", r#type);\n"
     "    m! { a b };\n"
     "}"},
    {"CompileErrorAfterItem", "fn f() {} ::core::compile_error! { \"message\" }",
     "fn f() {}\n::core::compile_error! { \"message\" }"},
    {"DocCommentsAsWritten", "/// Outer.\n/** Block. */ fn f() { //! Inner.\n}",
     "/// Outer.\n/** Block. */\nfn f() {\n    //! Inner.\n}"},
    {"InnerAttribute", "mod m { #![allow(x)] impl<T> S<T> { fn g(&mut self) {} } }",
     "mod m {\n"
     "    #![allow(x)]\n"
     "    impl<T> S<T> {\n"
     "        fn g(&mut self) {}\n"
     "    }\n"
     "}"},
};

// Laid out as the tool lays out an expansion, with no source group to print as written.
std::string lay_out_source(std::string_view source) {
  // The file, the context and the span table are locals that lay_out reads through, so the result
  // is handed back as a string of its own.
  const SourceFile file("case.rs", std::string(source));
  Context ctx;
  SpanTable spans;
  Result<TokenStream> trees = lex(ctx, file.text(), spans);
  if (!trees) {
    // ADD_FAILURE and not an ASSERT macro: those return without a value and do not compile in a
    // function that returns a string.
    ADD_FAILURE() << "the case does not lex: " << trees.error().text();
    return {};
  }
  const SourceGroups none(ctx, TokenStream{}, 0);
  return lay_out(ctx, *trees, LayoutSource{file, spans, none}, "");
}

// Punctuation pairs inside one token (`..=` holds `..` and `.=`) or opening a comment: the
// spacing between them is part of what the code says.
bool spacing_matters(char first, char second) {
  // The longer operators need no entries, as their neighbouring pairs are here: `<<=` is covered
  // by `<<` and `<=`. The length must match the list, because a larger one would leave empty views
  // at the end, and the loop reads two characters of each.
  constexpr std::array<std::string_view, 24> kJoined{
      "+=", "-=", "*=", "/=", "%=", "^=", "&=", "|=", "<<", ">>", "<=", ">=",
      "==", "!=", "&&", "||", "..", ".=", "::", "->", "=>", "<-", "//", "/*"};
  for (const std::string_view pair : kJoined) {
    if (pair[0] == first && pair[1] == second) return true;
  }
  return false;
}

// The trees of `a` and `b` in pre-order agree in kind, text and delimiter, and in spacing
// wherever it matters.
::testing::AssertionResult same_code(Context& ctx_a, const TokenStream& a, Context& ctx_b,
                                     const TokenStream& b) {
  // Levels still to compare, paired by position. A group's contents wait here instead of in a
  // recursive call, so deep nesting costs heap and not call stack.
  std::vector<std::pair<const TokenStream*, const TokenStream*>> pending{{&a, &b}};
  while (!pending.empty()) {
    // A copy of the pair, not a reference, since pop_back destroys the element on the next line.
    const auto [left, right] = pending.back();
    pending.pop_back();
    // Equal sizes are settled first, because the loop below uses one index for both levels.
    if (left->size() != right->size()) {
      return ::testing::AssertionFailure() << "a level of " << left->size() << " trees became "
                                           << right->size() << ": " << print_tokens(ctx_b, *right);
    }
    for (size_t index = 0; index < left->size(); ++index) {
      const TokenTree& x = (*left)[index];
      const TokenTree& y = (*right)[index];
      // The raw mark is compared beside the text, so `r#type` turned into `type` counts as a
      // change. Delimiters are read only once the kinds agree and x is a group, so y is one too.
      if (x.kind != y.kind || x.text != y.text || x.raw() != y.raw() ||
          (x.is_group() && x.delimiter() != y.delimiter())) {
        return ::testing::AssertionFailure() << "`" << print_tokens(ctx_a, {x}) << "` became `"
                                             << print_tokens(ctx_b, {y}) << "`";
      }
      // Only the left level's next tree is looked at. Should the right one differ there, the next
      // round of the loop reports it.
      const bool before_punct = index + 1 < left->size() && (*left)[index + 1].is_punct();
      // In `y < -1` the pair `<-` is listed, so printing `<-1` would make `<` joint and fail here.
      // For an unlisted pair such as `=-` either spacing passes.
      if (x.is_punct() && before_punct && spacing_matters(x.text[0], (*left)[index + 1].text[0]) &&
          x.spacing() != y.spacing()) {
        return ::testing::AssertionFailure()
               << "the spacing after `" << x.text << "` changed in " << print_tokens(ctx_b, *right);
      }
      // Each side's contents come from the context its own trees were made in; the two must not be
      // swapped.
      if (x.is_group()) pending.emplace_back(&ctx_a.contents(x), &ctx_b.contents(y));
    }
  }
  return ::testing::AssertionSuccess();
}

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, PrintsReadably) {
  // If the case does not lex, lay_out_source returns an empty text, and this comparison fails as
  // well.
  EXPECT_EQ(lay_out_source(GetParam().source), GetParam().laid_out);
}

TEST_P(LayoutTest, LexesBackToTheSameCode) {
  const std::string laid_out = lay_out_source(GetParam().source);
  Context ctx_source;
  Context ctx_laid_out;
  // same_code compares no spans, so one span maker can serve both lexers.
  SingleSpan spans(kCallSite);
  Result<TokenStream> source = lex(ctx_source, GetParam().source, spans);
  Result<TokenStream> again = lex(ctx_laid_out, laid_out, spans);
  // Both results must hold trees before they are dereferenced below; the laid out text is printed
  // to show what failed to lex.
  ASSERT_TRUE(source && again) << laid_out;
  EXPECT_TRUE(same_code(ctx_source, *source, ctx_laid_out, *again)) << laid_out;
}

// The generator names each test after its row, so a failure shows the row's name and not its
// index.
INSTANTIATE_TEST_SUITE_P(Layout, LayoutTest, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutIndent, ContinuesTheItemsIndentation) {
  EXPECT_EQ(lay_out_source("fn f() { a; }"), "fn f() {\n    a;\n}");
  const SourceFile file("case.rs", "fn f() { a; }");
  Context ctx;
  SpanTable spans;
  Result<TokenStream> trees = lex(ctx, file.text(), spans);
  ASSERT_TRUE(trees);
  const SourceGroups none(ctx, TokenStream{}, 0);
  // The last argument goes in front of each line but the first, and the layout's own four spaces
  // follow it: `a;` gets a tab and four spaces, the closing brace just the tab.
  EXPECT_EQ(lay_out(ctx, *trees, LayoutSource{file, spans, none}, "\t"), "fn f() {\n\t    a;\n\t}");
}

}  // namespace
}  // namespace quarn::tool
