// The marked function: reading, statement cutting, inner attributes, printing back.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "entry/item_fn.h"
#include "support/error_case.h"
#include "support/fixture.h"
#include "support/span_labels.h"

namespace quarn::entry {
namespace {

// Joins the statements end to end, so that CutTest can compare them with the function's own body
// as one flat run of trees.
TokenStream statement_trees(const ItemFn& item) {
  TokenStream all;
  for (const TokenStream& statement : item.statements) {
    append(all, statement);
  }
  return all;
}

struct CutCase {
  std::string_view name;
  std::string_view body;  // the function's braces and what is inside
  std::vector<std::string_view> statements;
  // How many attributes must come off the front of the body; a `//!` comment counts as one.
  size_t inner_attributes;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case instead of dumping
// the struct's bytes, so it must stay in the struct's namespace.
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

// The semicolon stays with the statement it ends, so `{ let a = 1; a }` gives `let a = 1;` and
// `a`, and a lone `;` is a statement of its own. Since only semicolons cut, `if a { b } else { c }
// f();` stays in one piece. Inner attributes count only before the first statement: in `{ a; #![b]
// c }` the count is 0 and `#![b] c` is a statement.
const CutCase kCuts[] = {
    {"EmptyBody", "{}", {}, 0},
    {"LetThenTail", "{ let a = 1; a }", {"let a = 1;", "a"}, 0},
    {"EndsInSemicolon", "{ f().await; }", {"f().await;"}, 0},
    {"LoneSemicolons", "{ ;; }", {";", ";"}, 0},
    {"LeadingSemicolon", "{ ; a }", {";", "a"}, 0},
    {"SemicolonsInGroupsStay", "{ let x = { a; b }; x }", {"let x = { a; b };", "x"}, 0},
    {"GroupsOfEveryKind", "{ f(a; b)[c; d]; }", {"f(a; b)[c; d];"}, 0},
    {"BlockLikeExpressionIsNotCut",
     "{ if a { b } else { c } f(); }",
     {"if a { b } else { c } f();"},
     0},
    {"OnlyInnerAttributes", "{ #![allow(warnings)] }", {}, 1},
    {"InnerAttributesThenStatements", "{ #![a] #![b(c)] x; y }", {"x;", "y"}, 2},
    {"InnerFormAfterAStatementIsAStatement", "{ a; #![b] c }", {"a;", "#![b] c"}, 0},
    {"OuterAttributeIsPartOfTheStatement", "{ #[a] let x = 1; }", {"#[a] let x = 1;"}, 0},
    {"DocCommentInside", "{ //! inner\n x }", {"x"}, 1},
};

class CutTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutTest, CutsAtTopLevelSemicolonsOnly) {
  const CutCase& c = GetParam();
  Fixture fx("fn f() " + std::string(c.body));
  Result<ItemFn> item = ItemFn::parse(fx.ctx(), fx.tokens());
  ASSERT_TRUE(item) << item.error().text();
  EXPECT_EQ(item->inner_attributes.size(), c.inner_attributes);
  // The counts must agree before the loop, which indexes both lists up to the table's size.
  ASSERT_EQ(item->statements.size(), c.statements.size());
  for (size_t i = 0; i < c.statements.size(); ++i) {
    EXPECT_TRUE(same_tokens(fx.ctx(), item->statements[i], c.statements[i])) << "statement " << i;
  }
  // The statements are the body's own trees after its inner attributes, span for span.
  const TokenStream& body = fx.ctx().contents(fx.tokens().back());
  const TokenStream all = statement_trees(*item);
  // Whatever the statements don't hold must be the attributes at the front. In `{ #![a] #![b(c)]
  // x; y }` the body has 9 trees and the statements 3, so 6 are skipped and `x` is compared with
  // body[6]. A tree lost between two statements would shift this offset and show up as a span
  // mismatch.
  const size_t skipped = body.size() - all.size();
  for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].span, body[skipped + i].span) << i;
}

