// Option values: the flavor and panic-behaviour texts, and the literal readers.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>

#include "entry/option_values.h"
#include "support/fixture.h"
#include "support/span_labels.h"
#include "syntax/lit.h"

namespace quarn::entry {
namespace {

struct FlavorCase {
  std::string_view name;
  std::string_view text;
  // When this is set the message goes unread; when it is not, the refusal must match the message
  // in full.
  std::optional<RuntimeFlavor> flavor;
  std::string_view message;  // when no flavor
};

// An old name gets a message of its own only on an exact match: `single_thread` has one, but
// `single_threaded` falls to the general refusal, which quotes the text as given. Case and blanks
// count, so `Multi_Thread` and ` current_thread` are refused too.
const FlavorCase kFlavors[] = {
    {"CurrentThread", "current_thread", RuntimeFlavor::CurrentThread, ""},
    {"MultiThread", "multi_thread", RuntimeFlavor::MultiThread, ""},
    {"SingleThread", "single_thread", std::nullopt,
     "The single threaded runtime flavor is called `current_thread`."},
    {"BasicScheduler", "basic_scheduler", std::nullopt,
     "The `basic_scheduler` runtime flavor has been renamed to `current_thread`."},
    {"ThreadedScheduler", "threaded_scheduler", std::nullopt,
     "The `threaded_scheduler` runtime flavor has been renamed to `multi_thread`."},
    {"CaseSensitive", "Multi_Thread", std::nullopt,
     "No such runtime flavor `Multi_Thread`. The runtime flavors are `current_thread` and "
     "`multi_thread`."},
    {"LongerThanAnOldName", "single_threaded", std::nullopt,
     "No such runtime flavor `single_threaded`. The runtime flavors are `current_thread` and "
     "`multi_thread`."},
    {"NotTrimmed", " current_thread", std::nullopt,
     "No such runtime flavor ` current_thread`. The runtime flavors are `current_thread` and "
     "`multi_thread`."},
    {"Empty", "", std::nullopt,
     "No such runtime flavor ``. The runtime flavors are `current_thread` and `multi_thread`."},
};

class FlavorTest : public ::testing::TestWithParam<FlavorCase> {};

TEST_P(FlavorTest, ChoosesOrRefuses) {
  const FlavorCase& c = GetParam();
  const Choice<RuntimeFlavor> chosen = RuntimeFlavor::from_str(c.text);
  if (c.flavor) {
    // Has to stop the test on a refusal, since the next line dereferences the choice.
    ASSERT_TRUE(chosen) << chosen.message();
    EXPECT_EQ(*chosen, *c.flavor);
  } else {
    ASSERT_FALSE(chosen);
    EXPECT_EQ(chosen.message(), c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(RuntimeFlavor, FlavorTest, ::testing::ValuesIn(kFlavors),
                         [](const auto& info) { return std::string(info.param.name); });

struct PanicCase {
  std::string_view name;
  std::string_view text;
  std::optional<UnhandledPanic> behaviour;
  std::string_view message;  // when no behaviour
};

// The text must match exactly here as well: `Ignore` is refused and quoted back with its capital.
const PanicCase kPanics[] = {
    {"Ignore", "ignore", UnhandledPanic::Ignore, ""},
    {"ShutdownRuntime", "shutdown_runtime", UnhandledPanic::ShutdownRuntime, ""},
    {"CaseSensitive", "Ignore", std::nullopt,
     "No such unhandled panic behavior `Ignore`. The unhandled panic behaviors are `ignore` and "
     "`shutdown_runtime`."},
    {"Empty", "", std::nullopt,
     "No such unhandled panic behavior ``. The unhandled panic behaviors are `ignore` and "
     "`shutdown_runtime`."},
};

class PanicTest : public ::testing::TestWithParam<PanicCase> {};

TEST_P(PanicTest, ChoosesOrRefuses) {
  const PanicCase& c = GetParam();
  const Choice<UnhandledPanic> chosen = UnhandledPanic::from_str(c.text);
  if (c.behaviour) {
    ASSERT_TRUE(chosen) << chosen.message();
    EXPECT_EQ(*chosen, *c.behaviour);
  } else {
    ASSERT_FALSE(chosen);
    EXPECT_EQ(chosen.message(), c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(UnhandledPanic, PanicTest, ::testing::ValuesIn(kPanics),
                         [](const auto& info) { return std::string(info.param.name); });

struct PanicTokensCase {
  std::string_view name;
  UnhandledPanic behaviour;
  std::string_view crate_path;
  std::string_view expected;
};

// The output is crate_path followed by `::runtime::UnhandledPanic::` and the variant's name, so a
// path with leading colons such as `::a::b` keeps them.
const PanicTokensCase kPanicTokens[] = {
    {"Ignore", UnhandledPanic::Ignore, "quarn", "quarn::runtime::UnhandledPanic::Ignore"},
    {"Shutdown", UnhandledPanic::ShutdownRuntime, "quarn",
     "quarn::runtime::UnhandledPanic::ShutdownRuntime"},
    {"ConfiguredPath", UnhandledPanic::Ignore, "::a::b", "::a::b::runtime::UnhandledPanic::Ignore"},
};

class PanicTokensTest : public ::testing::TestWithParam<PanicTokensCase> {};

TEST_P(PanicTokensTest, PrintsAPathIntoTheRuntime) {
  const PanicTokensCase& c = GetParam();
  Fixture fx(c.crate_path);
  const TokenStream out = c.behaviour.into_tokens(fx.tokens());
  EXPECT_TRUE(same_tokens(fx.ctx(), out, c.expected));
  // The crate path keeps its spans; everything made here is at the call site.
  const size_t path_len = fx.tokens().size();
  // Makes sure there are tokens past the crate path, so that the loop tests both kinds of span.
  ASSERT_GT(out.size(), path_len);
  for (size_t i = 0; i < out.size(); ++i) {
    // Each colon is a token, so `::a::b` has 6: tokens 0 to 5 must have the source's spans, and
    // those from 6 on the call site.
    EXPECT_EQ(out[i].span, i < path_len ? fx.tokens()[i].span : kCallSite) << "token " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(UnhandledPanic, PanicTokensTest, ::testing::ValuesIn(kPanicTokens),
                         [](const auto& info) { return std::string(info.param.name); });

// The literal of a one-token source (`-1` made by hand: a macro may hand over such a token,
// which source text cannot write).
syntax::Lit lit_of(Fixture& fx, std::string_view source) {
  // The hand-made token gets span 1, which differs from kGivenSpan, so a reader that reported the
  // literal's own span would be noticed.
  if (source.substr(0, 1) == "-") {
    return syntax::Lit::of(Context::source_literal(fx.ctx().intern(std::string(source)), 1));
  }
  const TokenStream tokens = fx.lex_more(source);
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to return
  // a literal. On a wrong count the next line falls back to a default tree rather than use the
  // first of several.
  EXPECT_EQ(tokens.size(), 1u) << source;
  return syntax::Lit::of(tokens.size() == 1 ? tokens.front() : TokenTree{});
}

// The message a reader refuses a literal with.
struct Refused {
  // Wrapped in a type of its own, so that Read<std::string> can tell an expected value from an
  // expected refusal.
  std::string_view message;
};

// A reader's value, or its refusal.
template <class T>
using Read = std::variant<T, Refused>;

// A failed ASSERT leaves only this function and not the test that called it, so callers make this
// their last step.
template <class T>
void expect_read(Result<T> result, const Read<T>& expected, Span span) {
  // The alternative held by expected decides which outcome is demanded: a T means success with
  // that value, a Refused means failure with that message.
  if (const T* value = std::get_if<T>(&expected)) {
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(*result, *value);
    return;
  }
  ASSERT_FALSE(result) << "read without error";
  EXPECT_EQ(result.error().text(), std::get<Refused>(expected).message);
  EXPECT_EQ(result.error().start(), span) << "at the span the caller gave";
  // Both ends are compared, so an error that starts in the right place but stretches further fails
  // as well.
  EXPECT_EQ(result.error().end(), span);
}

// The tests only compare this for equality, so it need not be the span of a token in the fixture.
constexpr Span kGivenSpan = 77;

struct IntCase {
  std::string_view name;
  std::string_view literal;
  Read<uint64_t> read;
};

void PrintTo(const IntCase& c, std::ostream* os) { *os << c.name; }

// The base prefix, separators and suffix are resolved before the value is compared: `0o17` is 1 *
// 8 + 7 = 15. The limit is 64 bits, so 18446744073709551615 (2^64 - 1) is read and one more is
// refused, as is `0x1_0000_0000_0000_0000`, which is 2^64. An integer that can't be converted has
// the reason after a colon, while a literal of another kind gets the short message.
const IntCase kInts[] = {
    {"Decimal", "4", uint64_t{4}},
    {"Zero", "0", uint64_t{0}},
    {"SuffixDropped", "4u8", uint64_t{4}},
    {"Hex", "0x10", uint64_t{16}},
    {"Octal", "0o17", uint64_t{15}},
    {"Binary", "0b101", uint64_t{5}},
    {"Separators", "1_000", uint64_t{1000}},
    {"Largest", "18446744073709551615", uint64_t{18446744073709551615u}},
    {"OneTooLarge", "18446744073709551616",
     Refused{
         "Failed to parse value of `worker_threads` as integer: number too large to fit in target "
         "type"}},
    {"HexTooLarge", "0x1_0000_0000_0000_0000",
     Refused{
         "Failed to parse value of `worker_threads` as integer: number too large to fit in target "
         "type"}},
    {"NegativeToken", "-1",
     Refused{
         "Failed to parse value of `worker_threads` as integer: invalid digit found in string"}},
    {"String", "\"4\"", Refused{"Failed to parse value of `worker_threads` as integer."}},
    {"Float", "4.0", Refused{"Failed to parse value of `worker_threads` as integer."}},
    {"Bool", "true", Refused{"Failed to parse value of `worker_threads` as integer."}},
    {"Char", "'4'", Refused{"Failed to parse value of `worker_threads` as integer."}},
};

class IntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntTest, ReadsACount) {
  Fixture fx("");
  // The option name given here turns up in the expected messages, so this call and the table must
  // agree.
  expect_read(parse_int(lit_of(fx, GetParam().literal), kGivenSpan, "worker_threads"),
              GetParam().read, kGivenSpan);
}

INSTANTIATE_TEST_SUITE_P(ParseInt, IntTest, ::testing::ValuesIn(kInts),
                         [](const auto& info) { return std::string(info.param.name); });

struct StringCase {
  std::string_view name;
  std::string_view literal;
  Read<String> read;
};

void PrintTo(const StringCase& c, std::ostream* os) { *os << c.name; }

// The value is the string's content, not its spelling: quotes, raw marks and a suffix are gone,
// and the escape in `a\tb` has become a tab. An empty string is read as an empty value, not
// refused. Byte and C strings are refused although the text inside is the same.
const StringCase kStrings[] = {
    {"Plain", "\"multi_thread\"", String("multi_thread")},
    {"Raw", "r#\"multi_thread\"#", String("multi_thread")},
    {"EscapesResolved", "\"a\\tb\"", String("a\tb")},
    {"SuffixIgnored", "\"ignore\"x", String("ignore")},
    {"Empty", "\"\"", String()},
    {"ByteString", "b\"multi_thread\"", Refused{"Failed to parse value of `flavor` as string."}},
    {"CString", "c\"multi_thread\"", Refused{"Failed to parse value of `flavor` as string."}},
    {"Byte", "b'a'", Refused{"Failed to parse value of `flavor` as string."}},
    {"Char", "'a'", Refused{"Failed to parse value of `flavor` as string."}},
    {"Int", "1", Refused{"Failed to parse value of `flavor` as string."}},
    {"Float", "1.5", Refused{"Failed to parse value of `flavor` as string."}},
    {"Bool", "false", Refused{"Failed to parse value of `flavor` as string."}},
};

class StringTest : public ::testing::TestWithParam<StringCase> {};

TEST_P(StringTest, ReadsAText) {
  Fixture fx("");
  expect_read(parse_string(lit_of(fx, GetParam().literal), kGivenSpan, "flavor"), GetParam().read,
              kGivenSpan);
}

INSTANTIATE_TEST_SUITE_P(ParseString, StringTest, ::testing::ValuesIn(kStrings),
                         [](const auto& info) { return std::string(info.param.name); });

// A token of unknown kind is not refused as an integer or a bool is; its text is handed on whole,
// minus sign included.
TEST(ParseStringTest, LiteralOfNoKnownFormGivesItsText) {
  Fixture fx("");
  const syntax::Lit odd = syntax::Lit::of(Context::source_literal("-x", kGivenSpan));
  // Checks the premise first: if `-x` were taken for a known kind, the result below would say
  // nothing about the unknown one.
  ASSERT_EQ(odd.kind(), syntax::LitKind::Unknown);
  Result<String> text = parse_string(odd, kGivenSpan, "flavor");
  ASSERT_TRUE(text) << text.error().text();
  EXPECT_EQ(*text, "-x");
}

struct PathCase {
  std::string_view name;
  std::string_view literal;
  Read<std::string> read;  // the path's tokens as span_labels writes them
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

// Tokens made from the string get the literal's span, so the labels repeat the quoted text:
// `::outer::rt` gives 6 tokens, all labelled alike. The content has to be one whole path: `a b`
// has a token too many and `a::` lacks a segment. Messages quote the resolved value, so `a\tb`
// shows a real tab, and the suffix that gets `"quarn"x` refused is not shown.
const PathCase kPaths[] = {
    {"OneSegment", "\"quarn1\"", std::string("quarn1@\"quarn1\"")},
    {"LeadingColons", "\"::outer::rt\"",
     std::string(":@\"::outer::rt\" :@\"::outer::rt\" outer@\"::outer::rt\" :@\"::outer::rt\" "
                 ":@\"::outer::rt\" rt@\"::outer::rt\"")},
    {"GroupsInsideTakeTheSpanToo", "\"a<(B)>\"",
     std::string("a@\"a<(B)>\" <@\"a<(B)>\" (@\"a<(B)>\" B@\"a<(B)>\" ) >@\"a<(B)>\"")},
    {"Empty", "\"\"", Refused{"Failed to parse value of `crate` as path: \"\""}},
    {"TwoIdentifiers", "\"a b\"", Refused{"Failed to parse value of `crate` as path: \"a b\""}},
    {"TrailingColons", "\"a::\"", Refused{"Failed to parse value of `crate` as path: \"a::\""}},
    {"QualifiedSelf", "\"<T as U>::V\"",
     Refused{"Failed to parse value of `crate` as path: \"<T as U>::V\""}},
    {"DoesNotLex", "\"a'\"", Refused{"Failed to parse value of `crate` as path: \"a'\""}},
    {"Suffixed", "\"quarn\"x", Refused{"Failed to parse value of `crate` as path: \"quarn\""}},
    {"ValueShownEscapesResolved", "\"a\\tb\"",
     Refused{"Failed to parse value of `crate` as path: \"a\tb\""}},
};

class PathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathTest, ReadsAPathAtTheStringsSpan) {
  const PathCase& c = GetParam();
  Fixture fx("");
  const syntax::Lit lit = lit_of(fx, c.literal);
  // The literal's own span is passed here instead of kGivenSpan, so that the labels can show it as
  // the quoted source text.
  Result<syntax::Path> path = parse_path(fx.ctx(), lit, lit.token().span, "crate");
  // A string in the case means success, and it holds the labels of the printed tokens rather than
  // the path's text.
  if (const std::string* labels = std::get_if<std::string>(&c.read)) {
    ASSERT_TRUE(path) << path.error().text();
    TokenStream trees;
    path->print(trees);
    EXPECT_EQ(span_labels(fx, trees), *labels);
    return;
  }
  ASSERT_FALSE(path) << "read without error";
  EXPECT_EQ(path.error().text(), std::get<Refused>(c.read).message);
  EXPECT_EQ(path.error().start(), lit.token().span);
}

INSTANTIATE_TEST_SUITE_P(ParsePath, PathTest, ::testing::ValuesIn(kPaths),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParsePathTest, OtherKindsAreRefusedWithoutTheirText) {
  // None of these is a plain string, so the message quotes no value and ends in a full stop where
  // the refusals in kPaths go on with a colon.
  for (std::string_view source : {"1", "b\"a\"", "true", "'a'"}) {
    // A new fixture for each literal keeps the tokens of one round out of the next.
    Fixture fx("");
    Result<syntax::Path> path = parse_path(fx.ctx(), lit_of(fx, source), kGivenSpan, "crate");
    ASSERT_FALSE(path) << source;
    EXPECT_EQ(path.error().text(), "Failed to parse value of `crate` as path.");
    EXPECT_EQ(path.error().start(), kGivenSpan);
  }
}

struct BoolCase {
  std::string_view name;
  std::string_view literal;
  Read<bool> read;
};

void PrintTo(const BoolCase& c, std::ostream* os) { *os << c.name; }

// Only the bare words are read as flags: the string `"true"` and the number `1` are refused, not
// converted.
const BoolCase kBools[] = {
    {"True", "true", true},
    {"False", "false", false},
    {"StringTrue", "\"true\"", Refused{"Failed to parse value of `start_paused` as bool."}},
    {"One", "1", Refused{"Failed to parse value of `start_paused` as bool."}},
};

class BoolTest : public ::testing::TestWithParam<BoolCase> {};

TEST_P(BoolTest, ReadsAFlag) {
  Fixture fx("");
  expect_read(parse_bool(lit_of(fx, GetParam().literal), kGivenSpan, "start_paused"),
              GetParam().read, kGivenSpan);
}

INSTANTIATE_TEST_SUITE_P(ParseBool, BoolTest, ::testing::ValuesIn(kBools),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quarn::entry
