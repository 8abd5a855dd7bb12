// The template builder: template tokens at the chosen span, interpolated trees as they are.
#include "token/quote.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixture.h"

namespace quarn {
namespace {

// One template text and the tokens it must give. `words` is also what PrintTo shows for a failing
// case.
struct WordsCase {
  std::string_view name;
  std::string_view words;
  std::string_view expected;  // as source text
};

// NOLINTNEXTLINE(readability-identifier-naming): gtest finds a parameter printer by this name.
void PrintTo(const WordsCase& c, std::ostream* os) { *os << c.words; }

// Spaces divide a template into words. The characters of one operator word join, so `->` is a
// joint `-` and a lone `>`, while `& &` gives two lone signs where `&&` would give a joint one
// first. Extra spaces add nothing, and an empty template gives an empty stream.
constexpr WordsCase kWords[] = {
    {"Idents", "pub fn main", "pub fn main"},
    {"UnderscoreIdent", "_ _x", "_ _x"},
    {"RawIdent", "r#type", "r#type"},
    {"PathSeparatorIsJointThenAlone", ":: quarn :: runtime", "::quarn::runtime"},
    {"OperatorWordIsJoint", "-> => ..=", "-> => ..="},
    {"SeparateWordsAreAlone", "& & ! ;", "& & ! ;"},
    {"ExtraSpaces", "  a   b  ", "a b"},
    {"Empty", "", ""},
};

class QuoteWordsTest : public ::testing::TestWithParam<WordsCase> {};

TEST_P(QuoteWordsTest, WritesTokensAtTheSpan) {
  const WordsCase& c = GetParam();
  Fixture fx("s");
  // The source is a single token, so its span reads back as `s`, a text none of the templates
  // contains. A token with any other span would show up in the loop below.
  const Span s = fx.span_of("s");
  const TokenStream out = Quote(fx.ctx(), s).text(c.words).finish();
  EXPECT_TRUE(same_tokens(fx.ctx(), out, c.expected));
  // For the empty template this loop has nothing to check, and the comparison above carries the
  // case.
  for (const std::string& text : fx.span_texts(out)) EXPECT_EQ(text, "s");
}

INSTANTIATE_TEST_SUITE_P(Quote, QuoteWordsTest, ::testing::ValuesIn(kWords),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QuoteTest, NestedGroupsTakeTheSpanWithTheirDelimiters) {
  Fixture fx("outer");
  const Span outer = fx.span_of("outer");
  const TokenStream out = Quote(fx.ctx(), outer)
                              .text("f")
                              .open(Delimiter::Parenthesis)
                              .text("a ,")
                              .open(Delimiter::Brace)
                              .text("b")
                              .close()
                              .close()
                              .text("c")
                              .finish();
  EXPECT_TRUE(same_tokens(fx.ctx(), out, "f(a, {b}) c"));
  // Reads the one span that covers a token or a whole group; the spans of the delimiters are
  // checked separately below.
  for (const std::string& text : fx.span_texts_deep(out)) EXPECT_EQ(text, "outer");
  // Tree 1 of `f(a, {b}) c` is the parenthesized group, and tree 2 within it, after `a` and the
  // comma, is the brace group.
  const TokenStream& parens = fx.ctx().contents(out[1]);
  for (const TokenTree* group : {&out[1], &parens[2]}) {
    EXPECT_EQ(group->open, outer);
    EXPECT_EQ(group->close, outer);
  }
}

TEST(QuoteTest, InterpolatedTreesKeepTheirSpansAndContents) {
  Fixture fx("x (y [z])");
  const TokenStream out = Quote(fx.ctx(), kCallSite)
                              .text("let")
                              .tree(fx.tokens()[0])
                              .text("=")
                              .stream(fx.tokens())
                              .text(";")
                              .finish();
  EXPECT_TRUE(same_tokens(fx.ctx(), out, "let x = x (y [z]);"));
  // The template's own tokens are at the call site, while both copies of `x` and the group still
  // point at the fixture's source.
  EXPECT_EQ(fx.span_texts(out), (std::vector<std::string>{"<call site>", "x", "<call site>", "x",
                                                          "(y [z])", "<call site>"}));
  // Tree 4 of the output is the fixture's tree 1. An equal index means that the contents are
  // shared in the context and not stored a second time.
  EXPECT_EQ(out[4].contents_index, fx.tokens()[1].contents_index);
  EXPECT_EQ(out[4].open, fx.tokens()[1].open);
}

TEST(QuoteTest, InvisibleGroupWrapsAnInterpolation) {
  Fixture fx("a + b");
  const TokenStream out = Quote(fx.ctx(), kCallSite)
                              .open(Delimiter::None)
                              .stream(fx.tokens())
                              .close()
                              .text("* c")
                              .finish();
  // The invisible group counts as one tree beside `*` and `c`. It keeps `a + b` together as a
  // single operand; without it `b * c` would bind first.
  ASSERT_EQ(out.size(), 3u);
  EXPECT_TRUE(out[0].is_group(Delimiter::None));
  EXPECT_TRUE(same_tokens(fx.ctx(), fx.ctx().contents(out[0]), "a + b"));
}

TEST(QuoteTest, DeepGroupsCloseWithoutRecursion) {
  constexpr size_t kDepth = 100000;
  Fixture fx("");
  // A named builder in place of a chain, as the number of calls comes from the loops.
  Quote quote(fx.ctx(), kCallSite);
  for (size_t i = 0; i < kDepth; ++i) quote.open(Delimiter::Bracket);
  for (size_t i = 0; i < kDepth; ++i) quote.close();
  const TokenStream out = quote.finish();
  // Printing goes through the same depth, so it must not recurse per level either.
  EXPECT_EQ(fx.print(out), std::string(kDepth, '[') + std::string(kDepth, ']'));
}

// Here `{callee}` without spaces is a hole, while a bracket standing as its own word opens or
// closes a group. That is why the spaces around `(`, `[`, `]` and `)` matter.
constexpr auto kCall = QUARN_TEMPLATE("{callee} ( {first} , [ {second} ] ) ; {again}");

TEST(QuoteTest, CompiledTemplateWritesGroupsAndFillsHolesInOrder) {
  Fixture fx("f a (b c)");
  const TokenStream& in = fx.tokens();
  // The input is `f`, `a` and `(b c)`, so this stream holds the last group alone.
  const TokenStream second(in.begin() + 2, in.end());
  // The template is written at the span of `a`, which fills no hole. In the span list below `a`
  // therefore marks a token of the template, and other texts come from a filling.
  const Span s = fx.span_of("a");
  const TokenStream out = Quote(fx.ctx(), s)
                              .text(kCall, {{"{callee}", in[0]},
                                            {"{first}", TokenStream{}},
                                            {"{second}", second},
                                            {"{again}", in[0]}})
                              .finish();
  // `{first}` was filled with an empty stream and leaves nothing before the comma. `in[0]` fills
  // two holes and appears twice.
  EXPECT_TRUE(same_tokens(fx.ctx(), out, "f(, [(b c)]); f"));
  // The template's own tokens and groups at the span, the holes' trees at theirs.
  EXPECT_EQ(fx.span_texts_deep(out),
            (std::vector<std::string>{"f", "a", "a", "a", "(b c)", "b", "c", "a", "f"}));
  // The list above shows a group's whole span but not those of its delimiters, so the parentheses
  // are checked here.
  EXPECT_EQ(out[1].open, s);
  EXPECT_EQ(out[1].close, s);
}

// A template that breaks its own rules is an internal error, which becomes a panic.
struct MisuseCase {
  std::string_view name;
  // A plain function pointer, which a lambda without captures converts to. It does the wrong step
  // and leaves finish() to the test.
  void (*misuse)(Quote& quote);
  // Compared as a whole, so a changed wording in the builder has to be changed here too.
  std::string_view failure;
};

const MisuseCase kMisuses[] = {
    {"CloseUnopened", [](Quote& quote) { quote.close(); },
     "a template closes a group it never opened"},
    {"LeftOpen", [](Quote& quote) { quote.open(Delimiter::Brace); },
     "a template leaves a group open"},
    {"DigitAsPunct", [](Quote& quote) { quote.text("1"); }, "not a punctuation character"},
    {"TemplateClosesAnotherDelimiter", [](Quote& quote) { quote.text("( ]"); },
     "a template closes a group it never opened"},
    {"TemplateClosesUnopened", [](Quote& quote) { quote.text("a )"); },
     "a template closes a group it never opened"},
    {"TemplateLeavesOpen", [](Quote& quote) { quote.text("{ a"); },
     "a template leaves a group open"},
    {"HoleNameNotLowerCase", [](Quote& quote) { quote.text("{Name}"); },
     "a template's hole is named by other characters than lower-case letters and `_`"},
    {"HoleNotGiven", [](Quote& quote) { quote.text("a {x}"); },
     "a template's holes are not given one filling each"},
    {"TooFewHolesGiven",
     [](Quote& quote) {
       // An empty stream is a valid filling, so what fails here is the count: three fillings for
       // the four holes of kCall.
       const TokenStream none;
       quote.text(kCall, {{"{callee}", none}, {"{first}", none}, {"{second}", none}});
     },
     "a template's holes are not given one filling each"},
};

TEST(QuoteTest, MisusedTemplateIsAnInternalError) {
  for (const MisuseCase& c : kMisuses) {
    // A new context per case, because a recorded failure would otherwise carry over and hide a
    // case that records none.
    Fixture fx("");
    Quote quote(fx.ctx(), kCallSite);
    c.misuse(quote);
    // Needed even though the result is not looked at: a group may rightly stay open until now, so
    // LeftOpen can fail no earlier than here.
    const TokenStream out = quote.finish();
    EXPECT_TRUE(fx.ctx().failed()) << c.name;
    // Running out of memory is told apart from an internal error, so a misuse must not be reported
    // as that.
    EXPECT_FALSE(fx.ctx().ran_out_of_memory()) << c.name;
    EXPECT_EQ(fx.ctx().failure(), c.failure) << c.name;
  }
}

}  // namespace
}  // namespace quarn
