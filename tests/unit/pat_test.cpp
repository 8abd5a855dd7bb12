// The pattern reader and printer: every kind, the errors, invisible groups, the depth limit.
#include "syntax/pat.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/error_case.h"
#include "support/fixture.h"

namespace quarn::syntax {
namespace {

// Declared ahead because describe and describe_list call each other.
std::string describe(const Pat& pat);

// Joins the shapes with the separator between them only, so an empty list gives an empty text and
// `()` is described as `tuple()`.
std::string describe_list(const Vec<Pat>& elems, std::string_view separator) {
  std::string text;
  for (size_t i = 0; i < elems.size(); ++i) {
    if (i > 0) text += separator;
    text += describe(elems[i]);
  }
  return text;
}

// The tree's shape: `ref mut ident @ tuple_struct(wild)`, `&mut tuple(ident, rest)`,
// `struct(ident, port: ident, ..)`, `or(| literal | path)`.
std::string describe(const Pat& pat) {
  // Children of the different kinds share the pats list. A reference and a parenthesised pattern
  // have exactly one, which is why front() is used there without a check, while an identifier has
  // one only after `@`.
  switch (pat.kind) {
    case PatKind::Ident: {
      std::string text = pat.ref_kw ? "ref " : "";
      if (pat.mut_kw) text += "mut ";
      text += "ident";
      // `n @ 1..=9` gives `ident @ range`; a plain name stops before the `@`.
      if (!pat.pats.empty()) text += " @ " + describe(pat.pats.front());
      return text;
    }
    case PatKind::Reference:
      // `&&x` is two references, one inside the other, so the recursion writes `&&ident`. The
      // `mut` belongs to the inner one in `&&mut x`.
      return std::string(pat.mut_kw ? "&mut " : "&") + describe(pat.pats.front());
    case PatKind::Or:
      // A leading bar alone is enough for this kind, so `| A` is an `or` with a single
      // alternative.
      return std::string("or(") + (pat.leading_bar ? "| " : "") + describe_list(pat.pats, " | ") +
             ")";
    case PatKind::Tuple:
      // A trailing comma does not appear in the shape. `(ref item,)` still differs from `(ref
      // item)`, since the comma makes the first a tuple and the second a `paren`.
      return "tuple(" + describe_list(pat.pats, ", ") + ")";
    case PatKind::TupleStruct:
      return "tuple_struct(" + describe_list(pat.pats, ", ") + ")";
    case PatKind::Struct: {
      std::string text = "struct(";
      for (size_t i = 0; i < pat.fields.size(); ++i) {
        if (i > 0) text += ", ";
        // A shorthand field such as `ref port` has no member, only a pattern. With `name: mut
        // alias` the member is set and is written before the shape.
        if (pat.fields[i].member) text += std::string(pat.fields[i].member->text) + ": ";
        text += describe(pat.fields[i].pat);
      }
      // The closing `..` of a struct is kept apart from the fields, unlike in tuples and slices,
      // where it is an element of its own. The comma is needed only if a field came before it.
      if (!pat.rest.empty()) text += pat.fields.empty() ? ".." : ", ..";
      return text + ")";
    }
    case PatKind::Slice:
      return "slice(" + describe_list(pat.pats, ", ") + ")";
    case PatKind::Paren:
      return "paren(" + describe(pat.pats.front()) + ")";
    case PatKind::Wild:
      return "wild";
    case PatKind::Rest:
      return "rest";
    case PatKind::Literal:
      // Leaves give just their kind. What they hold, such as a range's bounds, is checked through
      // the printed tokens.
      return "literal";
    case PatKind::Range:
      return "range";
    case PatKind::Path:
      return "path";
    case PatKind::Macro:
      return "macro";
    case PatKind::Const:
      return "const";
    // The boxed pattern is left out of the shape, so `box ref x` and `box (a, b)` both read as
    // `box`. The comparison of printed trees covers the inside.
    case PatKind::Box:
      return "box";
  }
  return "?";
}

// Group contents are reached through a context, so the tests pass in the one the pattern was read
// with.
TokenStream printed(Context& ctx, const Pat& pat) {
  TokenStream out;
  pat.print(ctx, out);
  return out;
}

// Source, and the shape describe must give. The full reader and the single-pattern entry both have
// tables of this type.
struct ReadCase {
  std::string_view name;
  std::string_view source;
  std::string_view shape;
};

// `&&` is taken apart into two references, whether or not `mut` follows. A `-` after `&` belongs
// to the literal, so `&-1` is a reference to a literal.
constexpr ReadCase kBindings[] = {
    {"Name", "x", "ident"},
    {"RawName", "r#type", "ident"},
    {"Ref", "ref x", "ref ident"},
    {"Mut", "mut x", "mut ident"},
    {"RefMut", "ref mut x", "ref mut ident"},
    {"AtSubpattern", "ref x @ Some(ref y)", "ref ident @ tuple_struct(ref ident)"},
    {"AtRange", "n @ 1..=9", "ident @ range"},
    {"AtRestInSlice", "[first, rest @ ..]", "slice(ident, ident @ rest)"},
    {"Reference", "&x", "&ident"},
    {"MutReference", "&mut x", "&mut ident"},
    {"DoubleReference", "&&x", "&&ident"},
    {"ReferenceToMutReference", "&&mut x", "&&mut ident"},
    {"ReferenceToTuple", "&mut (ref a, b)", "&mut tuple(ref ident, ident)"},
    {"ReferenceToLiteral", "&-1", "&literal"},
};

// In parentheses a comma decides between a tuple and a grouped pattern, except for `(..)`, which
// is a tuple without one. Attributes on struct fields do not show in the shape; only the printed
// trees prove that they were kept, the ones before `..` included.
constexpr ReadCase kCompounds[] = {
    {"TopLevelAlternatives", "Ok(v) | Err(v)", "or(tuple_struct(ident) | tuple_struct(ident))"},
    {"LeadingBar", "| A | B", "or(| ident | ident)"},
    {"LeadingBarAlone", "| A", "or(| ident)"},
    {"NestedAlternatives", "Some(Ok(ref v) | Err(ref v))",
     "tuple_struct(or(tuple_struct(ref ident) | tuple_struct(ref ident)))"},
    {"Tuple", "(a, b)", "tuple(ident, ident)"},
    {"UnitTuple", "()", "tuple()"},
    {"OneTuple", "(ref item,)", "tuple(ref ident)"},
    {"LoneRestTuple", "(..)", "tuple(rest)"},
    {"TupleWithRest", "(a, .., b)", "tuple(ident, rest, ident)"},
    {"Parenthesised", "(ref item)", "paren(ref ident)"},
    {"ParenthesisedAlternatives", "(A | B)", "paren(or(ident | ident))"},
    {"TupleStruct", "Point(a, ..)", "tuple_struct(ident, rest)"},
    {"TupleStructTrailingComma", "Foo::Bar(x, y,)", "tuple_struct(ident, ident)"},
    {"TupleStructTurbofish", "Foo::<u8>(x)", "tuple_struct(ident)"},
    {"Struct", "Config { ref port, name: mut alias, .. }",
     "struct(ref ident, name: mut ident, ..)"},
    {"StructByIndex", "S { 0: a, 1: _ }", "struct(0: ident, 1: wild)"},
    {"EmptyStruct", "S {}", "struct()"},
    {"StructOnlyRest", "S { .. }", "struct(..)"},
    {"StructTrailingComma", "S { a, b, }", "struct(ident, ident)"},
    {"StructFieldAttributes", "S { #[cfg(x)] a, #[cfg(y)] .. }", "struct(ident, ..)"},
    {"StructFieldAlternatives", "S { a: A | B }", "struct(a: or(ident | ident))"},
    {"QualifiedStruct", "<T as Tr>::Assoc { x }", "struct(ident)"},
    {"Slice", "[ref first, .., mut last]", "slice(ref ident, rest, mut ident)"},
    {"EmptySlice", "[]", "slice()"},
};

// A single name such as `None` reads as `ident`, since syntax alone cannot tell a constant from a
// new binding; two segments make it a path. In `<Vec<Vec<u8>> as Tr>::C` the `>>` closes two
// levels of generics, and in `Fn() -> u8` the `>` of the arrow closes none. Ranges may begin with
// a number, a char, a path or the dots themselves.
constexpr ReadCase kLeaves[] = {
    {"Wildcard", "_", "wild"},
    {"Rest", "..", "rest"},
    {"Integer", "1", "literal"},
    {"NegativeInteger", "-1", "literal"},
    {"NegativeFloat", "-2.5", "literal"},
    {"Char", "'c'", "literal"},
    {"ByteString", "b\"x\"", "literal"},
    {"True", "true", "literal"},
    {"InclusiveRange", "0..=9", "range"},
    {"CharRange", "'a'..='z'", "range"},
    {"RangeFrom", "1..", "range"},
    {"RangeToInclusive", "..=9", "range"},
    {"RangeTo", "..9", "range"},
    {"ExclusiveRange", "A..B", "range"},
    {"NegativeRange", "-5..=-1", "range"},
    {"PathRange", "i32::MIN..=0", "range"},
    {"ObsoleteRange", "0...9", "range"},
    {"Name", "None", "ident"},
    {"Path", "Flavor::Current", "path"},
    {"GlobalPath", "::std::option::Option::None", "path"},
    {"QualifiedPath", "<T as Tr>::C", "path"},
    {"QualifiedNestedGenerics", "<Vec<Vec<u8>> as Tr>::C", "path"},
    {"QualifiedFnType", "<F as Fn() -> u8>::X", "path"},
    {"SelfPath", "Self::X", "path"},
    {"CratePath", "crate::X", "path"},
    {"Turbofish", "Vec::<u8>::NEW", "path"},
    {"Macro", "m!(x)", "macro"},
    {"PathMacro", "a::m![1, 2]", "macro"},
    {"ConstBlock", "const { N + 1 }", "const"},
    {"Box", "box ref x", "box"},
    {"BoxTuple", "box (a, b)", "box"},
};

class ReadTest : public ::testing::TestWithParam<ReadCase> {};

// Three independent checks: the shape tells whether the tree was built right, same_tokens whether
// printing loses or adds a token, and the span texts whether each printed token still points at
// its place in the source.
TEST_P(ReadTest, ReadsTheKindAndPrintsTheTreesBack) {
  const ReadCase& c = GetParam();
  Fixture fx(c.source);
  Cursor in(fx.ctx(), fx.tokens());
  Result<Pat> pat = read_pattern(in);
  ASSERT_TRUE(pat) << pat.error().text() << " at `" << fx.text_of(pat.error().start()) << "`";
  // Success alone does not mean that everything was read, because read_pattern stops without an
  // error at a token it cannot use.
  EXPECT_TRUE(in.at_end()) << "stopped at `" << fx.text_of(in.span()) << "`";
  EXPECT_EQ(describe(*pat), c.shape);
  const TokenStream out = printed(fx.ctx(), *pat);
  EXPECT_TRUE(same_tokens(fx.ctx(), out, c.source));
  // Compared on top of the tokens, since a printed token could have the right text and a wrong
  // span.
  EXPECT_EQ(fx.span_texts_deep(out), fx.span_texts_deep(fx.tokens()));
}

// Generic in its parameter because the suites below use different case types.
auto case_name = [](const auto& info) { return std::string(info.param.name); };

// One test body runs over three tables. Their prefixes keep equal names apart, such as `Name`,
// which is in both the bindings and the leaves.
INSTANTIATE_TEST_SUITE_P(Bindings, ReadTest, ::testing::ValuesIn(kBindings), case_name);
INSTANTIATE_TEST_SUITE_P(Compounds, ReadTest, ::testing::ValuesIn(kCompounds), case_name);
INSTANTIATE_TEST_SUITE_P(Leaves, ReadTest, ::testing::ValuesIn(kLeaves), case_name);

// The field stops_at is the text of the first token left unread.
struct StopCase {
  std::string_view name;
  std::string_view source;
  std::string_view stops_at;
};

// A pattern ends before what cannot continue it, which the caller judges.
constexpr StopCase kStops[] = {
    {"TypeAscription", "mut x: u8", ":"},
    {"MatchArrow", "Some(x) => 1", "="},
    {"Comma", "a, b", ","},
    {"LetEquals", "(a, b) = pair", "="},
    {"ReferenceBeforeRange", "&0..=9", "."},
    {"Guard", "x if x > 0", "if"},
};

class StopTest : public ::testing::TestWithParam<StopCase> {};

// The read must succeed and leave the cursor on the expected token. For `&0..=9` the reference
// takes only the `0`, as a range cannot stand unparenthesised behind `&`, so the cursor is left on
// the first `.` of `..=`.
TEST_P(StopTest, StopsBeforeWhatCannotContinueIt) {
  const StopCase& c = GetParam();
  Fixture fx(c.source);
  Cursor in(fx.ctx(), fx.tokens());
  Result<Pat> pat = read_pattern(in);
  ASSERT_TRUE(pat) << pat.error().text();
  EXPECT_EQ(fx.text_of(in.span()), c.stops_at);
}

INSTANTIATE_TEST_SUITE_P(Pattern, StopTest, ::testing::ValuesIn(kStops), case_name);

// Where an error points depends on where the tokens ran out: inside a group it is the closing
// delimiter, as in `Some(1 | )`, and at the top level it is the call site. A range without an end
// is reported at its dots. In `S { a::b }` the `a` is already a complete shorthand field, so the
// first `:` is met where a comma should be. A comma after `..` is refused at the comma and not at
// the field behind it.
constexpr ErrorCase kErrors[] = {
    {"Empty", "", "unexpected end of input, expected a pattern", "<call site>"},
    {"Keyword", "fn", "expected a pattern", "fn"},
    {"Punct", "= x", "expected a pattern", "="},
    {"RefWithoutName", "ref", "unexpected end of input, expected identifier", "<call site>"},
    {"RefLiteral", "ref 1", "expected identifier", "1"},
    {"MutWildcard", "mut _", "expected identifier", "_"},
    {"AtWithoutPattern", "x @", "unexpected end of input, expected a pattern", "<call site>"},
    {"ReferenceWithoutPattern", "&", "unexpected end of input, expected a pattern", "<call site>"},
    {"ElementsWithoutComma", "(a b)", "expected `,`", "b"},
    {"EmptyAlternative", "Some(1 | )", "unexpected end of input, expected a pattern", ")"},
    {"FieldWithoutPattern", "S { a: }", "unexpected end of input, expected a pattern", "}"},
    {"FieldsWithoutComma", "S { a b }", "expected `,`", "b"},
    {"ShorthandIndex", "S { 0 }", "expected identifier", "0"},
    {"FieldPath", "S { a::b }", "expected `,`", ":"},
    {"BrokenFieldAttribute", "S { #[] a }", "unexpected end of input, expected identifier", "]"},
    {"RestNotLast", "S { .., a }", "`..` must be at the end and cannot have a trailing comma", ","},
    {"RangeWithNoEnd", "1..=", "inclusive range with no end", "."},
    {"RangeToWithNoEnd", "..=", "inclusive range with no end", "."},
    {"ObsoleteRangeTo", "...5", "expected a pattern", "."},
    {"ConstWithoutBlock", "const X", "expected curly braces", "X"},
    {"UnclosedQualifiedPath", "<T as Tr", "unexpected end of input, expected `>`", "<call site>"},
    {"QualifiedTypeOnly", "<T>", "unexpected end of input, expected `::`", "<call site>"},
    {"PathEndsInSeparator", "a::", "unexpected end of input, expected path segment after `::`",
     "<call site>"},
};

class ErrorTest : public ErrorCaseTest {};

// Only the reader is called here, without a check for leftover tokens, so each row must fail
// inside the pattern itself.
TEST_P(ErrorTest, ReportsMessageAtToken) {
  expect_error([](Fixture& fx) {
    // The cursor lives only for this call; the result is what goes back to the shared check.
    Cursor in(fx.ctx(), fx.tokens());
    return read_pattern(in);
  });
}

INSTANTIATE_TEST_SUITE_P(Pattern, ErrorTest, ::testing::ValuesIn(kErrors), case_name);

// The single-pattern entry refuses what a `match` arm would take at its top level.
constexpr ErrorCase kSingleErrors[] = {
    {"Alternatives", "A | B", "unexpected token", "|"},
    {"LeadingBar", "| A", "expected a pattern", "|"},
    {"TypeAscription", "mut x: u8", "unexpected token", ":"},
    {"TrailingComma", "Some(ref x),", "unexpected token", ","},
    {"TwoPatterns", "x y", "unexpected token", "y"},
    {"Empty", "", "unexpected end of input, expected a pattern", "<call site>"},
};

class SingleErrorTest : public ErrorCaseTest {};

// Unlike read_pattern, this entry must use up the whole input. `A | B` reads as `A` and then fails
// on the leftover `|`, with the general message, while `| A` fails at once because no pattern
// starts with a bar here.
TEST_P(SingleErrorTest, RefusesTheWholeInput) {
  const ErrorCase& c = GetParam();
  Fixture fx(c.source);
  Result<Pat> pat = parse_single_pattern(fx.ctx(), fx.tokens());
  // Checked before error() is read, since only a failed result has an error to look at.
  ASSERT_FALSE(pat) << "read without error: " << c.source;
  EXPECT_EQ(pat.error().text(), c.message);
  EXPECT_EQ(fx.text_of(pat.error().start()), c.points_at);
}

INSTANTIATE_TEST_SUITE_P(Pattern, SingleErrorTest, ::testing::ValuesIn(kSingleErrors), case_name);

// Any visible group lifts the ban on alternatives for what is inside it. The range shows that a
// pattern of several tokens without brackets is still one pattern.
constexpr ReadCase kSingles[] = {
    {"Binding", "ref mut x", "ref mut ident"},
    {"AlternativesInParens", "(A | B)", "paren(or(ident | ident))"},
    {"AlternativesInTupleStruct", "Some(A | B)", "tuple_struct(or(ident | ident))"},
    {"AlternativesInSlice", "[A | B, ..]", "slice(or(ident | ident), rest)"},
    {"AlternativesInField", "S { a: A | B }", "struct(a: or(ident | ident))"},
    {"Range", "0..=MAX", "range"},
};

class SingleTest : public ::testing::TestWithParam<ReadCase> {};

// Compares the shape alone; the printing of these kinds is covered by the reader's own tables.
TEST_P(SingleTest, TakesAlternativesNestedInGroups) {
  const ReadCase& c = GetParam();
  Fixture fx(c.source);
  Result<Pat> pat = parse_single_pattern(fx.ctx(), fx.tokens());
  ASSERT_TRUE(pat) << pat.error().text() << " at `" << fx.text_of(pat.error().start()) << "`";
  EXPECT_EQ(describe(*pat), c.shape);
}

INSTANTIATE_TEST_SUITE_P(Pattern, SingleTest, ::testing::ValuesIn(kSingles), case_name);

// How macro_rules! passes a `$p:pat` or `$e:expr`: its trees in an invisible group.
TokenTree invisible(Context& ctx, TokenStream trees) {
  // The trees are moved in, which matters to the depth test, where the same stream is wrapped over
  // and over.
  return ctx.make_group(Delimiter::None, std::move(trees), kCallSite);
}

// Takes streams, so a single tree is passed in braces next to text lexed with lex_more. The order
// of the parts is the order of the trees.
TokenStream concat(std::vector<TokenStream> parts) {
  TokenStream all;
  for (TokenStream& part : parts) append(all, part);
  return all;
}

// The group leaves no trace in the output: the printed trees equal the bare source, and their
// spans are those of the tokens inside.
TEST(InvisibleGroup, APatternInsideReadsAndPrintsWithoutTheGroup) {
  Fixture fx("Some(ref x)");
  TokenStream input{invisible(fx.ctx(), fx.tokens())};
  Result<Pat> pat = parse_single_pattern(fx.ctx(), input);
  ASSERT_TRUE(pat) << pat.error().text();
  EXPECT_EQ(describe(*pat), "tuple_struct(ref ident)");
  const TokenStream out = printed(fx.ctx(), *pat);
  EXPECT_TRUE(same_tokens(fx.ctx(), out, "Some(ref x)"));
  EXPECT_EQ(fx.span_texts_deep(out), fx.span_texts_deep(fx.tokens()));
}

// Wraps the slice twice, since removing one layer only would leave a group where a pattern should
// start.
TEST(InvisibleGroup, NestedGroupsAreLookedThroughEach) {
  Fixture fx("[a, ..]");
  TokenStream inner{invisible(fx.ctx(), fx.tokens())};
  TokenStream input{invisible(fx.ctx(), inner)};
  Result<Pat> pat = parse_single_pattern(fx.ctx(), input);
  ASSERT_TRUE(pat) << pat.error().text();
  EXPECT_TRUE(same_tokens(fx.ctx(), printed(fx.ctx(), *pat), "[a, ..]"));
}

// Each bound sits in a group of its own with `..=` between them. The reader has to leave the first
// group and still see the range operator, and it must accept two tokens, `-` and `1`, as one
// bound.
TEST(InvisibleGroup, RangeBoundsInGroupsFormARange) {
  Fixture fx("-1");
  TokenStream input = concat({{invisible(fx.ctx(), fx.tokens())},
                              fx.lex_more("..="),
                              {invisible(fx.ctx(), fx.lex_more("i8::MAX"))}});
  Result<Pat> pat = parse_single_pattern(fx.ctx(), input);
  ASSERT_TRUE(pat) << pat.error().text();
  EXPECT_EQ(describe(*pat), "range");
  EXPECT_TRUE(same_tokens(fx.ctx(), printed(fx.ctx(), *pat), "-1..=i8::MAX"));
}

// The path ends with its group, yet the braces outside belong to the same pattern. Taking the
// group as a finished pattern would leave them unread and be refused as leftover.
TEST(InvisibleGroup, APathInAGroupBeginsAStructPattern) {
  Fixture fx("a::Config");
  TokenStream input = concat({{invisible(fx.ctx(), fx.tokens())}, fx.lex_more("{ ref port }")});
  Result<Pat> pat = parse_single_pattern(fx.ctx(), input);
  ASSERT_TRUE(pat) << pat.error().text();
  EXPECT_EQ(describe(*pat), "struct(ref ident)");
  EXPECT_TRUE(same_tokens(fx.ctx(), printed(fx.ctx(), *pat), "a::Config { ref port }"));
}

// The tree keeps the inner `or` as one alternative of the outer one, but prints flat. No
// parentheses are needed, because `A | B | C` matches the same values however it is grouped.
TEST(InvisibleGroup, GroupedAlternativesAddToTheAlternativesAround) {
  Fixture fx("A | B");
  TokenStream alternatives{invisible(fx.ctx(), fx.tokens())};
  TokenStream input{fx.ctx().make_group(Delimiter::Parenthesis,
                                        concat({alternatives, fx.lex_more("| C")}), kCallSite)};
  Result<Pat> pat = parse_single_pattern(fx.ctx(), input);
  ASSERT_TRUE(pat) << pat.error().text();
  EXPECT_EQ(describe(*pat), "paren(or(or(ident | ident) | ident))");
  EXPECT_TRUE(same_tokens(fx.ctx(), printed(fx.ctx(), *pat), "(A | B | C)"));
}

// Without the group, `&A | B` would read as `(&A) | B`: the alternatives stay together.
TEST(InvisibleGroup, GroupedAlternativesAfterAReferenceArePrintedInParentheses) {
  Fixture fx("A | B");
  // Borrows the span of `A` for the group, a span that can be told from the call site in the last
  // check.
  const Span group_span = fx.span_of("A");
  TokenStream input =
      concat({fx.lex_more("&"), {fx.ctx().make_group(Delimiter::None, fx.tokens(), group_span)}});
  Result<Pat> pat = parse_single_pattern(fx.ctx(), input);
  ASSERT_TRUE(pat) << pat.error().text();
  EXPECT_EQ(describe(*pat), "&or(ident | ident)");
  const TokenStream out = printed(fx.ctx(), *pat);
  EXPECT_TRUE(same_tokens(fx.ctx(), out, "&(A | B)"));
  // The `&` and one parenthesised group. This has to hold before the second tree is looked at.
  ASSERT_EQ(out.size(), 2u);
  // The added parentheses take the span of the invisible group they stand in for.
  EXPECT_EQ(out[1].span, group_span);
}

// An invisible group is not a pair of parentheses to this entry: the alternatives count as top
// level, and the error points at the `|` inside the group.
TEST(InvisibleGroup, TheSingleEntryRefusesAlternativesInAGroup) {
  Fixture fx("A | B");
  TokenStream input{invisible(fx.ctx(), fx.tokens())};
  Result<Pat> pat = parse_single_pattern(fx.ctx(), input);
  ASSERT_FALSE(pat);
  EXPECT_EQ(pat.error().text(), "unexpected token");
  EXPECT_EQ(fx.text_of(pat.error().start()), "|");
}

// `x` is a complete pattern, and `y` is left behind within the group. Leaving the group at that
// point would drop it silently, so the error names the leftover tree.
TEST(InvisibleGroup, LeftoverTreesInAGroupAreRefused) {
  Fixture fx("x y");
  TokenStream input{invisible(fx.ctx(), fx.tokens())};
  Result<Pat> pat = parse_single_pattern(fx.ctx(), input);
  ASSERT_FALSE(pat);
  EXPECT_EQ(fx.text_of(pat.error().start()), "y");
}

// The text that opens and closes one level of nesting. Prefix forms such as `&` and `box ` have
// nothing to close.
struct DepthCase {
  std::string_view name;
  std::string_view open;
  std::string_view close;
};

constexpr DepthCase kDepths[] = {
    {"Parentheses", "(", ")"},  {"TupleStructs", "Some(", ")"}, {"Slices", "[", "]"},
    {"References", "&", ""},    {"Subpatterns", "x @ ", ""},    {"Boxes", "box ", ""},
    {"Fields", "S { a: ", "}"},
};

// Repeats the opening text, puts `x` in the middle and closes as many times. At depth 2, `Some(`
// gives `Some(Some(x))` and `&` gives `&&x`.
std::string nested(const DepthCase& c, size_t depth) {
  std::string source;
  for (size_t i = 0; i < depth; ++i) source += c.open;
  source += "x";
  for (size_t i = 0; i < depth; ++i) source += c.close;
  return source;
}

class DepthTest : public ::testing::TestWithParam<DepthCase> {};

// Each way to nest has its own row, since each must count towards the limit for the reader's
// recursion to stay bounded.
TEST_P(DepthTest, ReadsModestNestingAndRefusesDeepNesting) {
  const DepthCase& c = GetParam();
  // 50 levels must be read, which keeps the limit from being set too low for real code.
  Fixture modest(nested(c, 50));
  EXPECT_TRUE(parse_single_pattern(modest.ctx(), modest.tokens()));
  // 100000 levels must end in an ordinary error and not in an exhausted stack.
  Fixture deep(nested(c, 100000));
  Result<Pat> pat = parse_single_pattern(deep.ctx(), deep.tokens());
  ASSERT_FALSE(pat);
  // The path of `Some(` may meet the shared limit first: either reader's message will do.
  EXPECT_NE(pat.error().text().find(" nested too deeply"), std::string::npos) << pat.error().text();
}

INSTANTIATE_TEST_SUITE_P(Pattern, DepthTest, ::testing::ValuesIn(kDepths), case_name);

// Invisible groups add no visible nesting, but looking through them still takes steps, so they
// have to count as well.
TEST(Depth, DeeplyNestedInvisibleGroupsAreRefused) {
  // Tries the two places where groups are looked through: at the start of a pattern, and after
  // `..=`, where a range's end bound is read.
  for (std::string_view before : {"", "..="}) {
    Fixture fx("1");
    TokenStream trees = fx.tokens();
    // Each round wraps the stream so far in one more group, and moving it avoids a copy per level.
    for (size_t i = 0; i < 100000; ++i) trees = TokenStream{invisible(fx.ctx(), std::move(trees))};
    TokenStream input = concat({fx.lex_more(before), trees});
    Result<Pat> pat = parse_single_pattern(fx.ctx(), input);
    ASSERT_FALSE(pat) << before;
    // No other reader shares the limit on this route, so the exact message is expected here,
    // unlike in the test above.
    EXPECT_EQ(pat.error().text(), "pattern nested too deeply") << before;
  }
}

}  // namespace
}  // namespace quarn::syntax
