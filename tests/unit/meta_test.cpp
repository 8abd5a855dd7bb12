// Meta items and the attribute argument list: the three forms, values taken as literals or
// read as expressions, the list's commas, every message with its span.
#include "syntax/meta.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/error_case.h"
#include "support/fixture.h"

namespace quarn::syntax {
namespace {

// `path`, `path(..)`, `path = lit`, `path = expr` for each item, joined by `, `.
std::string describe(const Vec<Meta>& list) {
  std::string text;
  for (const Meta& meta : list) {
    if (!text.empty()) text += ", ";
    // A leading `::` is a property of the path and not a segment, so it is added here before the
    // loop that puts separators between segments.
    if (meta.path.has_leading_colon()) text += "::";
    for (size_t i = 0; i < meta.path.segments.size(); ++i) {
      if (i > 0) text += "::";
      // The identifier's text leaves out a raw prefix: `r#type = 1` is described as `type = lit`.
      text += meta.path.segments[i].ident.text;
    }
    switch (meta.kind) {
      case MetaKind::Path:
        break;
      case MetaKind::List:
        // The delimiter is not told apart in the shape, so `e[f]` and `g { h }` also come out as
        // `(..)`. The printed trees are what would show a wrong one.
        text += "(..)";
        break;
      case MetaKind::NameValue:
        // literal() is non-null only when the value is one literal. `-1` is a punct followed by a
        // literal, so it counts as an expression.
        text += meta.value->literal() != nullptr ? " = lit" : " = expr";
        break;
    }
  }
  return text;
}

// A list's source and the text that describe must give for it. An empty shape stands for a list
// with no items.
struct ListCase {
  std::string_view name;
  std::string_view source;
  std::string_view shape;
};

// One comma may end the list without adding an item. Keywords such as `crate`, `self` and `super`
// are accepted as path parts, and a lone `unsafe` as a whole path. The last case holds trees that
// parse as nothing, which shows that a list item's contents are carried along without being read.
constexpr ListCase kLists[] = {
    {"Empty", "", ""},
    {"One", "flavor = \"current_thread\"", "flavor = lit"},
    {"TrailingComma", "flavor = \"current_thread\",", "flavor = lit"},
    {"Several", "flavor = \"multi_thread\", worker_threads = 4, start_paused = true",
     "flavor = lit, worker_threads = lit, start_paused = lit"},
    {"Forms", "a, b(c, d), e[f], g { h }, i = j", "a, b(..), e(..), g(..), i = expr"},
    {"CrateKey", "crate = \"quarn1\"", "crate = lit"},
    {"PathKeywords", "self, super::x, Self, crate::y", "self, super::x, Self, crate::y"},
    {"GlobalPath", "::core::prelude::v1::test", "::core::prelude::v1::test"},
    {"LoneUnsafe", "unsafe(no_mangle)", "unsafe(..)"},
    {"RawIdent", "r#type = 1", "type = lit"},
    {"LiteralThenComma", "a = 1, b", "a = lit, b"},
    {"ExpressionValue", "a = 1 + 2", "a = expr"},
    {"NegativeValue", "a = -1", "a = expr"},
    {"MacroValue", "doc = concat!(\"a\", \"b\")", "doc = expr"},
    {"PathValue", "flavor = current_thread", "flavor = expr"},
    {"ListContentsUnread", "a(1 + , fn ::)", "a(..)"},
};

class ListTest : public ::testing::TestWithParam<ListCase> {};

// Checks the shape first, then that printing the items gives back the input's trees in order.
TEST_P(ListTest, ReadsItemsAndPrintsTheTreesBack) {
  const ListCase& c = GetParam();
  Fixture fx(c.source);
  Result<Vec<Meta>> list = parse_meta_list(fx.ctx(), fx.tokens());
  // The list may be dereferenced only after this has passed. The message adds the text the error
  // points at, so a failing case can be understood from the log.
  ASSERT_TRUE(list) << list.error().text() << " at `" << fx.text_of(list.error().start()) << "`";
  EXPECT_EQ(describe(*list), c.shape);
  TokenStream out;
  // Items are printed one by one, and the commas between them belong to no item, so the output
  // lacks them.
  for (const Meta& meta : *list) meta.print(out);
  std::vector<std::string> expected;
  for (const std::string& text : fx.span_texts_deep(fx.tokens())) {
    // Commas are left out of both sides to make them comparable. The texts are collected from
    // inside groups as well, so the comma in `b(c, d)` is dropped here and again from the printed
    // trees below.
    if (text != ",") expected.push_back(text);
  }
  std::vector<std::string> printed;
  for (const std::string& text : fx.span_texts_deep(out)) {
    if (text != ",") printed.push_back(text);
  }
  EXPECT_EQ(printed, expected);
}

INSTANTIATE_TEST_SUITE_P(Meta, ListTest, ::testing::ValuesIn(kLists),
                         [](const auto& info) { return std::string(info.param.name); });

// Each row gives the message and then the text of the token it points at. When the input runs out
// at the top level there is no token to blame and the error sits at the call site. In `unsafe::a`
// the keyword is taken as a complete path, so the complaint is a missing comma at the first `:`,
// while `::unsafe` fails on the keyword itself.
constexpr ErrorCase kErrors[] = {
    {"LoneComma", ",", "expected identifier", ","},
    {"LeadingComma", ", a", "expected identifier", ","},
    {"TwoCommas", "a,, b", "expected identifier", ","},
    {"MissingComma", "flavor = \"current_thread\" worker_threads = 2", "expected `,`",
     "worker_threads"},
    {"PathThenIdent", "a b", "expected `,`", "b"},
    {"ListThenIdent", "a(b) c", "expected `,`", "c"},
    {"LiteralItem", "\"x\"", "expected identifier", "\"x\""},
    {"Keyword", "fn = 1", "expected identifier, found keyword `fn`", "fn"},
    {"KeywordAfterComma", "a, static", "expected identifier, found keyword `static`", "static"},
    {"UnsafeAfterColons", "::unsafe", "expected identifier, found keyword `unsafe`", "unsafe"},
    {"UnsafeThenPath", "unsafe::a", "expected `,`", ":"},
    {"TrailingColons", "a::", "unexpected end of input, expected path segment after `::`",
     "<call site>"},
    {"ColonsThenEquals", "a:: = 1", "expected path segment after `::`", "="},
    {"AttributeInValue", "a = #[x] 1", "unexpected attribute inside of attribute", "#"},
    {"NoValueAtEnd", "flavor = ", "unexpected end of input, expected an expression", "<call site>"},
    {"NoValueBeforeComma", "a = , b", "expected an expression", ","},
    {"ValueThenLiteral", "a = 1 2", "expected `,`", "2"},
};

class ListErrorTest : public ErrorCaseTest {};

// Only the parse call is given here. The shared base class runs it and compares the error with the
// row.
TEST_P(ListErrorTest, ReportsMessageAtToken) {
  expect_error([](Fixture& fx) { return parse_meta_list(fx.ctx(), fx.tokens()); });
}

INSTANTIATE_TEST_SUITE_P(Meta, ListErrorTest, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// `4usize` is a single token with its suffix, so the value's span covers the whole of it. The `=`
// token is kept too, with its own span.
TEST(Value, ALoneLiteralIsTheValueItself) {
  Fixture fx("worker_threads = 4usize");
  Result<Vec<Meta>> list = parse_meta_list(fx.ctx(), fx.tokens());
  ASSERT_TRUE(list);
  const Meta& meta = list->front();
  // Guards the two lines below, which read through the pointer.
  ASSERT_TRUE(meta.value->literal());
  EXPECT_EQ(meta.value->literal()->span, fx.span_of("4usize"));
  EXPECT_EQ(meta.eq->span, fx.span_of("="));
}

// `1x_y` is handed over past the lexer. Being the last tree is enough to make it a literal value,
// even though Lit knows no form for it.
TEST(Value, ALiteralOfNoKnownFormEndingTheInputIsStillTheValue) {
  Fixture fx("a =");
  TokenStream input = fx.tokens();
  input.push_back(Context::source_literal("1x_y", 5));
  Result<Vec<Meta>> list = parse_meta_list(fx.ctx(), input);
  ASSERT_TRUE(list) << list.error().text();
  ASSERT_TRUE(list->front().value->literal());
  EXPECT_EQ(list->front().value->literal()->span, 5u);
}

// literal() looks through the invisible group to the `"x"` inside, but tokens() still holds the
// group itself. That is why there is one tree, with the group's span 6 and not that of the string.
TEST(Value, ALiteralInAnInvisibleGroupIsTheValue) {
  Fixture fx("a =");
  TokenStream input = fx.tokens();
  input.push_back(fx.ctx().make_group(Delimiter::None, fx.lex_more("\"x\""), 6));
  Result<Vec<Meta>> list = parse_meta_list(fx.ctx(), input);
  ASSERT_TRUE(list) << list.error().text();
  const Expr& value = *list->front().value;
  ASSERT_TRUE(value.literal());
  EXPECT_EQ(value.literal()->text, "\"x\"");
  ASSERT_EQ(value.tokens().size(), 1u);
  EXPECT_EQ(value.tokens().front().span, 6u);
}

// The group holds the entire item, `=` and value included, so the reader has to enter it before
// looking for a path.
TEST(InvisibleGroup, AWholeMetaItemInsideIsRead) {
  Fixture fx("flavor = \"multi_thread\"");
  TokenStream input{fx.ctx().make_group(Delimiter::None, fx.tokens(), kCallSite)};
  Result<Vec<Meta>> list = parse_meta_list(fx.ctx(), input);
  ASSERT_TRUE(list) << list.error().text();
  EXPECT_EQ(describe(*list), "flavor = lit");
}

// Only the path is inside the group; the `=` and the value follow outside. The reader must leave
// the group after the last segment and carry on with the same item.
TEST(InvisibleGroup, APathInsideIsTheItemsPath) {
  Fixture fx("quarn::flavor");
  TokenStream input{fx.ctx().make_group(Delimiter::None, fx.tokens(), kCallSite)};
  const TokenStream rest = fx.lex_more("= 1");
  append(input, rest);
  Result<Vec<Meta>> list = parse_meta_list(fx.ctx(), input);
  ASSERT_TRUE(list) << list.error().text();
  EXPECT_EQ(describe(*list), "quarn::flavor = lit");
}

}  // namespace
}  // namespace quarn::syntax
