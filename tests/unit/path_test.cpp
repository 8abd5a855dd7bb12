// Paths in their three styles: segments and arguments read, printing span for span, where a
// path stops, the errors, invisible groups.
#include "syntax/path.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "support/error_case.h"
#include "support/fixture.h"

namespace quarn::syntax {
namespace {

// `::a|b<>|c`: a leading `::`, the segments joined by `|`, `<>` after one with arguments, and
// `<qself>` before a qualified path's segments.
std::string describe(const Path& path) {
  // Arguments and the qualified self type shrink to the markers `<>` and `<qself>`, so a shape
  // says that they were read but not what they held. The span comparison in PathTest covers their
  // contents.
  std::string text = path.qself.empty() ? "" : "<qself>";
  if (path.has_leading_colon()) text += "::";
  for (size_t i = 0; i < path.segments.size(); ++i) {
    if (i > 0) text += '|';
    // The identifier's text holds the name without its prefix, so rawness has to be added here.
    // For `r#type` the text is `type`, and the shape comes out as `r#type`.
    if (path.segments[i].ident.raw()) text += "r#";
    text += path.segments[i].ident.text;
    // The marker stands for a list that was written, not for one with entries: `Foo<>` and
    // `FnMut()` both count as having arguments.
    if (path.segments[i].has_args()) text += "<>";
  }
  return text;
}

// One source read in one style. What the path takes goes into `shape` and what it must leave alone
// into `rest`, so a path that stops too early or too late fails on both.
struct PathCase {
  std::string_view name;
  std::string_view source;
  PathStyle style;
  std::string_view shape;
  std::string_view rest;  // the source left after the path
};

// The styles differ mainly in what `<` means. Meta ends the path before it (`a<b>` leaves `<b>`),
// Type takes it with or without `::` in front, and Expr needs the `::`, so `a < b` stops after `a`
// while `f::<T>(x)` reads the arguments and leaves `(x)`.
constexpr PathCase kPaths[] = {
    {"Ident", "test", PathStyle::Meta, "test", ""},
    {"Global", "::core::prelude::v1::test", PathStyle::Meta, "::core|prelude|v1|test", ""},
    {"MetaKeywords", "crate::self::super::Self", PathStyle::Meta, "crate|self|super|Self", ""},
    {"MetaRaw", "r#type", PathStyle::Meta, "r#type", ""},
    {"LoneUnsafe", "unsafe(no_mangle)", PathStyle::Meta, "unsafe", "(no_mangle)"},
    {"UnsafeEndsThePath", "unsafe::x", PathStyle::Meta, "unsafe", "::x"},
    {"MetaTakesNoArguments", "a<b>", PathStyle::Meta, "a", "<b>"},
    {"MetaStopsAtEquals", "quarn::main = 1", PathStyle::Meta, "quarn|main", "= 1"},
    {"TypeArgs", "Vec<u8>", PathStyle::Type, "Vec<>", ""},
    {"TypeArgsAfterColons", "Vec::<u8>", PathStyle::Type, "Vec<>", ""},
    {"NestedArgs", "HashMap<String, Vec<Option<u8>>>", PathStyle::Type, "HashMap<>", ""},
    {"LaterSegmentArgs", "std::vec::Vec<T>::Item", PathStyle::Type, "std|vec|Vec<>|Item", ""},
    {"Lifetimes", "Cow<'a, str>", PathStyle::Type, "Cow<>", ""},
    {"EmptyArgs", "Foo<>", PathStyle::Type, "Foo<>", ""},
    {"ConstArgs", "Array<3, -1, true, 'c', { N + 1 }, N>", PathStyle::Type, "Array<>", ""},
    {"Binding", "Iterator<Item = u8>", PathStyle::Type, "Iterator<>", ""},
    {"GenericBinding", "Lender<Item<'a> = &'a u8>", PathStyle::Type, "Lender<>", ""},
    {"Constraint", "IntoIterator<Item: Ord + Clone>", PathStyle::Type, "IntoIterator<>", ""},
    {"TraitObjectArg", "Box<Error + Send + 'static>", PathStyle::Type, "Box<>", ""},
    {"PathArgThenMore", "Box<a::b::C<u8>>", PathStyle::Type, "Box<>", ""},
    {"MacroArg", "Vec<ty!(u8)>", PathStyle::Type, "Vec<>", ""},
    {"QualifiedArg", "Vec<<T as Tr>::X>", PathStyle::Type, "Vec<>", ""},
    {"FnSugar", "Fn(u8, &str) -> bool", PathStyle::Type, "Fn<>", ""},
    {"FnSugarNoOutput", "FnMut()", PathStyle::Type, "FnMut<>", ""},
    {"FnSugarOutputStopsBeforePlus", "FnOnce() -> T + Send", PathStyle::Type, "FnOnce<>", "+ Send"},
    {"Qualified", "<T as Trait>::Name", PathStyle::Type, "<qself>Name", ""},
    {"QualifiedWithoutTrait", "<[u8]>::len", PathStyle::Expr, "<qself>len", ""},
    {"QualifiedGenericTrait", "<Vec<T> as IntoIterator<Item = T>>::IntoIter", PathStyle::Type,
     "<qself>IntoIter", ""},
    {"Turbofish", "Vec::<u8>::new", PathStyle::Expr, "Vec<>|new", ""},
    {"ExprLessThanIsNoArgs", "a < b", PathStyle::Expr, "a", "< b"},
    {"ExprStopsAtCall", "f::<T>(x)", PathStyle::Expr, "f<>", "(x)"},
    {"TypeStopsAtComma", "a::B, c", PathStyle::Type, "a|B", ", c"},
    {"StopsBeforeBrace", "Config { port }", PathStyle::Expr, "Config", "{ port }"},
    {"SelfType", "Self::Output", PathStyle::Type, "Self|Output", ""},
    {"SuperAndCrate", "super::super::crate_thing", PathStyle::Expr, "super|super|crate_thing", ""},
};

class PathTest : public ::testing::TestWithParam<PathCase> {};

// Each case is checked in three ways: the shape and the leftover tokens, the printed path against
// the tokens consumed, and skip_path against read_path.
TEST_P(PathTest, ReadsSegmentsAndPrintsTheTreesBack) {
  const PathCase& c = GetParam();
  Fixture fx(c.source);
  Cursor in(fx.ctx(), fx.tokens());
  Result<Path> path = read_path(in, c.style);
  // The assertion ends the test on an error, which matters because the lines below dereference the
  // result.
  ASSERT_TRUE(path) << path.error().text() << " at `" << fx.text_of(path.error().start()) << "`";
  EXPECT_EQ(describe(*path), c.shape);
  EXPECT_TRUE(same_tokens(fx.ctx(), in.rest(), c.rest));
  TokenStream out;
  path->print(out);
  TokenStream read = Cursor(fx.ctx(), fx.tokens()).rest();
  // The consumed part is the whole input less as many trees as the cursor still has. `a::B, c` is
  // six trees, `::` being two, and two are left, so the first four remain for the comparison.
  read.truncate(read.size() - in.rest().size());
  // Comparing the source text under each span, inside groups too, shows that printing kept every
  // token's own span and order, which equal token text alone would not.
  EXPECT_EQ(fx.span_texts_deep(out), fx.span_texts_deep(read));

  // skip_path gets a fresh cursor over the same tokens, since `in` has already moved. Both must
  // stop at the same position, or code that skips a path would disagree with code that reads it.
  Cursor skipped(fx.ctx(), fx.tokens());
  ASSERT_TRUE(skip_path(skipped, c.style));
  EXPECT_EQ(skipped.position(), in.position());
}

// gtest needs these names to be unique within the suite and made of letters, digits and
// underscores, so new cases must follow that.
INSTANTIATE_TEST_SUITE_P(Path, PathTest, ::testing::ValuesIn(kPaths),
                         [](const auto& info) { return std::string(info.param.name); });

// The last column is the source text where the error starts, or `<call site>` when the input ran
// out and no token is left to point at. The wording depends on how far the path got: `::unsafe`
// still lacks its first segment and names the keyword, while `a::fn` has one and asks for a path
// segment after `::`.
constexpr ErrorCase kMetaPathErrors[] = {
    {"Comma", ",", "expected identifier", ","},
    {"Literal", "\"x\"", "expected identifier", "\"x\""},
    {"Keyword", "fn", "expected identifier, found keyword `fn`", "fn"},
    {"UnsafeAfterColons", "::unsafe", "expected identifier, found keyword `unsafe`", "unsafe"},
    {"NothingAfterLeadingColons", "::,", "expected identifier", ","},
    {"TrailingColons", "a::", "unexpected end of input, expected path segment after `::`",
     "<call site>"},
    {"KeywordAfterColons", "a::fn", "expected path segment after `::`", "fn"},
    {"PunctAfterColons", "a::=", "expected path segment after `::`", "="},
};

// gtest runs a suite's test bodies over the tables instantiated for that fixture class, so the
// Meta and Type error tables need a class each.
class MetaPathErrorTest : public ErrorCaseTest {};

TEST_P(MetaPathErrorTest, ReportsMessageAtToken) {
  expect_error([](Fixture& fx) {
    Cursor in(fx.ctx(), fx.tokens());
    return read_path(in, PathStyle::Meta);
  });
}

INSTANTIATE_TEST_SUITE_P(Path, MetaPathErrorTest, ::testing::ValuesIn(kMetaPathErrors),
                         error_case_name);

// Angle brackets are plain punctuation, so a missing `>` is an error of its own, at the next token
// or at the end of input. Parentheses arrive as a finished group with no closer to look for, which
// is why `Fn(a b)` asks for a comma where `Map<K V>` asks for `>`.
constexpr ErrorCase kTypePathErrors[] = {
    {"Empty", "", "unexpected end of input, expected identifier", "<call site>"},
    {"UnclosedArgs", "Vec<u8", "unexpected end of input, expected `>`", "<call site>"},
    {"ArgsWithoutComma", "Map<K V>", "expected `>`", "V"},
    {"BadArg", "Vec<+>", "expected a type", "+"},
    {"QualifiedWithoutSegment", "<T as Tr>", "unexpected end of input, expected `::`",
     "<call site>"},
    {"QualifiedUnclosed", "<T as Tr::X", "unexpected end of input, expected `>`", "<call site>"},
    {"FnSugarWithoutComma", "Fn(a b)", "expected `,`", "b"},
    {"BindingWithoutType", "Iterator<Item = >", "expected a type", ">"},
};

class TypePathErrorTest : public ErrorCaseTest {};

TEST_P(TypePathErrorTest, ReportsMessageAtToken) {
  expect_error([](Fixture& fx) {
    Cursor in(fx.ctx(), fx.tokens());
    return read_path(in, PathStyle::Type);
  });
}

INSTANTIATE_TEST_SUITE_P(Path, TypePathErrorTest, ::testing::ValuesIn(kTypePathErrors),
                         error_case_name);

// A leading `::`, a second segment, arguments or a qualified self type each rule a path out, while
// a raw identifier still counts.
TEST(PathIsIdent, OnlyOneBareSegment) {
  constexpr std::pair<std::string_view, bool> kCases[] = {
      {"flavor", true},     {"::flavor", false},    {"a::flavor", false},
      {"flavor<T>", false}, {"<T>::flavor", false}, {"r#foo", true},
  };
  for (const auto& [source, ident] : kCases) {
    Fixture fx(source);
    Cursor in(fx.ctx(), fx.tokens());
    Result<Path> path = read_path(in, PathStyle::Type);
    ASSERT_TRUE(path) << source;
    EXPECT_EQ(path->is_ident(), ident) << source;
  }
}

TEST(DollarCrate, IsASegment) {
  Fixture fx("::Builder");
  // The `$crate` token is made by hand and put before the lexed `::Builder`. Because it comes
  // first, the `::` is a separator and not a leading colon.
  TokenStream input{Context::ident("$crate", kCallSite)};
  append(input, fx.tokens());
  Cursor in(fx.ctx(), input);
  Result<Path> path = read_path(in, PathStyle::Type);
  ASSERT_TRUE(path) << path.error().text();
  EXPECT_EQ(describe(*path), "$crate|Builder");
}

TEST(InvisibleGroup, APathInsideBeginsThePath) {
  Fixture fx("outer::rt");
  // The group holds just the first half of the path, and the `::Builder<T>` after it has to
  // continue the same path, giving three segments in one list.
  TokenStream input{fx.ctx().make_group(Delimiter::None, fx.tokens(), kCallSite)};
  const TokenStream more = fx.lex_more("::Builder<T>");
  append(input, more);
  Cursor in(fx.ctx(), input);
  Result<Path> path = read_path(in, PathStyle::Type);
  ASSERT_TRUE(path) << path.error().text();
  EXPECT_TRUE(in.at_end());
  EXPECT_EQ(describe(*path), "outer|rt|Builder<>");
  TokenStream out;
  path->print(out);
  EXPECT_TRUE(same_tokens(fx.ctx(), out, "outer::rt::Builder<T>"));
}

TEST(InvisibleGroup, OneIdentifierInsideIsASegment) {
  Fixture fx("name");
  TokenStream input{fx.ctx().make_group(Delimiter::None, fx.tokens(), kCallSite)};
  Cursor in(fx.ctx(), input);
  Result<Path> path = read_path(in, PathStyle::Meta);
  ASSERT_TRUE(path) << path.error().text();
  EXPECT_TRUE(path->is_ident());
  // The group was made at the call site, so this shows that the segment takes the span of the
  // identifier inside and not that of the group around it.
  EXPECT_EQ(path->segments.front().ident.span, fx.span_of("name"));
}

// A group has to be a path to its very end: `a` reads as one, then the `+` left inside is reported
// at its own place.
TEST(InvisibleGroup, SomethingElseInsideIsAnError) {
  Fixture fx("a + b");
  TokenStream input{fx.ctx().make_group(Delimiter::None, fx.tokens(), kCallSite)};
  Cursor in(fx.ctx(), input);
  Result<Path> path = read_path(in, PathStyle::Expr);
  ASSERT_FALSE(path);
  EXPECT_EQ(path.error().text(), "unexpected token");
  EXPECT_EQ(fx.text_of(path.error().start()), "+");
}

TEST(InvisibleGroup, DeeplyNestedGroupsAreAnErrorNotACrash) {
  Fixture fx("a::b");
  TokenStream input = fx.tokens();
  for (int i = 0; i < 100000; ++i) {
    // The old stream is moved into the new group before `input` is assigned again, so each round
    // adds one level without copying those below.
    input = TokenStream{fx.ctx().make_group(Delimiter::None, std::move(input), kCallSite)};
  }
  Cursor in(fx.ctx(), input);
  Result<Path> path = read_path(in, PathStyle::Expr);
  ASSERT_FALSE(path);
  EXPECT_EQ(path.error().text(), "syntax nested too deeply");
}

// `unsafe` is checked apart from the table because the answer depends on the style: it can start a
// Meta path but not a Type path.
TEST(PeekPath, SeesEveryStart) {
  constexpr std::pair<std::string_view, bool> kCases[] = {
      {"a", true},   {"::a", true}, {"<T>::a", true}, {"self", true}, {"Self", true},
      {"fn", false}, {"1", false},  {"(a)", false},   {"_", false},
  };
  for (const auto& [source, starts] : kCases) {
    Fixture fx(source);
    EXPECT_EQ(peek_path(Cursor(fx.ctx(), fx.tokens()), PathStyle::Type), starts) << source;
  }
  Fixture fx("unsafe");
  EXPECT_TRUE(peek_path(Cursor(fx.ctx(), fx.tokens()), PathStyle::Meta));
  EXPECT_FALSE(peek_path(Cursor(fx.ctx(), fx.tokens()), PathStyle::Type));
}

// Here the depth comes from the grammar, not from groups, since `<` and `>` are single tokens. The
// brackets balance, 5000 each way, so depth is the one thing wrong with the input.
TEST(DepthLimit, DeeplyNestedArgumentsAreAnErrorNotACrash) {
  std::string source;
  for (int i = 0; i < 5000; ++i) source += "A<";
  source += "u8";
  for (int i = 0; i < 5000; ++i) source += ">";
  Fixture fx(source);
  Cursor in(fx.ctx(), fx.tokens());
  Result<Path> path = read_path(in, PathStyle::Type);
  ASSERT_FALSE(path);
  EXPECT_EQ(path.error().text(), "syntax nested too deeply");
}

}  // namespace
}  // namespace quarn::syntax
