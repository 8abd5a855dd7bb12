// The generated wrapper, token for token and span for span.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/optional.h"
#include "entry/parse_knobs.h"
#include "support/fixture.h"
#include "support/span_labels.h"
#include "syntax/cursor.h"
#include "syntax/path.h"

namespace quarn::entry {
namespace {

// Checks the function that parse_knobs generates from an async function and a FinalConfig, first
// as tokens, then as spans. Token tests lex source in a Fixture, run it through generate and
// compare the result with Rust text in same_tokens. Span tests compare the string from span_labels
// with one put together by labelled and final_tail, where a token is followed by @ and the source
// text its span covers, or @^ for the call site. In both, the old body moves into `let body =
// async {...}`, test mode also pins it, and a last block builds the runtime and blocks on `body`.
constexpr std::string_view kAllow =
    "#[allow(clippy::expect_used, clippy::diverging_sub_expression, clippy::needless_return)]";

// The whole entry-mode output for `fn main()` with an empty body and `builder`.
std::string entry_output(std::string_view builder) {
  // Only the builder chain varies here, so `builder` must stop just before `.enable_all()`; a text
  // that already held that call would make the expected output name it twice.
  return "fn main() { let body = async {}; " + std::string(kAllow) + " { return " +
         std::string(builder) +
         ".enable_all().build().expect(\"Failed building the Runtime\").block_on(body); } }";
}

// The other options stay unset and add no call to the chain: MultiThread gives
// `new_multi_thread().enable_all()` with nothing between. The unset crate path comes out as
// `quarn`.
FinalConfig flavor_only(RuntimeFlavor flavor) {
  FinalConfig config;
  config.flavor = flavor;
  return config;
}

// Parses the fixture as one function and hands it to parse_knobs. A source that doesn't parse
// records a test failure and yields an empty stream, since ADD_FAILURE doesn't end the calling
// test; callers that index into the result must check for emptiness first.
TokenStream generate(Fixture& fx, EntryKind entry, FinalConfig config) {
  Result<ItemFn> item = ItemFn::parse(fx.ctx(), fx.tokens());
  if (!item) {
    ADD_FAILURE() << "the fixture is no function: " << item.error().text();
    return {};
  }
  return parse_knobs(fx.ctx(), std::move(*item), entry, config);
}

TEST(ParseKnobsTest, CompleteOutputInEntryMode) {
  // The inner `#![b]` has to leave the body, which becomes an async block, so it is expected as an
  // outer `#[b]` after the attributes already there. The tail expression `x` stays the value of
  // the async block.
  Fixture fx("#[a] pub async fn f(x: u8) -> u8 { #![b] g(x).await; x }");
  const TokenStream out = generate(fx, EntryKind::Main, flavor_only(RuntimeFlavor::MultiThread));
  EXPECT_TRUE(
      same_tokens(fx.ctx(), out,
                  "#[a] #[b] pub fn f(x: u8) -> u8 { let body = async { g(x).await; x }; " +
                      std::string(kAllow) +
                      " { return quarn::runtime::Builder::new_multi_thread().enable_all().build()"
                      ".expect(\"Failed building the Runtime\").block_on(body); } }"));
}

TEST(ParseKnobsTest, CompleteOutputInTestMode) {
  // Test mode puts its own attribute after those of the source and adds two statements: the pin,
  // and a second `body` typed as a pinned `dyn Future`. The declared return type appears twice as
  // a result, in the signature and as the future's Output.
  Fixture fx("#[a] pub async fn t() -> Result<(), E> { #![b] Ok(()) }");
  const TokenStream out = generate(fx, EntryKind::Test, flavor_only(RuntimeFlavor::CurrentThread));
  EXPECT_TRUE(
      same_tokens(fx.ctx(), out,
                  "#[a] #[b] #[::core::prelude::v1::test] pub fn t() -> Result<(), E> { "
                  "let body = async { Ok(()) }; quarn::pin!(body); "
                  "let body: ::core::pin::Pin< &mut dyn ::core::future::Future<Output = Result<(), "
                  "E> >> = body; " +
                      std::string(kAllow) +
                      " { return quarn::runtime::Builder::new_current_thread().enable_all().build()"
                      ".expect(\"Failed building the Runtime\").block_on(body); } }"));
}

TEST(ParseKnobsTest, TestWithoutReturnTypeAwaitsTheUnitType) {
  Fixture fx("async fn t() {}");
  const TokenStream out = generate(fx, EntryKind::Test, flavor_only(RuntimeFlavor::CurrentThread));
  EXPECT_TRUE(same_tokens(
      fx.ctx(), out,
      "#[::core::prelude::v1::test] fn t() { let body = async {}; quarn::pin!(body); "
      "let body: ::core::pin::Pin< &mut dyn ::core::future::Future<Output = ()>> = body; " +
          std::string(kAllow) +
          " { return quarn::runtime::Builder::new_current_thread().enable_all().build()"
          ".expect(\"Failed building the Runtime\").block_on(body); } }"));
}

TEST(ParseKnobsTest, OnlyAsyncLeavesTheSignature) {
  Fixture fx("pub async unsafe fn run<T: Send>(x: u8) -> u8 where T: Sync { x }");
  const TokenStream out = generate(fx, EntryKind::Main, flavor_only(RuntimeFlavor::CurrentThread));
  ASSERT_FALSE(out.empty());
  // The function's braces are a single tree at the end of the stream, so dropping one tree leaves
  // the signature. The emptiness check above is what makes `end() - 1` valid when generate has
  // failed.
  const TokenStream signature(out.begin(), out.end() - 1);
  EXPECT_TRUE(
      same_tokens(fx.ctx(), signature, "pub unsafe fn run<T: Send>(x: u8) -> u8 where T: Sync"));
}

// One configuration and the chain it should give, up to but not including `.enable_all()`. An
// empty Optional means no call at all, which differs from a value of false: that still emits
// `.start_paused(false)`.
struct BuilderCase {
  std::string_view name;
  RuntimeFlavor flavor;
  Optional<uint64_t> worker_threads;
  Optional<bool> start_paused;
  Optional<UnhandledPanic> unhandled_panic;
  std::string_view builder;
};

// gtest finds this overload through the namespace of BuilderCase and shows the case by name in
// failure messages instead of dumping its bytes.
void PrintTo(const BuilderCase& c, std::ostream* os) { *os << c.name; }

// Calls come in a fixed order, whichever options are set: worker_threads, start_paused,
// unhandled_panic. The thread count is written with a suffix, so 4 becomes `4usize`.
const BuilderCase kBuilders[] = {
    {"CurrentThread",
     RuntimeFlavor::CurrentThread,
     {},
     {},
     {},
     "quarn::runtime::Builder::new_current_thread()"},
    {"MultiThread",
     RuntimeFlavor::MultiThread,
     {},
     {},
     {},
     "quarn::runtime::Builder::new_multi_thread()"},
    {"WorkerThreads",
     RuntimeFlavor::MultiThread,
     4,
     {},
     {},
     "quarn::runtime::Builder::new_multi_thread().worker_threads(4usize)"},
    {"OneWorkerThread",
     RuntimeFlavor::MultiThread,
     1,
     {},
     {},
     "quarn::runtime::Builder::new_multi_thread().worker_threads(1usize)"},
    {"StartPaused",
     RuntimeFlavor::CurrentThread,
     {},
     true,
     {},
     "quarn::runtime::Builder::new_current_thread().start_paused(true)"},
    {"UnhandledPanicIgnore",
     RuntimeFlavor::CurrentThread,
     {},
     {},
     UnhandledPanic::Ignore,
     "quarn::runtime::Builder::new_current_thread()"
     ".unhandled_panic(quarn::runtime::UnhandledPanic::Ignore)"},
    {"PausedFalseAndShutdown",
     RuntimeFlavor::CurrentThread,
     {},
     false,
     UnhandledPanic::ShutdownRuntime,
     "quarn::runtime::Builder::new_current_thread().start_paused(false)"
     ".unhandled_panic(quarn::runtime::UnhandledPanic::ShutdownRuntime)"},
    // Generation emits what the configuration holds; combinations were checked before.
    {"EverythingInOrder", RuntimeFlavor::MultiThread, 2, true, UnhandledPanic::Ignore,
     "quarn::runtime::Builder::new_multi_thread().worker_threads(2usize).start_paused(true)"
     ".unhandled_panic(quarn::runtime::UnhandledPanic::Ignore)"},
};

class BuilderTest : public ::testing::TestWithParam<BuilderCase> {};

TEST_P(BuilderTest, ChainsTheConfiguredCalls) {
  const BuilderCase& c = GetParam();
  Fixture fx("async fn main() {}");
  FinalConfig config;
  config.flavor = c.flavor;
  config.worker_threads = c.worker_threads;
  config.start_paused = c.start_paused;
  config.unhandled_panic = c.unhandled_panic;
  EXPECT_TRUE(same_tokens(fx.ctx(), generate(fx, EntryKind::Main, std::move(config)),
                          entry_output(c.builder)));
}

// The name becomes the suffix of the test's name, so names must be unique within the table and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(ParseKnobs, BuilderTest, ::testing::ValuesIn(kBuilders),
                         [](const auto& info) { return std::string(info.param.name); });

// Each token of `words` followed by `label`; closing delimiters carry none. Words stand
// apart by spaces; a quoted string is one word, and a run of punctuation is one token a
// character (`::` is two).
std::vector<std::string_view> split_chars(std::string_view word) {
  // The pieces are views into the caller's characters, so the text behind `word` must outlive the
  // vector. For `::` the result is two views of `:`.
  std::vector<std::string_view> chars;
  for (size_t i = 0; i < word.size(); ++i) chars.push_back(word.substr(i, 1));
  return chars;
}

std::string labelled(std::string_view words, std::string_view label) {
  std::string out;
  size_t pos = 0;
  while (pos < words.size()) {
    if (words[pos] == ' ') {
      ++pos;
      continue;
    }
    // A quoted word runs through its closing quote, which keeps the spaces inside `"Failed
    // building the Runtime"` from splitting it. Other words end at the next space, or at the end
    // of the text when none is left.
    size_t end = words[pos] == '"' ? words.find('"', pos + 1) + 1 : words.find(' ', pos);
    if (end == std::string_view::npos) end = words.size();
    const std::string_view word = words.substr(pos, end - pos);
    const bool punctuation =
        word.find_first_not_of("!#$%&*+,-./:;<=>?@^|~") == std::string_view::npos;
    // Both branches must have the same vector type for the conditional to compile. The temporary
    // lives until the loop ends, and its views point into `words`, not into the vector.
    for (const std::string_view token : punctuation ? split_chars(word) : std::vector{word}) {
      if (!out.empty()) out += ' ';
      out += token;
      // As span_labels writes it: a token at its own span carries no label.
      const bool own = label.substr(1) == token;
      if (token != ")" && token != "]" && token != "}" && !own) out += label;
    }
    pos = end;
  }
  return out;
}

// The same attribute as kAllow, but with spaces between the tokens, because labelled splits only
// at spaces. The two must change together.
constexpr std::string_view kAllowWords =
    "# [ allow ( clippy :: expect_used , clippy :: diverging_sub_expression , clippy :: "
    "needless_return ) ]";

// The final block after the builder, every token at `end` but `body`.
std::string final_tail(std::string_view end) {
  // `body` is written out by hand because it stays at the call site whatever `end` is. The last
  // brace closes the block opened before `return`; callers add the one that closes the function.
  return labelled(
             ". enable_all ( ) . build ( ) . expect ( \"Failed building the Runtime\" ) . "
             "block_on (",
             end) +
         " body@^ ) " + labelled(";", end) + " }";
}

// For `{ g(); f().await; }` the last statement is `f().await;`, so `start` is its first token,
// `@f`, and `end` its last, `@;`. When the statement is one tree the two are equal, and with no
// statement both are the call site.
struct SpanCase {
  std::string_view name;
  std::string_view body;         // the function's braces and what is inside
  std::string_view body_labels;  // the statements inside the generated `async` block
  std::string_view start;        // label of the scaffolding naming the runtime
  std::string_view end;          // label of the final block
};

void PrintTo(const SpanCase& c, std::ostream* os) { *os << c.name; }

const SpanCase kSpans[] = {
    {"EmptyBodyIsTheCallSite", "{}", "", "@^", "@^"},
    {"LastStatementOfOneTree", "{ f().await; x }", "f ( ) . await ; x", "@x", "@x"},
    {"LastStatementEndingInSemicolon", "{ g(); f().await; }", "g ( ) ; f ( ) . await ;", "@f",
     "@;"},
    {"LastStatementIsOneGroup", "{ (a, b) }", "( a , b )", "@(a, b)", "@(a, b)"},
};

class SpanTest : public ::testing::TestWithParam<SpanCase> {};

TEST_P(SpanTest, ScaffoldingPointsIntoTheLastStatement) {
  const SpanCase& c = GetParam();
  Fixture fx("async fn main() " + std::string(c.body));
  const TokenStream out = generate(fx, EntryKind::Main, flavor_only(RuntimeFlavor::MultiThread));
  // The generated function body and the async block both keep the span of the source braces, so
  // this piece is used twice. For `{ x }` it reads `{@{ x }`.
  const std::string braces = "{@" + std::string(c.body);
  // The trailing space is added only when there are statements. An empty body would otherwise give
  // two spaces in a row and fail the exact string comparison.
  const std::string statements = c.body_labels.empty() ? "" : std::string(c.body_labels) + " ";
  const std::string expected =
      "fn main ( ) " + braces + " " + labelled("let body = async", "@^") + " " + braces + " " +
      statements + "} " + labelled(";", "@^") + " " + labelled(kAllowWords, c.end) + " " +
      labelled("{ return", c.end) + " " +
      labelled("quarn :: runtime :: Builder :: new_multi_thread ( )", c.start) + " " +
      final_tail(c.end) + " }";
  EXPECT_EQ(span_labels(fx, out), expected);
}

INSTANTIATE_TEST_SUITE_P(ParseKnobs, SpanTest, ::testing::ValuesIn(kSpans),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParseKnobsTest, OptionValuesAreAtTheCallSite) {
  // The body is just `x`, so scaffolding around the option values is labelled `@x`, while the
  // values `3usize` and `false` carry `@^`. In the unhandled_panic argument the label changes
  // midway: `quarn` is at `x`, the rest of the path at the call site.
  Fixture fx("async fn main() { x }");
  FinalConfig config = flavor_only(RuntimeFlavor::CurrentThread);
  config.worker_threads = 3;
  config.start_paused = false;
  config.unhandled_panic = UnhandledPanic::ShutdownRuntime;
  const TokenStream out = generate(fx, EntryKind::Main, std::move(config));
  const std::string builder =
      labelled("quarn :: runtime :: Builder :: new_current_thread ( ) . worker_threads (", "@x") +
      " 3usize@^ ) " + labelled(". start_paused (", "@x") + " false@^ ) " +
      labelled(". unhandled_panic ( quarn", "@x") + " " +
      labelled(":: runtime :: UnhandledPanic :: ShutdownRuntime", "@^") + " )";
  EXPECT_EQ(span_labels(fx, out),
            "fn main ( ) {@{ x } " + labelled("let body = async", "@^") + " {@{ x } x } " +
                labelled(";", "@^") + " " + labelled(kAllowWords, "@x") + " " +
                labelled("{ return", "@x") + " " + builder + " " + final_tail("@x") + " }");
}

TEST(ParseKnobsTest, ConfiguredCratePathKeepsItsSpansInAllThreePlaces) {
  Fixture fx("async fn t() -> R { x }");
  // The path is lexed apart from the function, as a configured path has source tokens of its own.
  // They therefore appear without labels wherever the path is used: before `pin!`, at the head of
  // the builder chain and inside the unhandled_panic argument.
  const TokenStream path_tokens = fx.lex_more("::a::b");
  syntax::Cursor in(fx.ctx(), path_tokens);
  Result<syntax::Path> path = syntax::read_path(in, syntax::PathStyle::Type);
  ASSERT_TRUE(path) << path.error().text();
  FinalConfig config = flavor_only(RuntimeFlavor::CurrentThread);
  config.crate_path = std::move(*path);
  config.unhandled_panic = UnhandledPanic::Ignore;
  const TokenStream out = generate(fx, EntryKind::Test, std::move(config));
  const std::string builder = ": : a : : b " +
                              labelled(":: runtime :: Builder :: new_current_thread ( )", "@x") +
                              " " + labelled(". unhandled_panic (", "@x") + " : : a : : b " +
                              labelled(":: runtime :: UnhandledPanic :: Ignore", "@^") + " )";
  EXPECT_EQ(span_labels(fx, out),
            labelled("# [ :: core :: prelude :: v1 :: test ]", "@^") + " fn t ( ) - > R {@{ x } " +
                labelled("let body = async", "@^") + " {@{ x } x } " + labelled(";", "@^") +
                " : : a : : b " + labelled(":: pin ! ( body ) ;", "@^") + " " +
                labelled("let body : :: core :: pin :: Pin < & mut dyn :: core :: future :: "
                         "Future < Output =",
                         "@^") +
                " R " + labelled("> > = body ;", "@^") + " " + labelled(kAllowWords, "@x") + " " +
                labelled("{ return", "@x") + " " + builder + " " + final_tail("@x") + " }");
}

TEST(ParseKnobsTest, TestModeMakesTheUnitTypeAtTheCallSite) {
  Fixture fx("async fn t() {}");
  const TokenStream out = generate(fx, EntryKind::Test, flavor_only(RuntimeFlavor::CurrentThread));
  const std::string labels = span_labels(fx, out);
  // A declared return type would keep its source spans here, as `R` does in the test above; the
  // `()` made for a missing one has none to keep. Only this stretch is searched for, and the full
  // string is printed if it isn't found.
  EXPECT_NE(labels.find("Output@^ =@^ (@^ ) >@^ >@^ =@^ body@^ ;@^"), std::string::npos) << labels;
}

}  // namespace
}  // namespace quarn::entry