INSTANTIATE_TEST_SUITE_P(ItemFn, CutTest, ::testing::ValuesIn(kCuts),
                         [](const auto& info) { return std::string(info.param.name); });

// A body built by hand, for invisible groups, which source text cannot write: each entry is
// lexed; one starting with `«` becomes an invisible group of the rest.
TokenStream function_with_body(Fixture& fx, const std::vector<std::string_view>& parts) {
  TokenStream item = fx.lex_more("fn f()");
  TokenStream body;
  for (std::string_view part : parts) {
    // `«` takes two bytes in UTF-8, so both this test and the cut on the next line use 2. A part
    // that is only `«` leaves an empty text and so makes an empty group.
    const bool invisible = part.substr(0, 2) == "«";
    TokenStream trees = fx.lex_more(invisible ? part.substr(2) : part);
    if (invisible) {
      // The group's span is the call site, unlike the lexed trees inside it; the expected labels
      // show that as `@^` after the `«`.
      body.push_back(fx.ctx().make_group(Delimiter::None, std::move(trees), kCallSite));
    } else {
      append(body, trees);
    }
  }
  item.push_back(fx.ctx().make_group(Delimiter::Brace, std::move(body), kCallSite));
  return item;
}

struct InvisibleCase {
  std::string_view name;
  std::vector<std::string_view> body;
  // The statements' trees with labels: an invisible group kept whole shows as `«` `»`.
  std::vector<std::string_view> statements;
};

void PrintTo(const InvisibleCase& c, std::ostream* os) { *os << c.name; }

// A group is opened only if its first tree is a semicolon. In `x «; y» z` that `;` closes the
// statement begun by `x`, and `y` joins `z` in the next one. In `x ; «y ; z»` the group begins
// with `y`, so it stays whole and its inner semicolon cuts nothing.
const InvisibleCase kInvisibles[] = {
    {"GroupKeptWhole", {"«a b", ";"}, {"«@^ a b » ;"}},
    {"GroupEndsTheBodyUncut", {"x ;", "«y ; z"}, {"x ;", "«@^ y ; z »"}},
    {"EmptyGroupKeptWhole", {"«", "a"}, {"«@^ » a"}},
    {"LeadingSemicolonEndsTheStatement", {"x", "«; y", "z"}, {"x ;", "y z"}},
    {"SplicedTreesAreCutToo", {"«; a ; b", "c"}, {";", "a ;", "b c"}},
    {"OnlySemicolon", {"«;"}, {";"}},
};

class InvisibleTest : public ::testing::TestWithParam<InvisibleCase> {};

TEST_P(InvisibleTest, LooksIntoInvisibleGroupsForALeadingSemicolon) {
  const InvisibleCase& c = GetParam();
  Fixture fx("");
  const TokenStream source = function_with_body(fx, c.body);
  Result<ItemFn> item = ItemFn::parse(fx.ctx(), source);
  ASSERT_TRUE(item) << item.error().text();
  std::vector<std::string> labels;
  for (const TokenStream& statement : item->statements) {
    labels.push_back(span_labels(fx, statement));
  }
  // Comparing whole lists checks the number of statements as well as the trees of each.
  EXPECT_EQ(labels, std::vector<std::string>(c.statements.begin(), c.statements.end()));
}

INSTANTIATE_TEST_SUITE_P(ItemFn, InvisibleTest, ::testing::ValuesIn(kInvisibles),
                         [](const auto& info) { return std::string(info.param.name); });

// The last column is the text the error must point at. With input left over, that is the first
// extra tree, such as `struct` in `fn f() {} struct S;`. When the input runs out there is no token
// to point at, so the call site stands in.
const ErrorCase kItemErrors[] = {
    {"DeclarationOnly", "fn f();", "expected curly braces", ";"},
    {"BodyInParentheses", "fn f() (x)", "expected curly braces", "(x)"},
    {"NoBody", "fn f()", "unexpected end of input, expected curly braces", "<call site>"},
    {"TrailingItem", "fn f() {} struct S;", "unexpected token", "struct"},
    {"TrailingBody", "fn f() {} {}", "unexpected token", "{}"},
};

