// The shared token readers: punctuation with its spacing, identifiers and keywords, lifetimes,
// invisible groups, the end of the input; the lookahead's message and the depth guard.
#include "syntax/token_readers.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "support/fixture.h"

namespace quarn::syntax {
namespace {

// Feeds short source texts, lexed by a `Fixture`, to the token readers and checks the answer, the
// place an error points at and how far the cursor moved. Table rows drive the punctuation,
// identifier and lookahead tests. The others build their input by hand where they need invisible
// groups, wrapping trees at the call site so that a wrapper's span can't be mistaken for that of
// the token inside. A cursor's position counts the trees of its own level, so a group counts as
// one tree however much it holds.
TokenTree invisible(Context& ctx, TokenStream trees) {
  return ctx.make_group(Delimiter::None, std::move(trees), kCallSite);
}

struct PunctCase {
  std::string_view name;
  std::string_view source;
  std::string_view punct;
  bool matches;
};

// A punct of several characters matches only when its characters are joint, so `: :` is no `::`. A
// single character normally matches the first half of a joint pair: `>` is found in `>>` and `&`
// in `&&`. The colon is the exception: `:` is refused in `::` but found in `:&`, where another
// punct follows.
constexpr PunctCase kPuncts[] = {
    {"PathSep", "::", "::", true},
    {"PathSepApart", ": :", "::", false},
    {"ColonBeforeSpace", ": :", ":", true},
    {"ColonIsNotPathSep", "::", ":", false},
    {"ColonBeforeOtherPunct", ":&", ":", true},
    {"Arrow", "->", "->", true},
    {"ArrowApart", "- >", "->", false},
    {"FatArrow", "=>", "=>", true},
    {"Ellipsis", "...", "...", true},
    {"TwoDotsAreNoEllipsis", "..", "...", false},
    {"DotsApart", ". ..", "...", false},
    {"FirstOfJointPair", ">>", ">", true},
    {"FirstOfAmpAmp", "&&", "&", true},
    {"OtherChar", "+", "-", false},
    {"Ident", "a", "a", false},
};

class PunctTest : public ::testing::TestWithParam<PunctCase> {};

TEST_P(PunctTest, MatchesCharactersAndSpacing) {
  const PunctCase& c = GetParam();
  Fixture fx(c.source);
  Cursor in(fx.ctx(), fx.tokens());
  EXPECT_EQ(peek_punct(in, c.punct), c.matches);
  EXPECT_EQ(eat_punct(in, c.punct), c.matches);
  // Each punct character is a tree of its own, so a matched `...` moves the cursor by 3 and a miss
  // by 0. This also shows that the peek before the eat moved nothing.
  EXPECT_EQ(in.position(), c.matches ? c.punct.size() : 0);
}

// Row names become part of the GoogleTest test names, so they must be unique within a table and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(TokenReaders, PunctTest, ::testing::ValuesIn(kPuncts),
                         [](const auto& info) { return std::string(info.param.name); });

struct IdentCase {
  std::string_view name;
  std::string_view source;
  std::string_view message;    // empty: read
  std::string_view points_at;  // the error's start, or the identifier read
};

// The raw form decides between a name and a keyword: `r#fn` is read, `fn` is refused with the
// keyword named in the message. `_` gets the plain message, as a punct or a group does. With no
// token left there is nothing to point at, so the error falls back to the call site.
constexpr IdentCase kIdents[] = {
    {"Plain", "name", "", "name"},
    {"Raw", "r#type", "", "r#type"},
    {"RawKeywordLikeName", "r#fn", "", "r#fn"},
    {"ContextualKeyword", "union", "", "union"},
    {"Keyword", "fn", "expected identifier, found keyword `fn`", "fn"},
    {"ReservedKeyword", "yield", "expected identifier, found keyword `yield`", "yield"},
    {"PathKeyword", "self", "expected identifier, found keyword `self`", "self"},
    {"Underscore", "_", "expected identifier", "_"},
    {"Punct", ",", "expected identifier", ","},
    {"Literal", "1", "expected identifier", "1"},
    {"Group", "(a)", "expected identifier", "(a)"},
    {"End", "", "unexpected end of input, expected identifier", "<call site>"},
};

class IdentTest : public ::testing::TestWithParam<IdentCase> {};

TEST_P(IdentTest, ReadsOrReportsAtTheToken) {
  const IdentCase& c = GetParam();
  Fixture fx(c.source);
  Cursor in(fx.ctx(), fx.tokens());
  Result<TokenTree> ident = read_ident(in);
  if (c.message.empty()) {
    ASSERT_TRUE(ident) << ident.error().text();
    EXPECT_EQ(fx.text_of(ident->span), c.points_at);
    EXPECT_TRUE(in.at_end());
    return;
  }
  ASSERT_FALSE(ident);
  EXPECT_EQ(ident.error().text(), c.message);
  EXPECT_EQ(fx.text_of(ident.error().start()), c.points_at);
  // A failed read leaves the cursor on the refused token, so a caller can still try another reader
  // there.
  EXPECT_EQ(in.position(), 0u);
}

INSTANTIATE_TEST_SUITE_P(TokenReaders, IdentTest, ::testing::ValuesIn(kIdents),
                         [](const auto& info) { return std::string(info.param.name); });

// The first eat must miss without moving, because the `bump` after it is what steps over `r#async`
// to the plain `async`.
TEST(Keyword, RawIdentifierIsNeverTheKeyword) {
  Fixture fx("r#async async");
  Cursor in(fx.ctx(), fx.tokens());
  EXPECT_FALSE(eat_keyword(in, "async"));
  in.bump();
  Optional<TokenTree> async_kw = eat_keyword(in, "async");
  ASSERT_TRUE(async_kw);
  EXPECT_EQ(async_kw->span, fx.span_of("async"));
}

TEST(Keyword, GenIsNoKeywordBefore2024) {
  Fixture fx("gen");
  Cursor in(fx.ctx(), fx.tokens());
  EXPECT_TRUE(read_ident(in));
}

// A lifetime is two trees, the quote and the name, and each eat must take both for three eats to
// reach the end. `'_` counts as one, although `read_ident` refuses a bare `_`.
TEST(Lifetime, IsAJointQuoteAndAName) {
  Fixture fx("'a 'static '_");
  Cursor in(fx.ctx(), fx.tokens());
  EXPECT_TRUE(eat_lifetime(in));
  EXPECT_TRUE(eat_lifetime(in));
  EXPECT_TRUE(eat_lifetime(in));
  EXPECT_TRUE(in.at_end());
}

// `'a'` is lexed as a single literal, so there is no quote punct for the reader to find.
TEST(Lifetime, CharLiteralIsNone) {
  Fixture fx("'a'");
  Cursor in(fx.ctx(), fx.tokens());
  EXPECT_FALSE(peek_lifetime(in));
}

// Two wrappers surround `name`. The read returns the inner identifier with its own span, but the
// cursor steps over the outermost group, landing on `after` at position 1.
TEST(InvisibleGroup, OneTreeInsideIsLookedThroughAndTakenWithTheGroups) {
  Fixture fx("name");
  TokenStream inner{invisible(fx.ctx(), fx.tokens())};
  TokenStream input{invisible(fx.ctx(), inner), Context::ident("after", kCallSite)};
  Cursor in(fx.ctx(), input);
  ASSERT_TRUE(peek_ident(in));
  Result<TokenTree> ident = read_ident(in);
  ASSERT_TRUE(ident);
  EXPECT_EQ(ident->span, fx.span_of("name"));
  EXPECT_EQ(in.position(), 1u);
}

// With two trees inside, unwrapping stops at the group itself. Otherwise `a` would be taken for
// the whole and `b` lost.
TEST(InvisibleGroup, SeveralTreesInsideAreNotOneToken) {
  Fixture fx("a b");
  TokenStream input{invisible(fx.ctx(), fx.tokens())};
  Cursor in(fx.ctx(), input);
  EXPECT_FALSE(peek_ident(in));
  EXPECT_TRUE(peek_unwrapped(in)->is_group(Delimiter::None));
}

// Readers peek through the wrapping at every level they read; wrapping without bound made a
// few hundred bytes of nested fragments cost seconds.
TEST(InvisibleGroup, WrappingIsLookedThroughToTheReadDepthOnly) {
  Fixture fx("name");
  auto wrapped = [&](uint32_t depth) {
    TokenStream trees = fx.tokens();
    for (uint32_t i = 0; i < depth; ++i) trees = TokenStream{invisible(fx.ctx(), trees)};
    return trees;
  };
  const TokenStream at_limit = wrapped(kMaxReadDepth);
  // Exactly `kMaxReadDepth` wrappers still lead to the name; with one more, what comes back is a
  // group that is still wrapped.
  EXPECT_TRUE(unwrap_invisible(fx.ctx(), at_limit.front()).is_ident("name"));
  const TokenStream past_limit = wrapped(kMaxReadDepth + 1);
  EXPECT_TRUE(unwrap_invisible(fx.ctx(), past_limit.front()).is_group(Delimiter::None));
}

TEST(ExpectEnd, EmptyScopeIsTheEnd) {
  Fixture fx("");
  Cursor in(fx.ctx(), fx.tokens());
  EXPECT_TRUE(expect_end(in));
}

TEST(ExpectEnd, LeftoverIsUnexpectedAtItsFirstTree) {
  Fixture fx("a struct S;");
  Cursor in(fx.ctx(), fx.tokens());
  in.bump();
  Result<void> end = expect_end(in);
  ASSERT_FALSE(end);
  EXPECT_EQ(end.error().text(), "unexpected token");
  EXPECT_EQ(fx.text_of(end.error().start()), "struct");
}

// The second group is not empty itself: it holds an empty group, so the check has to look inside
// it before it can pass it over.
TEST(ExpectEnd, EmptyInvisibleGroupsArePassedOver) {
  Fixture fx("");
  TokenStream nested{invisible(fx.ctx(), {})};
  TokenStream input{invisible(fx.ctx(), {}), invisible(fx.ctx(), nested)};
  Cursor in(fx.ctx(), input);
  EXPECT_TRUE(expect_end(in));
}

// Empty groups come first on both levels, so the search must pass them over and go down twice to
// reach `x`, rather than report a wrapper.
TEST(ExpectEnd, FirstTreeInsideAnInvisibleGroupIsReported) {
  Fixture fx("x y");
  TokenStream inner{invisible(fx.ctx(), {}), invisible(fx.ctx(), fx.tokens())};
  TokenStream input{invisible(fx.ctx(), {}), invisible(fx.ctx(), inner)};
  Cursor in(fx.ctx(), input);
  Result<void> end = expect_end(in);
  ASSERT_FALSE(end);
  EXPECT_EQ(end.error().text(), "unexpected token");
  EXPECT_EQ(fx.text_of(end.error().start()), "x");
}

// Empty wrapping is looked into to the read depth only: deeper, the group there is what is
// left, and each look costs no more than the read depth, however deep the wrapping goes.
TEST(ExpectEnd, EmptyWrappingIsLookedIntoToTheReadDepthOnly) {
  Fixture fx("");
  auto wrapped = [&](uint32_t depth) {
    TokenStream trees;
    for (uint32_t i = 0; i < depth; ++i) trees = TokenStream{invisible(fx.ctx(), trees)};
    return trees;
  };
  const TokenStream at_limit = wrapped(kMaxReadDepth);
  EXPECT_TRUE(expect_end(Cursor(fx.ctx(), at_limit)));
  const TokenStream past_limit = wrapped(kMaxReadDepth + 1);
  Result<void> end = expect_end(Cursor(fx.ctx(), past_limit));
  ASSERT_FALSE(end);
  EXPECT_EQ(end.error().text(), "unexpected token");
}

// Inside a group the end has a token to point at, the closing delimiter, unlike the end of the
// whole input, which is reported at the call site. The error itself puts "unexpected end of input"
// before the message it is given.
TEST(CursorError, AtTheEndOfAGroupPointsAtItsClosingDelimiter) {
  Fixture fx("(a)");
  Cursor in(fx.ctx(), fx.tokens());
  Cursor inside = in.enter().inside;
  inside.bump();
  const Error error = inside.error("expected `,`");
  EXPECT_EQ(error.text(), "unexpected end of input, expected `,`");
  EXPECT_EQ(fx.text_of(error.start()), ")");
}

struct LookaheadCase {
  std::string_view name;
  size_t tried;
  std::string_view message;
};

constexpr LookaheadCase kLookaheads[] = {
    {"One", 1, "expected `a`"},
    {"Two", 2, "expected `a` or `b`"},
    {"Three", 3, "expected one of: `a`, `b`, `c`"},
};

class LookaheadTest : public ::testing::TestWithParam<LookaheadCase> {};

TEST_P(LookaheadTest, NamesWhatWasTried) {
  const LookaheadCase& c = GetParam();
  constexpr std::string_view kNames[] = {"`a`", "`b`", "`c`"};
  Fixture fx("x");
  Cursor in(fx.ctx(), fx.tokens());
  Lookahead look(in);
  // Each failed test leaves its name with the lookahead, and the error lists the names in the
  // order they were tried.
  for (size_t i = 0; i < c.tried; ++i) EXPECT_FALSE(look.test(false, kNames[i]));
  const Error error = look.error();
  EXPECT_EQ(error.text(), c.message);
  EXPECT_EQ(fx.text_of(error.start()), "x");
}

INSTANTIATE_TEST_SUITE_P(TokenReaders, LookaheadTest, ::testing::ValuesIn(kLookaheads),
                         [](const auto& info) { return std::string(info.param.name); });

// A reader that nests once per call, as a type in a type's arguments does.
bool nest(Cursor& in, size_t levels) {
  // Each call holds one guard while it runs the next, so `nest(in, n)` has n + 1 guards alive at
  // its deepest point.
  DepthGuard depth(in);
  if (depth.too_deep()) return false;
  Cursor fork = in;
  // A refusal at the bottom returns through every caller before its `in = fork`, so no cursor on
  // the way up advances.
  if (levels > 0 && !nest(fork, levels - 1)) return false;
  in = fork;
  return true;
}

// All three calls use the same cursor. The first and last need exactly `kMaxReadDepth` guards, so
// a single count left over from either earlier call would make the last one fail.
TEST(DepthGuard, StopsPastTheLimitAndRestoresTheCount) {
  Fixture fx("a");
  Cursor in(fx.ctx(), fx.tokens());
  EXPECT_TRUE(nest(in, kMaxReadDepth - 1));
  EXPECT_FALSE(nest(in, kMaxReadDepth));
  // The failed attempt left no count behind.
  EXPECT_TRUE(nest(in, kMaxReadDepth - 1));
}

TEST(DepthGuard, GroupContentsCarryTheDepthOn) {
  Fixture fx("(a)");
  Cursor in(fx.ctx(), fx.tokens());
  // This guard takes one level before the group is entered. Were the limit 10, `nest(inside, 9)`
  // would need 10 more and reach 11, while `nest(inside, 8)` needs 9 and just fits.
  DepthGuard outer(in);
  Cursor inside = in.enter().inside;
  EXPECT_FALSE(nest(inside, kMaxReadDepth - 1));
  EXPECT_TRUE(nest(inside, kMaxReadDepth - 2));
}

}  // namespace
}  // namespace quarn::syntax
