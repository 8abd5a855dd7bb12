// The lexer: tokens, spacing, spans, doc comments and errors of Rust source text.
#include "lex/lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/error_case.h"
#include "support/fixture.h"

namespace quarn {
namespace {

// Trees in a compact form: `I:name`, `R:name` (raw), `P:c` (alone), `J:c` (joint),
// `L:text`, groups as `G(` … `)`.
std::string dump(Context& ctx, const TokenStream& trees) {
  // Both tables are indexed by the numeric value of the token's Delimiter, so their order must
  // follow that enum: parenthesis, brace, bracket, then the invisible group, shown as `~`.
  // Reordering the enum without these tables would print the wrong brackets.
  constexpr std::string_view kOpen[] = {"G(", "G{", "G[", "G~"};
  constexpr std::string_view kClose[] = {")", "}", "]", "~"};
  std::string out;
  // Puts one space between words and none in front of the first, so an empty stream dumps as the
  // empty string that the cases without tokens expect.
  auto word = [&out](std::string_view text) {
    if (!out.empty()) out += ' ';
    out += text;
  };
  // An explicit stack of a level and the index of its next tree replaces recursion, so the depth
  // of the input does not use up the call stack.
  std::vector<std::pair<const TokenStream*, size_t>> stack{{&trees, 0}};
  // Holds one entry per group being walked, hence one fewer than `stack`. When the outermost level
  // ends this is empty, and that tells the walk to write no closing bracket for it.
  std::vector<uint8_t> delimiters;
  while (!stack.empty()) {
    // These are references into the top stack entry, so they hold just until the stack is next
    // changed.
    auto& [level, next] = stack.back();
    if (next == level->size()) {
      stack.pop_back();
      if (!delimiters.empty()) {
        word(kClose[delimiters.back()]);
        delimiters.pop_back();
      }
      continue;
    }
    // The index moves on before a group is pushed, so the walk resumes after the group when its
    // contents are done. For `(a) b` the outer index is already 1 while `a` is being written.
    const TokenTree& tree = (*level)[next++];
    switch (tree.kind) {
      case TokenKind::Ident:
        // The text of a raw identifier leaves out its `r#`, so `r#type` dumps as `R:type` and the
        // prefix is the one sign that it was raw.
        word((tree.raw() ? "R:" : "I:") + std::string(tree.text));
        break;
      case TokenKind::Punct:
        word((tree.spacing() == Spacing::Joint ? "J:" : "P:") + std::string(tree.text));
        break;
      case TokenKind::Literal:
        word("L:" + std::string(tree.text));
        break;
      case TokenKind::Group:
        // The bracket is remembered here because the tree is no longer at hand when its contents
        // end. `(a)` writes `G(`, then `I:a`, then `)`.
        word(kOpen[static_cast<size_t>(tree.delimiter())]);
        delimiters.push_back(static_cast<uint8_t>(tree.delimiter()));
        stack.emplace_back(&ctx.contents(tree), 0);  // `level` and `next` die here
        break;
    }
  }
  return out;
}

// Views keep the tables constexpr. They point at string literals, which live for the whole run.
struct LexCase {
  std::string_view name;
  std::string_view source;
  std::string_view trees;  // as dump() writes them
};

class LexTest : public ::testing::TestWithParam<LexCase> {};

TEST_P(LexTest, GivesTrees) {
  const LexCase& c = GetParam();
  Fixture fx(c.source);
  EXPECT_EQ(dump(fx.ctx(), fx.tokens()), c.trees) << c.source;
}

// NOLINTNEXTLINE(readability-identifier-naming): gtest finds a parameter printer by this name.
void PrintTo(const LexCase& c, std::ostream* os) { *os << c.source; }

// gtest builds the test's name from this, so a case name must be made of letters and digits and be
// unique within its table.
std::string case_name(const ::testing::TestParamInfo<LexCase>& info) {
  return std::string(info.param.name);
}

// Each literal is one token whose text is its exact source, suffix included.
constexpr LexCase kLiterals[] = {
    {"Decimal", "42", "L:42"},
    {"DecimalWithUnderscores", "1_000_", "L:1_000_"},
    {"IntegerSuffix", "42u8 7usize", "L:42u8 L:7usize"},
    {"Hex", "0xFF_u8 0x_a 0x1e", "L:0xFF_u8 L:0x_a L:0x1e"},
    {"Octal", "0o17", "L:0o17"},
    {"Binary", "0b1010_1010i64", "L:0b1010_1010i64"},
    {"LeadingZero", "007", "L:007"},
    {"Float", "1.5 2.0e10 3E+5 4e-5 5e_3", "L:1.5 L:2.0e10 L:3E+5 L:4e-5 L:5e_3"},
    {"FloatSuffix", "1.5f32 2e3f64 7f32", "L:1.5f32 L:2e3f64 L:7f32"},
    {"Range", "1..2", "L:1 J:. P:. L:2"},
    {"MethodOnInteger", "1.foo()", "L:1 P:. I:foo G( )"},
    {"DotBeforeExponentIsAField", "1.e3", "L:1 P:. I:e3"},
    {"NestedTupleIndexIsOneFloat", "x.0.1", "I:x P:. L:0.1"},
    {"FloatThenField", "0.0.0 1.0.max(2.0)", "L:0.0 P:. L:0 L:1.0 P:. I:max G( L:2.0 )"},
    {"SuffixedThenField", "1u8.0", "L:1u8 P:. L:0"},
    {"Char", R"('a' 'é' '\'' '\n' '\x7f' '\u{1F600}')",
     R"(L:'a' L:'é' L:'\'' L:'\n' L:'\x7f' L:'\u{1F600}')"},
    {"Byte", R"(b'a' b'\xFF' b'\'')", R"(L:b'a' L:b'\xFF' L:b'\'')"},
    {"String", R"("hi" "a\"b\\" "\t\r\n\0" "\u{10FFFF}" "é😀")",
     R"(L:"hi" L:"a\"b\\" L:"\t\r\n\0" L:"\u{10FFFF}" L:"é😀")"},
    {"StringLineContinuation", "\"a\\\n   b\"", "L:\"a\\\n   b\""},
    {"StringWithCrLf", "\"a\r\nb\"", "L:\"a\r\nb\""},
    {"StringSuffix", R"("a"suffix 'c'x)", R"(L:"a"suffix L:'c'x)"},
    {"AdjacentStrings", R"("a""b")", R"(L:"a" L:"b")"},
    {"RawString", R"(r"a\b" r#"a"b"# r##"x"#y"## r#"x"#suf)",
     R"(L:r"a\b" L:r#"a"b"# L:r##"x"#y"## L:r#"x"#suf)"},
    {"RawStringExtraHashesFollow", R"(r#"x"## )", R"(L:r#"x"# P:#)"},
    {"ByteString", R"(b"ab\xFF" br"\x" br#"q"#)", R"(L:b"ab\xFF" L:br"\x" L:br#"q"#)"},
    {"CString", R"(c"hi\u{e9}" cr"x" cr#"y"#)", R"(L:c"hi\u{e9}" L:cr"x" L:cr#"y"#)"},
};
// The dot cases turn on what follows the number. In `1.5` a digit follows, so the dot belongs to
// the float; in `1..2`, `1.foo()` and `1.e3` it does not, and the number ends at `1`. The lexer
// does not know about tuple fields, so `x.0.1` yields the float `0.1` after the first dot. In
// `0x1e` the `e` is a digit, not an exponent. A raw string closes at the first quote followed by
// enough hashes, and a hash beyond those becomes punctuation of its own.
INSTANTIATE_TEST_SUITE_P(Literals, LexTest, ::testing::ValuesIn(kLiterals), case_name);

// Keywords come out as ordinary identifiers, so telling `fn` from `foo` is left to whoever reads
// the tokens. The letters that can begin a string prefix are plain identifiers too when no quote
// or `#` follows them.
constexpr LexCase kIdents[] = {
    {"Plain", "foo _bar __ x1", "I:foo I:_bar I:__ I:x1"},
    {"Underscore", "_", "I:_"},
    {"Keywords", "fn async self", "I:fn I:async I:self"},
    {"Raw", "r#type r#async r#x", "R:type R:async R:x"},
    {"PrefixLettersAlone", "r b c br cr rb", "I:r I:b I:c I:br I:cr I:rb"},
    {"NonAscii", "Москва 東京 naïve", "I:Москва I:東京 I:naïve"},
};
// The prefix given here becomes part of the test's full name, which lets tables reuse a case name:
// `Raw` stands both here and among the lifetimes.
INSTANTIATE_TEST_SUITE_P(Idents, LexTest, ::testing::ValuesIn(kIdents), case_name);

// A lifetime or label is a joint `'` and an identifier.
constexpr LexCase kLifetimes[] = {
    {"Lifetime", "'a", "J:' I:a"},
    {"Static", "'static", "J:' I:static"},
    {"Anonymous", "'_", "J:' I:_"},
    {"Raw", "'r#fn", "J:' R:fn"},
    {"InGenerics", "<'a, 'b>", "P:< J:' I:a P:, J:' I:b P:>"},
    {"AfterAmpersandAloneAmpersand", "&'a T &&'b", "P:& J:' I:a I:T J:& P:& J:' I:b"},
    {"Label", "'outer: loop { break 'outer; }",
     "J:' I:outer P:: I:loop G{ I:break J:' I:outer P:; }"},
    {"NotBeforeQuote", "'a' 'ab", "L:'a' J:' I:ab"},
};
// A quote opens a character literal if another closes it after one character, so `'a'` is a
// literal while `'ab` with no closing quote is a lifetime. The quote of a lifetime does not count
// as following punctuation: in `&&'b` the first `&` is joint because of the second, and the second
// is alone.
INSTANTIATE_TEST_SUITE_P(Lifetimes, LexTest, ::testing::ValuesIn(kLifetimes), case_name);

// Joint when punctuation follows at once, as rustc has it.
constexpr LexCase kSpacing[] = {
    {"PathSeparator", "a::b", "I:a J:: P:: I:b"},
    {"Arrows", "-> =>", "J:- P:> J:= P:>"},
    {"Ranges", "..= ...", "J:. J:. P:= J:. J:. P:."},
    {"Shifts", "<<= >>=", "J:< J:< P:= J:> J:> P:="},
    {"SpaceSeparates", "+ +", "P:+ P:+"},
    {"CommentSeparates", "+/**/+ -// c\n-", "P:+ P:+ P:- P:-"},
    {"BeforeIdentAlone", "!x $y", "P:! I:x P:$ I:y"},
    {"BeforeGroupAlone", "!() #[]", "P:! G( ) P:# G[ ]"},
    {"BeforeLiteralAlone", "-1 ='a' =b'a'", "P:- L:1 P:= L:'a' P:= L:b'a'"},
    {"InnerAttribute", "#![x]", "J:# P:! G[ I:x ]"},
    {"AllCharacters", "~!@#$%^&*-=+|;:,<.>/?",
     "J:~ J:! J:@ J:# J:$ J:% J:^ J:& J:* J:- J:= J:+ J:| J:; J:: J:, J:< J:. J:> J:/ P:?"},
};
INSTANTIATE_TEST_SUITE_P(Spacing, LexTest, ::testing::ValuesIn(kSpacing), case_name);

// Doc comments are attributes with the text escaped as the host escapes a `char`.
constexpr LexCase kComments[] = {
    {"Line", "a // b\nc", "I:a I:c"},
    {"Block", "a /* b */ c", "I:a I:c"},
    {"NestedBlock", "a /* b /* c */ d */ e", "I:a I:e"},
    {"OuterLineDoc", "/// hi\n", R"(P:# G[ I:doc P:= L:" hi" ])"},
    {"InnerLineDoc", "//! hi\n", R"(P:# P:! G[ I:doc P:= L:" hi" ])"},
    {"OuterBlockDoc", "/** hi */", R"(P:# G[ I:doc P:= L:" hi " ])"},
    {"InnerBlockDoc", "/*! hi */", R"(P:# P:! G[ I:doc P:= L:" hi " ])"},
    {"MultiLineBlockDoc", "/**\tline\n two */", R"(P:# G[ I:doc P:= L:"\tline\n two " ])"},
    {"FourSlashesAreNoDoc", "//// x\n", ""},
    {"ThreeStarsAreNoDoc", "/*** x */ /**/", ""},
    {"EmptyDoc", "///\n", R"(P:# G[ I:doc P:= L:"" ])"},
    {"DocEscapes", "/// a \"q\" 's' \\ end\n", R"(P:# G[ I:doc P:= L:" a \"q\" \'s\' \\ end" ])"},
    {"DocEscapesInvisible", "/// \x01 \x7f \u00e9 \u200b\n",
     R"(P:# G[ I:doc P:= L:" \u{1} \u{7f} é \u{200b}" ])"},
    {"DocCrLf", "/// a\r\nx /** b\r\nc */",
     R"(P:# G[ I:doc P:= L:" a" ] I:x P:# G[ I:doc P:= L:" b\nc " ])"},
    {"DocAfterPunct", "#/// d\n", R"(P:# P:# G[ I:doc P:= L:" d" ])"},
};
INSTANTIATE_TEST_SUITE_P(Comments, LexTest, ::testing::ValuesIn(kComments), case_name);

constexpr LexCase kGroups[] = {
    {"Empty", "() [] {}", "G( ) G[ ] G{ }"},
    {"Nested", "(a [b {c}])", "G( I:a G[ I:b G{ I:c } ] )"},
    {"LeadingByteOrderMarkIsDropped", "\uFEFFa", "I:a"},
    {"Whitespace", " \t\n\r\x0b\x0c a \u0085\u200e\u200f\u2028\u2029 b ", "I:a I:b"},
};
// A byte order mark is dropped at the very start of the source but is an error further in, as
// ByteOrderMarkInside shows. The whitespace case goes beyond ASCII: next line, the two direction
// marks and the line and paragraph separators also part tokens without leaving any.
INSTANTIATE_TEST_SUITE_P(Groups, LexTest, ::testing::ValuesIn(kGroups), case_name);

// With `)` next, the dot cannot begin a field, a method call or a range, so it stays with the
// number. A plain TEST may share the suite name LexTest, as the parameterized ones are registered
// under their table's prefix, such as `Literals/LexTest`.
TEST(LexTest, FloatEndingInDotBeforeCloseIsOneLiteral) {
  Fixture fx("(1.)");
  EXPECT_EQ(dump(fx.ctx(), fx.tokens()), "G( L:1. )");
}

// `points_at` is the source text under the error's one span.
class LexErrorTest : public ErrorCaseTest {};

TEST_P(LexErrorTest, ReportsMessageAtText) {
  const ErrorCase& c = GetParam();
  Fixture fx(c.source);
  // Must be an ASSERT: the lines below dereference the error, which is absent when lexing
  // succeeds.
  ASSERT_TRUE(fx.lex_error()) << "lexed without error: " << c.source;
  EXPECT_EQ(fx.lex_error()->text(), c.message);
  EXPECT_EQ(fx.text_of(fx.lex_error()->start()), c.points_at);
  // Errors carry a start and an end span. The lexer sets both to the same one, so checking the
  // text at the start covers the end as well.
  EXPECT_EQ(fx.lex_error()->start(), fx.lex_error()->end());
}

constexpr ErrorCase kStructureErrors[] = {
    {"UnexpectedClose", "a )", "unexpected closing delimiter: `)`", ")"},
    {"MismatchedClose", "( a ]", "mismatched closing delimiter: `]`", "]"},
    {"UnclosedAtInnermost", "{ ( [ ] ", "unclosed delimiter", "("},
    {"StrayBackslash", "a \\ b", "unknown start of token: \\", "\\"},
    {"UnknownAscii", "a \x01", "unknown start of token: \\u{1}", "\x01"},
    {"UnknownSymbol", "x € y", "unknown start of token: \\u{20ac}", "€"},
    {"ZeroWidthJoiner", "\u200d", "unknown start of token: \\u{200d}", "\u200d"},
    {"ByteOrderMarkInside", "a \uFEFF", "unknown start of token: \\u{feff}", "\uFEFF"},
    {"InvalidUtf8", "ab\xff", "source text is not valid UTF-8", "\xff"},
    {"UnterminatedBlockComment", "a /* b /* c */", "unterminated block comment", "/* b /* c */"},
    {"UnterminatedBlockDoc", "/** x", "unterminated block doc-comment", "/** x"},
    {"BareCrInDoc", "/// a\rb\n", "bare CR not allowed in doc-comment", "\r"},
    {"RawUnderscore", "r#_", "`_` cannot be a raw identifier", "r#_"},
    {"RawSelf", "r#self", "`self` cannot be a raw identifier", "r#self"},
    {"RawCrateLifetime", "'r#crate", "`crate` cannot be a raw lifetime", "'r#crate"},
    {"UnknownStringPrefix", "foo\"x\"", "prefix `foo` is unknown", "foo\""},
    {"UnknownCharPrefix", "c'x'", "prefix `c` is unknown", "c'"},
    {"UnknownPoundPrefix", "b#", "prefix `b` is unknown", "b#"},
    {"LifetimePrefix", "'a#", "prefix `'a` is unknown", "'a#"},
    {"LifetimeNumber", "'1x", "lifetimes cannot start with a number", "'1x"},
};
INSTANTIATE_TEST_SUITE_P(Structure, LexErrorTest, ::testing::ValuesIn(kStructureErrors),
                         error_case_name);

// A wrong digit is reported alone: `0b102` points at `2`. A float in another base is reported as
// the whole literal. The letter `e` counts as an exponent after `0b`, so `0b1e5` is a float error,
// whereas `0x1e` in the literal table is a plain number.
constexpr ErrorCase kNumberErrors[] = {
    {"HexWithoutDigits", "0x", "no valid digits found for number", "0x"},
    {"BinaryUnderscoreOnly", "0b_", "no valid digits found for number", "0b_"},
    {"BinaryDigit", "0b102", "invalid digit for a base 2 literal", "2"},
    {"OctalDigit", "0o8", "invalid digit for a base 8 literal", "8"},
    {"EmptyExponent", "1e", "expected at least one digit in exponent", "e"},
    {"EmptySignedExponent", "1.0e+", "expected at least one digit in exponent", "e+"},
    {"HexFloat", "0x1.5", "hexadecimal float literal is not supported", "0x1.5"},
    {"BinaryExponent", "0b1e5", "binary float literal is not supported", "0b1e5"},
    {"OctalDot", "0o1.", "octal float literal is not supported", "0o1."},
    {"UnderscoreSuffix", "\"a\"_", "underscore literal suffix is not allowed", "_"},
};
INSTANTIATE_TEST_SUITE_P(Numbers, LexErrorTest, ::testing::ValuesIn(kNumberErrors),
                         error_case_name);

// An unterminated literal is reported from its prefix on, normally to the end of the source; a
// character literal stops at the line's end, so the `x` on the next line is left out. A bad escape
// is reported as the escape itself, and a bad digit within one as that single character, such as
// `Z` in `\xZZ`.
constexpr ErrorCase kQuoteErrors[] = {
    {"UnterminatedString", "a \"abc", "unterminated double quote string", "\"abc"},
    {"UnterminatedEscapedQuote", "\"\\", "unterminated double quote string", "\"\\"},
    {"UnterminatedByteString", "b\"x", "unterminated double quote byte string", "b\"x"},
    {"UnterminatedCString", "c\"x", "unterminated C string", "c\"x"},
    {"UnterminatedRawString", "r#\"x\"", "unterminated raw string", "r#\"x\""},
    {"RawStringStarter", "r##x",
     "found invalid character; only `#` is allowed in raw string "
     "delimitation: x",
     "x"},
    {"UnterminatedChar", "'\\n", "unterminated character literal", "'\\n"},
    {"UnterminatedCharStopsAtLine", "'\\n\nx", "unterminated character literal", "'\\n"},
    {"UnterminatedByte", "b'\\n", "unterminated byte constant", "b'\\n"},
    {"EmptyChar", "''", "empty character literal", "''"},
    {"LongChar", "'ab'", "character literal may only contain one codepoint", "'ab'"},
    {"LongByte", "b'ab'", "character literal may only contain one codepoint", "b'ab'"},
    {"QuotedRawLifetime", "'r#b'c'", "character literal may only contain one codepoint", "'r#b'"},
    {"NewlineInChar", "'\n'", "character constant must be escaped: `\\n`", "\n"},
    {"TabInByte", "b'\t'", "byte constant must be escaped: `\\t`", "\t"},
    {"QuoteInChar", "'''", "character constant must be escaped: `'`", "'"},
    {"UnknownEscape", "'\\q'", "unknown character escape: `q`", "\\q"},
    {"UnknownByteEscape", "b\"\\q\"", "unknown byte escape: `q`", "\\q"},
    {"ShortHexEscape", "'\\x'", "numeric character escape is too short", "\\x"},
    {"HexEscapeDigit", "\"\\xZZ\"", "invalid character in numeric character escape: `Z`", "Z"},
    {"HexEscapeRange", "\"\\x80\"", "out of range hex escape", "\\x80"},
    {"UnicodeNoBrace", "\"\\u12\"", "incorrect unicode escape sequence", "\\u"},
    {"UnicodeEmpty", "\"\\u{}\"", "empty unicode escape", "\\u{}"},
    {"UnicodeUnclosed", "\"\\u{12\"", "unterminated unicode escape", "\\u{12"},
    {"UnicodeUnderscore", "\"\\u{_1}\"", "invalid start of unicode escape: `_`", "_"},
    {"UnicodeDigit", "\"\\u{1x}\"", "invalid character in unicode escape: `x`", "x"},
    {"UnicodeOverlong", "\"\\u{1234567}\"", "overlong unicode escape", "\\u{1234567"},
    {"UnicodeSurrogate", "\"\\u{D800}\"", "invalid unicode character escape", "\\u{D800}"},
    {"UnicodeTooLarge", "\"\\u{110000}\"", "invalid unicode character escape", "\\u{110000}"},
    {"UnicodeInBytes", "b\"\\u{41}\"", "unicode escape in byte string", "\\u"},
    {"NonAsciiByte", "b'é'", "non-ASCII character in byte literal", "é"},
    {"NonAsciiByteString", "b\"é\"", "non-ASCII character in byte string literal", "é"},
    {"NonAsciiRawByteString", "br\"é\"", "non-ASCII character in raw byte string literal", "é"},
    {"NulInCString", "c\"\\0\"", "null characters in C string literals are not supported", "\\0"},
    {"HexNulInCString", "c\"\\x00\"", "null characters in C string literals are not supported",
     "\\x00"},
    {"RawNulInCString", std::string_view("cr\"\0\"", 5),
     "null characters in C string literals are not supported", std::string_view("\0", 1)},
    {"BareCr", "\"a\rb\"", "bare CR not allowed in string, use `\\r` instead", "\r"},
    {"BareCrInRaw", "r\"a\rb\"", "bare CR not allowed in raw string", "\r"},
};
INSTANTIATE_TEST_SUITE_P(Quotes, LexErrorTest, ::testing::ValuesIn(kQuoteErrors), error_case_name);

// Tests both sides of the limit: 255 hashes give one literal, and one more on either end gives 256
// and the error.
TEST(LexErrorTest, RawStringsTakeAtMost255Hashes) {
  const std::string hashes(255, '#');
  Fixture most("r" + hashes + "\"x\"" + hashes);
  EXPECT_EQ(dump(most.ctx(), most.tokens()), "L:r" + hashes + "\"x\"" + hashes);

  Fixture over("r#" + hashes + "\"x\"#" + hashes);
  // Stops here if the source lexed after all, since the next line reads the error.
  ASSERT_TRUE(over.lex_error());
  EXPECT_EQ(over.lex_error()->text(),
            "too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols, but "
            "found 256");
}

// The expected list has a group's whole text first and then its contents, so `(x: &'a u8)` comes
// before `x`. A lifetime has two spans, one for the quote and one for the name, while `r#` and a
// literal's suffix lie within the span of their token.
TEST(LexSpanTest, EachTokenSpansItsText) {
  Fixture fx("pub r#fn f<'a>(x: &'a u8) -> \"s\"u8 { 1.5 }");
  EXPECT_EQ(
      fx.span_texts_deep(fx.tokens()),
      (std::vector<std::string>{"pub", "r#fn", "f", "<", "'", "a", ">", "(x: &'a u8)", "x", ":",
                                "&", "'", "a", "u8", "-", ">", "\"s\"u8", "{ 1.5 }", "1.5"}));
}

TEST(LexSpanTest, GroupHasOpenCloseAndWholeSpans) {
  Fixture fx("f( a )");
  // Guards the index below: `f` is tree 0 and the group is tree 1.
  ASSERT_EQ(fx.tokens().size(), 2u);
  const TokenTree& group = fx.tokens()[1];
  EXPECT_EQ(fx.text_of(group.open), "(");
  EXPECT_EQ(fx.text_of(group.close), ")");
  EXPECT_EQ(fx.text_of(group.span), "( a )");
}

// The comment makes six tokens after `x`: `#`, `!`, the group, and in it `doc`, `=` and the
// string. None of them is written in the source, so they take the span of the comment, without the
// line's end.
TEST(LexSpanTest, DocCommentTokensAllSpanTheComment) {
  Fixture fx("x //! inner\n");
  const std::vector<std::string> texts = fx.span_texts_deep(fx.tokens());
  ASSERT_EQ(texts.size(), 7u);
  // Starts at 1 because entry 0 is the `x`, which has its own span.
  for (size_t i = 1; i < texts.size(); ++i) EXPECT_EQ(texts[i], "//! inner") << i;
  const TokenTree& group = fx.tokens().back();
  EXPECT_EQ(fx.text_of(group.open), "//! inner");
  EXPECT_EQ(fx.text_of(group.close), "//! inner");
}

// Records every span request, to check what the lexer asks for and in which order.
class RangeRecorder final : public SpanMaker {
 public:
  // Returns the number of requests so far, this one included. Span n therefore stands for
  // `ranges[n - 1]`, and a test can tell from a token's span which request made it.
  Span span_for(size_t begin, size_t end) override {
    ranges.emplace_back(begin, end);
    return static_cast<Span>(ranges.size());
  }
  std::vector<std::pair<size_t, size_t>> ranges;
};

// For `(a)` the requests are 0 to 1 for the opening, 1 to 2 for `a`, 2 to 3 for the closing and 0
// to 3 for the whole, numbered 1 to 4 in that order. The group must thus hold 1 as its open, 3 as
// its close and 4 as its own span. The whole can be asked for last because its end is known once
// the closing delimiter is reached.
TEST(LexSpanTest, AsksOpenThenCloseThenWholeGroup) {
  Context ctx;
  RangeRecorder spans;
  Result<TokenStream> trees = lex(ctx, "(a)", spans);
  ASSERT_TRUE(trees);
  using Range = std::pair<size_t, size_t>;
  EXPECT_EQ(spans.ranges, (std::vector<Range>{{0, 1}, {1, 2}, {2, 3}, {0, 3}}));
  ASSERT_EQ(trees->size(), 1u);
  const TokenTree& group = trees->front();
  EXPECT_EQ(group.open, 1u);
  EXPECT_EQ(group.close, 3u);
  EXPECT_EQ(group.span, 4u);
}

TEST(LexSpanTest, SingleSpanGivesEveryTokenTheSame) {
  Context ctx;
  SingleSpan spans(7);
  Result<TokenStream> trees = lex(ctx, "a::b('x) /// d\n", spans);
  ASSERT_TRUE(trees);
  std::vector<std::pair<const TokenStream*, size_t>> stack{{&*trees, 0}};
  size_t seen = 0;
  while (!stack.empty()) {
    auto& [level, next] = stack.back();
    // The same walk as in dump(), with no need to remember delimiters since nothing is written
    // when a level ends.
    if (next == level->size()) {
      stack.pop_back();
      continue;
    }
    const TokenTree& tree = (*level)[next++];
    ++seen;
    EXPECT_EQ(tree.span, 7u);
    if (tree.is_group()) {
      EXPECT_EQ(tree.open, 7u);
      EXPECT_EQ(tree.close, 7u);
      // Comes last in the loop because growing the stack may move its entries and leave `level`
      // and `next` dangling.
      stack.emplace_back(&ctx.contents(tree), 0);
    }
  }
  // Proves that the walk reached the contents too. `a`, two colons, `b`, the group, `'` and `x`
  // make seven; the doc comment adds `#`, a group, `doc`, `=` and the string, which makes twelve.
  EXPECT_EQ(seen, 12u);
}

TEST(LexSpanTest, TextsPointIntoTheSource) {
  // A named string, not a temporary, because the tokens' texts are views into it and it has to
  // outlive them.
  const std::string source = "ident 'life \"lit\"";
  Context ctx;
  SingleSpan spans(kCallSite);
  Result<TokenStream> trees = lex(ctx, source, spans);
  ASSERT_TRUE(trees);
  for (const TokenTree& tree : *trees) {
    // Punctuation is left out: the test demands a text inside the source from identifiers and
    // literals alone.
    if (tree.is_punct()) continue;
    EXPECT_GE(tree.text.data(), source.data());
    // Equality is allowed since the end is one past the last character, and the closing string
    // literal ends exactly there.
    EXPECT_LE(tree.text.data() + tree.text.size(), source.data() + source.size());
  }
}

// Enough levels that one call per level would be likely to overflow an ordinary call stack.
constexpr size_t kDeep = 100000;

TEST(LexDepthTest, DeepNestingLexesWithoutRecursion) {
  Fixture fx(std::string(kDeep, '(') + "x" + std::string(kDeep, ')'));
  const TokenStream* level = &fx.tokens();
  size_t depth = 0;
  // Goes down while a level holds a single parenthesized group. The size is tested first, so
  // front() is not called on an empty level, and the walk stops at the innermost one, which holds
  // `x`.
  while (level->size() == 1 && level->front().is_group(Delimiter::Parenthesis)) {
    level = &fx.ctx().contents(level->front());
    ++depth;
  }
  EXPECT_EQ(depth, kDeep);
  ASSERT_EQ(level->size(), 1u);
  EXPECT_TRUE(level->front().is_ident("x"));
}

TEST(LexDepthTest, DeepUnclosedNestingIsAnError) {
  // One closing bracket fewer than opening ones, so that just the outermost group is still open
  // when the source ends.
  Fixture fx(std::string(kDeep, '[') + std::string(kDeep - 1, ']'));
  ASSERT_TRUE(fx.lex_error());
  EXPECT_EQ(fx.lex_error()->text(), "unclosed delimiter");
}

TEST(LexDepthTest, DeepNestedCommentsAreSkipped) {
  std::string source = "a ";
  for (size_t i = 0; i < kDeep; ++i) source += "/*";
  for (size_t i = 0; i < kDeep; ++i) source += "*/";
  source += " b";
  Fixture fx(source);
  EXPECT_EQ(dump(fx.ctx(), fx.tokens()), "I:a I:b");
}

}  // namespace
}  // namespace quarn
