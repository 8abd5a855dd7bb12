// Attributes: outer and inner, the meta item inside, printing as read or as outer, the
// errors.
#include "syntax/attr.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/error_case.h"
#include "support/fixture.h"

namespace quarn::syntax {
namespace {

// One run of attributes to read. `count` is how many the reader takes before it stops, and `rest`
// is the source it must leave unread. `first_kind` is not compared in rows whose `count` is 0.
struct AttrCase {
  std::string_view name;
  std::string_view source;
  // Chooses which of the two readers runs, and is also whether the first attribute must have its
  // `bang` set.
  bool inner;
  size_t count;
  MetaKind first_kind;
  std::string_view rest;
};

// The rows that mix kinds show where a reader stops: in `#![a] #[b] x` the inner reader takes one
// attribute and leaves `#[b] x`, while the outer reader takes nothing from `#![a] fn`. A doc
// comment must read as a name and value, like `#[doc = "text"]`.
constexpr AttrCase kAttributes[] = {
    {"Word", "#[test] fn", false, 1, MetaKind::Path, "fn"},
    {"List", "#[allow(unused, dead_code)] fn", false, 1, MetaKind::List, "fn"},
    {"NameValue", "#[doc = \"text\"] fn", false, 1, MetaKind::NameValue, "fn"},
    {"DocComment", "/// text\nfn", false, 1, MetaKind::NameValue, "fn"},
    {"Several", "#[a] #[b(c)] #[d = 1] fn", false, 3, MetaKind::Path, "fn"},
    {"Path", "#[::core::prelude::v1::test] fn", false, 1, MetaKind::Path, "fn"},
    {"UnsafeAttribute", "#[unsafe(no_mangle)] fn", false, 1, MetaKind::List, "fn"},
    {"ExpressionValue", "#[doc = include_str!(\"a.md\")] fn", false, 1, MetaKind::NameValue, "fn"},
    {"OuterStopsAtInner", "#![a] fn", false, 0, MetaKind::Path, "#![a] fn"},
    {"OuterStopsAtLonePound", "# fn", false, 0, MetaKind::Path, "# fn"},
    {"Inner", "#![allow(warnings)] let", true, 1, MetaKind::List, "let"},
    {"InnerDocComment", "//! text\nlet", true, 1, MetaKind::NameValue, "let"},
    {"InnerStopsAtOuter", "#![a] #[b] x", true, 1, MetaKind::Path, "#[b] x"},
};

class AttrTest : public ::testing::TestWithParam<AttrCase> {};

TEST_P(AttrTest, ReadsTheAttributesAndPrintsThemBack) {
  const AttrCase& c = GetParam();
  Fixture fx(c.source);
  Cursor in(fx.ctx(), fx.tokens());
  Result<Vec<Attribute>> attrs = c.inner ? read_inner_attributes(in) : read_outer_attributes(in);
  ASSERT_TRUE(attrs) << attrs.error().text() << " at `" << fx.text_of(attrs.error().start()) << "`";
  ASSERT_EQ(attrs->size(), c.count);
  // Checked before the early return, so the rows that read nothing also prove that nothing was
  // consumed: their `rest` is the whole source.
  EXPECT_TRUE(same_tokens(fx.ctx(), in.rest(), c.rest));
  // With no attributes there is no front element to look at below.
  if (c.count == 0) return;
  EXPECT_EQ(attrs->front().meta.kind, c.first_kind);
  EXPECT_EQ(attrs->front().bang.has_value(), c.inner);
  TokenStream out;
  for (const Attribute& attr : *attrs) attr.print(out);
  TokenStream read = fx.tokens();
  // Keeps just the trees the reader consumed, so that the printed attributes have something to
  // equal. For `#[test] fn` the cursor stands at 2, which keeps `#` and the bracket group and
  // drops `fn`.
  read.truncate(in.position());
  // Compares the source text under each span, so a print that gave the right tokens with other
  // spans would fail here.
  EXPECT_EQ(fx.span_texts_deep(out), fx.span_texts_deep(read));
}

INSTANTIATE_TEST_SUITE_P(Attribute, AttrTest, ::testing::ValuesIn(kAttributes),
                         [](const auto& info) { return std::string(info.param.name); });

// Three trees, `#`, `!` and the bracket group, become two. The token check shows that `!` is gone,
// and the span check that the two left still point at their own source.
TEST(PrintOuter, AnInnerAttributeLosesItsBangOnly) {
  Fixture fx("#![allow(warnings)]");
  Cursor in(fx.ctx(), fx.tokens());
  Result<Vec<Attribute>> attrs = read_inner_attributes(in);
  ASSERT_TRUE(attrs);
  TokenStream out;
  attrs->front().print_outer(out);
  EXPECT_TRUE(same_tokens(fx.ctx(), out, "#[allow(warnings)]"));
  EXPECT_EQ(fx.span_texts(out), (std::vector<std::string>{"#", "[allow(warnings)]"}));
}

TEST(Parts, TheMetaPathAndTheSpansAround) {
  Fixture fx("#[quarn::test]");
  Cursor in(fx.ctx(), fx.tokens());
  Result<Vec<Attribute>> attrs = read_outer_attributes(in);
  ASSERT_TRUE(attrs);
  const Attribute& attr = attrs->front();
  EXPECT_EQ(fx.text_of(attr.pound.span), "#");
  EXPECT_EQ(fx.text_of(attr.bracket.span), "[quarn::test]");
  // Must hold before the second segment is indexed.
  ASSERT_EQ(attr.meta.path.segments.size(), 2u);
  EXPECT_EQ(attr.meta.path.segments[1].ident.text, "test");
}

// Each row ends with the message and the source text the error points at. Where the tokens run out
// inside the brackets, as in `#[]` or `#[doc = ]`, that is the closing `]`.
constexpr ErrorCase kErrors[] = {
    {"Empty", "#[]", "unexpected end of input, expected identifier", "]"},
    {"Leftover", "#[a b]", "unexpected token", "b"},
    {"TwoItems", "#[a, b]", "unexpected token", ","},
    {"NoValue", "#[doc = ]", "unexpected end of input, expected an expression", "]"},
    {"Keyword", "#[fn]", "expected identifier, found keyword `fn`", "fn"},
    {"NestedAttribute", "#[a = #[b] c]", "unexpected attribute inside of attribute", "#"},
};

class AttrErrorTest : public ErrorCaseTest {};

TEST_P(AttrErrorTest, ReportsMessageAtToken) {
  expect_error([](Fixture& fx) {
    Cursor in(fx.ctx(), fx.tokens());
    return read_outer_attributes(in);
  });
}

INSTANTIATE_TEST_SUITE_P(Attribute, AttrErrorTest, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// The source text has no way to write an invisible group, so the fixture lexes only `#` and the
// brackets are built by hand around the wrapped `cfg(test)`. The kind must be List, just as for a
// plain `#[cfg(test)]`.
TEST(InvisibleGroup, AMetaItemInsideTheBracketsIsRead) {
  Fixture fx("#");
  TokenStream meta{fx.ctx().make_group(Delimiter::None, fx.lex_more("cfg(test)"), kCallSite)};
  TokenStream input = fx.tokens();
  input.push_back(fx.ctx().make_group(Delimiter::Bracket, meta, kCallSite));
  Cursor in(fx.ctx(), input);
  Result<Vec<Attribute>> attrs = read_outer_attributes(in);
  ASSERT_TRUE(attrs) << attrs.error().text();
  EXPECT_EQ(attrs->front().meta.kind, MetaKind::List);
}

}  // namespace
}  // namespace quarn::syntax