class ItemErrorTest : public ErrorCaseTest {};

TEST_P(ItemErrorTest, ReportsMessageAtToken) {
  expect_error([](Fixture& fx) { return ItemFn::parse(fx.ctx(), fx.tokens()); });
}

INSTANTIATE_TEST_SUITE_P(ItemFn, ItemErrorTest, ::testing::ValuesIn(kItemErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// The syntax readers' own errors, unchanged.
const ErrorCase kReaderErrors[] = {
    {"NotAFunction", "struct S;", "", "struct"},
    {"MalformedOuterAttribute", "#[a = ] fn f() {}", "", "]"},
    {"MalformedVisibility", "pub(in a::) fn f() {}", "", ")"},
    {"MalformedParameter", "fn f(x) {}", "", ")"},
    {"MalformedInnerAttribute", "fn f() { #![a = ] }", "", "]"},
};

// Only the place of the error is compared here, not its message, so a reader can reword its errors
// without touching these cases.
class ReaderErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ReaderErrorTest, PassesTheReadersErrorOn) {
  const ErrorCase& c = GetParam();
  Fixture fx(c.source);
  Result<ItemFn> item = ItemFn::parse(fx.ctx(), fx.tokens());
  ASSERT_FALSE(item) << "read without error: " << c.source;
  EXPECT_EQ(fx.text_of(item.error().start()), c.points_at) << item.error().text();
}

INSTANTIATE_TEST_SUITE_P(ItemFn, ReaderErrorTest, ::testing::ValuesIn(kReaderErrors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ItemFnTest, EmptyInvisibleGroupsAfterTheBodyArePassedOver) {
  Fixture fx("");
  TokenStream item = fx.lex_more("fn f() {}");
  item.push_back(fx.ctx().make_group(Delimiter::None, {}, kCallSite));
  EXPECT_TRUE(ItemFn::parse(fx.ctx(), item));
  TokenStream inside = fx.lex_more("x");
  // The item now ends in the empty group, which was accepted, and a group holding `x`. The error
  // must point at `x` itself, found by looking into the group, and not at the group, whose span is
  // the call site.
  item.push_back(fx.ctx().make_group(Delimiter::None, inside, kCallSite));
  Result<ItemFn> refused = ItemFn::parse(fx.ctx(), item);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text(), "unexpected token");
  EXPECT_EQ(fx.text_of(refused.error().start()), "x");
}

TEST(ItemFnTest, BodyFromAMacroFragmentIsReadThroughItsInvisibleGroup) {
  Fixture fx("");
  TokenStream item = fx.lex_more("fn f()");
  const TokenStream block = fx.lex_more("{ a; b }");
  item.push_back(fx.ctx().make_group(Delimiter::None, block, kCallSite));
  Result<ItemFn> read = ItemFn::parse(fx.ctx(), item);
  ASSERT_TRUE(read) << read.error().text();
  // The span must be that of the braces themselves. The invisible group around them has the call
  // site's, so recording the wrapper instead would fail here.
  EXPECT_EQ(read->body_group.span, block[0].span);
  EXPECT_EQ(read->statements.size(), 2u);
}

TEST(ItemFnTest, AttrsYieldOuterThenInnerStillInner) {
  Fixture fx("#[a] #[b] fn f() { #![c] x }");
  Result<ItemFn> item = ItemFn::parse(fx.ctx(), fx.tokens());
  ASSERT_TRUE(item) << item.error().text();
  const Vec<const syntax::Attribute*> attrs = item->attrs();
  ASSERT_EQ(attrs.size(), 3u);
  std::vector<std::string> printed;
  for (const syntax::Attribute* attr : attrs) {
    TokenStream trees;
    attr->print(trees);
    printed.push_back(span_labels(fx, trees));
  }
  // The last one still has its `!`: attrs() leaves the inner form as it was read, while
  // into_tokens prints such an attribute without it.
  EXPECT_EQ(printed, (std::vector<std::string>{"# [ a ]", "# [ b ]", "# ! [ c ]"}));
}

TEST(ItemFnTest, BodyPrintsAsOneBraceGroupAtTheBodysSpan) {
  Fixture fx("fn f() { let a = (1); a }");
  Result<ItemFn> item = ItemFn::parse(fx.ctx(), fx.tokens());
  ASSERT_TRUE(item) << item.error().text();
  TokenStream out;
  item->body().print(fx.ctx(), out);
  // The text after `@` is the source under the group's span, so the group made for the body must
  // cover all of `{ let a = (1); a }`, while the trees in it keep their own spans.
  EXPECT_EQ(span_labels(fx, out), "{@{ let a = (1); a } let a = ( 1 ) ; a }");
  EXPECT_EQ(out[0].open, out[0].span) << "a set span: open and close are the whole span";
}

TEST(ItemFnTest, EmptyBodyPrintsAsAnEmptyGroup) {
  Fixture fx("fn f() {}");
  Result<ItemFn> item = ItemFn::parse(fx.ctx(), fx.tokens());
  ASSERT_TRUE(item) << item.error().text();
  TokenStream out;
  item->body().print(fx.ctx(), out);
  EXPECT_EQ(span_labels(fx, out), "{@{} }");
}

struct PrintCase {
  std::string_view name;
  std::string_view source;
  std::string_view added;  // the three streams given to into_tokens, as source
  std::string_view body_statements;
  std::string_view final_block;
  std::string_view labels;
};

void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }

