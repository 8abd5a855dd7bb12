// Literal values: every kind with its value and suffix, escapes, numbers of any size and
// base, literals the core made, and tokens of no known form.
#include "syntax/lit.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/fixture.h"

namespace quarn::syntax {
namespace {

// Gives each kind a fixed text so that the case tables below can hold plain strings and a failed
// check prints a name. The switch has no default, so a compiler that warns about unhandled
// enumerators will point here when a kind is added. The "?" after it is reached only by a value
// outside the listed kinds.
std::string_view kind_name(LitKind kind) {
  switch (kind) {
    case LitKind::Str:
      return "str";
    case LitKind::ByteStr:
      return "byte_str";
    case LitKind::CStr:
      return "c_str";
    case LitKind::Byte:
      return "byte";
    case LitKind::Char:
      return "char";
    case LitKind::Int:
      return "int";
    case LitKind::Float:
      return "float";
    case LitKind::Bool:
      return "bool";
    case LitKind::Unknown:
      return "unknown";
  }
  return "?";
}

// One source text and what Lit must read from it. The source has to lex to exactly one token, and
// the name becomes part of a test name, so it must be alphanumeric and unique within its table.
struct LitCase {
  std::string_view name;
  std::string_view source;
  std::string_view kind;
  std::string_view value;
  std::string_view suffix;
};

constexpr LitCase kStrings[] = {
    {"Plain", R"("multi_thread")", "str", "multi_thread", ""},
    {"Empty", R"("")", "str", "", ""},
    {"SimpleEscapes", R"("a\n\r\t\\\0\'\"b")", "str", std::string_view("a\n\r\t\\\0'\"b", 9), ""},
    {"HexEscape", R"("\x41\x7f")", "str", "A\x7f", ""},
    {"UnicodeEscape", R"("\u{48}\u{e9}\u{1F600}\u{10_FFFF}")", "str",
     "H\xC3\xA9\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", ""},
    {"Continuation", "\"a\\\n   \tb\"", "str", "ab", ""},
    {"Unicode", R"("grüße")", "str", "grüße", ""},
    {"Suffix", R"("text"suffix)", "str", "text", "suffix"},
    {"Raw", R"(r"a\nb")", "str", "a\\nb", ""},
    {"RawHashes", R"(r##"say "#hi"#"##)", "str", "say \"#hi\"#", ""},
    {"RawSuffix", R"(r#"x"#s)", "str", "x", "s"},
    {"ByteString", R"(b"a\xFF\0")", "byte_str", std::string_view("a\xFF\0", 3), ""},
    {"RawByteString", R"(br#"\x"#)", "byte_str", "\\x", ""},
    {"CString", R"(c"caf\u{e9}\xFF")", "c_str", "caf\xC3\xA9\xFF", ""},
    {"RawCString", R"(cr"a\b")", "c_str", "a\\b", ""},
};

constexpr LitCase kCharsAndBytes[] = {
    {"Char", "'a'", "char", "a", ""},
    {"CharEscape", R"('\n')", "char", "\n", ""},
    {"CharQuote", R"('\'')", "char", "'", ""},
    {"CharUnicode", R"('\u{1F600}')", "char", "\xF0\x9F\x98\x80", ""},
    {"CharMultibyte", "'é'", "char", "\xC3\xA9", ""},
    {"Byte", "b'a'", "byte", "a", ""},
    {"ByteHex", R"(b'\xFF')", "byte", "\xFF", ""},
    {"ByteSuffix", "b'a'u8", "byte", "a", "u8"},
};

// An integer's value is decimal text without leading zeros or underscores, so it is not bound to
// 64 bits: the longest binary case is 2 to the 97th power. In `0x1f32` the `f32` is made of hex
// digits, giving 4096 + 3840 + 48 + 2 = 7986, whereas the `u` in `0x10u8` is no hex digit and
// begins a suffix. A float keeps its spelling apart from underscores, so `2.5E-3` is not
// normalized, and `2f64` is a float by its suffix alone.
constexpr LitCase kNumbers[] = {
    {"Zero", "0", "int", "0", ""},
    {"Decimal", "42", "int", "42", ""},
    {"LeadingZeros", "007", "int", "7", ""},
    {"Underscores", "1_000_000", "int", "1000000", ""},
    {"Suffix", "4u8", "int", "4", "u8"},
    {"UnderscoreSuffix", "4_usize", "int", "4", "usize"},
    {"Hex", "0x10", "int", "16", ""},
    {"HexUpper", "0xFF_FF", "int", "65535", ""},
    {"HexDigitsLookLikeASuffix", "0x1f32", "int", "7986", ""},
    {"HexSuffix", "0x10u8", "int", "16", "u8"},
    {"Octal", "0o17", "int", "15", ""},
    {"Binary", "0b1010_1010", "int", "170", ""},
    {"BinarySuffix", "0b1i64", "int", "1", "i64"},
    {"Max64", "18446744073709551615", "int", "18446744073709551615", ""},
    {"Above64", "18446744073709551616", "int", "18446744073709551616", ""},
    {"HexAbove64", "0x1_0000_0000_0000_0000", "int", "18446744073709551616", ""},
    {"HexHuge", "0xFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "int",
     "340282366920938463463374607431768211455", ""},
    {"BinaryHuge",
     "0b1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "0000000000",
     "int", "158456325028528675187087900672", ""},
    {"Float", "1.5", "float", "1.5", ""},
    {"FloatTrailingDot", "1.", "float", "1.", ""},
    {"FloatExponent", "1e10", "float", "1e10", ""},
    {"FloatSignedExponent", "2.5E-3", "float", "2.5E-3", ""},
    {"FloatUnderscores", "1_000.000_1", "float", "1000.0001", ""},
    {"FloatSuffix", "1.5f32", "float", "1.5", "f32"},
    {"IntegerWithFloatSuffix", "2f64", "float", "2", "f64"},
    {"ExponentSuffix", "1e3_f64", "float", "1e3", "f64"},
};

class LitTest : public ::testing::TestWithParam<LitCase> {};

// Lexes the source through the fixture and reads its one token back as a Lit, for each row of the
// three tables.
TEST_P(LitTest, ReadsKindValueAndSuffix) {
  const LitCase& c = GetParam();
  Fixture fx(c.source);
  // Must stop the test on failure, since front() on an empty stream is undefined.
  ASSERT_EQ(fx.tokens().size(), 1u);
  const Lit lit = Lit::of(fx.tokens().front());
  EXPECT_EQ(kind_name(lit.kind()), c.kind);
  EXPECT_EQ(lit.value(), c.value);
  EXPECT_EQ(lit.suffix(), c.suffix);
  // The literal still carries the source token's span, so an error about it can point at the right
  // place.
  EXPECT_EQ(lit.token().span, fx.tokens().front().span);
}

// Each table gets its own prefix because names need to be unique only within one instantiation:
// `Suffix` occurs among both the strings and the numbers. The name is copied to a std::string, the
// type gtest expects from a name generator.
INSTANTIATE_TEST_SUITE_P(Strings, LitTest, ::testing::ValuesIn(kStrings),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(CharsAndBytes, LitTest, ::testing::ValuesIn(kCharsAndBytes),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Numbers, LitTest, ::testing::ValuesIn(kNumbers),
                         [](const auto& info) { return std::string(info.param.name); });

// `r#true` is a raw identifier, a name rather than the boolean, so spelling alone must not make it
// a Bool.
TEST(Bool, OtherIdentifiersAreNoLiterals) {
  Fixture fx("r#true yes");
  EXPECT_EQ(Lit::of(fx.tokens()[0]).kind(), LitKind::Unknown);
  EXPECT_EQ(Lit::of(fx.tokens()[1]).kind(), LitKind::Unknown);
}

// A punct's spacing and a group's delimiter share the byte that gives a literal its form:
// neither may read as a literal of some form.
TEST(NotLiterals, PunctsAndGroupsAreUnknown) {
  // The lone `-` and the pair `--` bring puncts with different spacing, and the three bracket
  // pairs bring three delimiters, so several values of the shared byte are tried.
  Fixture fx("- -- (a) {b} [c]");
  for (const TokenTree& tree : fx.tokens()) {
    EXPECT_EQ(kind_name(Lit::of(tree).kind()), "unknown") << fx.text_of(tree.span);
    EXPECT_EQ(Lit::of(tree).value(), "");
  }
}

// The lexer has no boolean token: both words arrive as identifiers, and Lit::of turns them into
// Bool.
TEST(Bool, TrueAndFalseAreIdentifiers) {
  Fixture fx("true false");
  const Lit yes = Lit::of(fx.tokens()[0]);
  const Lit no = Lit::of(fx.tokens()[1]);
  EXPECT_EQ(yes.kind(), LitKind::Bool);
  EXPECT_TRUE(yes.bool_value());
  EXPECT_EQ(no.kind(), LitKind::Bool);
  EXPECT_FALSE(no.bool_value());
}

// Source texts the lexer refuses, as a host might still hand them over: no form is known,
// so the token is kept as written.
constexpr std::string_view kUnknownSources[] = {
    R"("\q")",
    R"("\x80")",
    R"("\u{D800}")",
    R"("\u{110000}")",
    R"(b"\u{41}")",
    R"('ab')",
    "''",
    "0x",
    "1e",
    "0b102",
    R"(x"text")",
    R"(rb"a")",
    R"(c'a')",
    R"("open)",
    R"(r#"open")",
    R"("\u{}")",
    R"("\u{_1}")",
    R"("\u41")",
    R"("\u{1234567}")",
};

class UnknownTest : public ::testing::TestWithParam<std::string_view> {};

// Builds the token directly, past the lexer that would refuse it. Some sources fail by range
// rather than by form: `\x80` is above 7F in a str, D800 is a surrogate, 110000 is one past the
// last code point, and `0b102` has a digit outside its base. The span 7 is an arbitrary number
// that has to come back unchanged.
TEST_P(UnknownTest, IsKeptRawWithoutValue) {
  const TokenTree token = Context::source_literal(GetParam(), 7);
  const Lit lit = Lit::of(token);
  EXPECT_EQ(kind_name(lit.kind()), "unknown");
  EXPECT_EQ(lit.value(), "");
  EXPECT_EQ(lit.token().text, GetParam());
  EXPECT_EQ(lit.token().span, 7u);
}

// No name generator here, as the parameters are source texts full of characters a test name cannot
// hold. gtest numbers the cases instead.
INSTANTIATE_TEST_SUITE_P(Lit, UnknownTest, ::testing::ValuesIn(kUnknownSources));

// string_literal takes the unescaped value. The quotes and the newline need escapes in source
// form, so getting the same text back shows that writing and reading cancel out.
TEST(MadeLiterals, AStringValueIsItsOwnValue) {
  Context ctx;
  const Lit lit = Lit::of(ctx.string_literal("a \"b\"\n", 3));
  EXPECT_EQ(lit.kind(), LitKind::Str);
  EXPECT_EQ(lit.value(), "a \"b\"\n");
  EXPECT_EQ(lit.suffix(), "");
}

// The number 12 comes back split as `12usize` would be: digits in the value, type in the suffix.
TEST(MadeLiterals, AUsizeIsAnIntegerWithItsSuffix) {
  Context ctx;
  const Lit lit = Lit::of(ctx.usize_literal(12, 3));
  EXPECT_EQ(lit.kind(), LitKind::Int);
  EXPECT_EQ(lit.value(), "12");
  EXPECT_EQ(lit.suffix(), "usize");
}

}  // namespace
}  // namespace quarn::syntax