// The function's own statements don't come out. In the first case `x` appears only in the label
// for the braces' span, and the group itself is empty; its contents are body_statements and then
// final_block, as in `s ; { z }`. Inner attributes move ahead of the signature and lose their `!`,
// landing after the outer ones and before the added ones.
const PrintCase kPrints[] = {
    {"NothingAdded", "#[a] pub async fn f() -> u8 { #![c] x }", "", "", "",
     "# [ a ] # [ c ] pub async fn f ( ) - > u8 {@{ #![c] x } }"},
    {"InnerLiftedAfterOuterBeforeAdded", "#[a] fn f() { #![b] #![c] x }", "#[t]", "", "",
     "# [ a ] # [ b ] # [ c ] # [ t ] fn f ( ) {@{ #![b] #![c] x } }"},
    {"BodyThenFinalBlock", "pub(crate) unsafe fn f(x: u8) where u8: Copy { y }", "", "s;", "{ z }",
     "pub ( crate ) unsafe fn f ( x : u8 ) where u8 : Copy {@{ y } s ; { z } }"},
    {"DocCommentsLiftAsAttributes", "/// outer\nfn f() { //! inner\n }", "", "", "",
     // The host gives every token of a doc comment the comment's span.
     "#@/// outer [@/// outer doc@/// outer =@/// outer \" outer\"@/// outer ] "
     "#@//! inner [@//! inner doc@//! inner =@//! inner \" inner\"@//! inner ] fn f ( ) {@{ //! "
     "inner\n } }"},
};

class PrintTest : public ::testing::TestWithParam<PrintCase> {};

TEST_P(PrintTest, PrintsInOrderWithTheInputsSpans) {
  const PrintCase& c = GetParam();
  Fixture fx(c.source);
  Result<ItemFn> item = ItemFn::parse(fx.ctx(), fx.tokens());
  ASSERT_TRUE(item) << item.error().text();
  const TokenStream added = fx.lex_more(c.added);
  const TokenStream body_statements = fx.lex_more(c.body_statements);
  const TokenStream final_block = fx.lex_more(c.final_block);
  // into_tokens is called on an rvalue, so item must not be read after this.
  const TokenStream out =
      std::move(*item).into_tokens(fx.ctx(), added, body_statements, final_block);
  EXPECT_EQ(span_labels(fx, out), c.labels);
  // The function's braces carry the body's whole span.
  EXPECT_EQ(out.back().span, fx.tokens().back().span);
}

INSTANTIATE_TEST_SUITE_P(ItemFn, PrintTest, ::testing::ValuesIn(kPrints),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quarn::entry
