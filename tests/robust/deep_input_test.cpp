// Deep and large input through quarn_expand: 100,000 nested groups in a body, in the
// arguments, in a type and in a pattern, and a 10 MB body. Each expands or answers with an
// error record, never crashes, and costs what the macro reads: entering stops at the depth
// limit, so as many groups are fetched at depth 100,000 as at depth 1,000, and the stack
// stays well within the host's.
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "support/fixture.h"
#include "support/memory_host.h"
#include "wire.h"

namespace quarn {
namespace {

enum class Outcome {
  Expands,    // no compile error in the output
  Errs,       // a compile error in the output
  EitherWay,  // a compile error or none, but no panic
};

struct DeepCase {
  std::string_view name;
  uint32_t which;
  // `@` stands for the nesting: `open` depth times, `middle`, `close` depth times.
  std::string_view args;
  std::string_view item;
  std::string_view open;
  std::string_view middle;
  std::string_view close;
  Outcome outcome;
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const DeepCase& c, std::ostream* os) { *os << c.name; }

constexpr DeepCase kDeepCases[] = {
    {"BodyParens", QUARN_MAIN, "", "async fn main() { @ }", "(", "1", ")", Outcome::Expands},
    {"BodyBlocks", QUARN_TEST, "", "async fn t() { @ }", "{", "", "}", Outcome::Expands},
    {"BodyBrackets", QUARN_MAIN_RT, "flavor = \"current_thread\"", "async fn main() { let _ = @; }",
     "[", "0", "]", Outcome::Expands},
    {"BodyCalls", QUARN_TEST_RT, "", "async fn t() { @; }", "f(", "", ")", Outcome::Expands},
    {"ArgsParens", QUARN_MAIN, "@", "async fn main() {}", "(", "flavor = \"current_thread\"", ")",
     Outcome::Errs},
    {"ArgsValue", QUARN_TEST_RT, "worker_threads = @", "async fn t() {}", "(", "1", ")",
     Outcome::Errs},
    {"ArgsCrateValue", QUARN_MAIN, "crate = @", "async fn main() {}", "[", "quarn", "]",
     Outcome::Errs},
    {"ParamType", QUARN_TEST, "", "async fn t(x: @) {}", "(", "u8", ")", Outcome::EitherWay},
    {"ReturnType", QUARN_MAIN, "", "async fn main() -> @ {}", "(", "()", ")", Outcome::EitherWay},
    {"ArrayType", QUARN_MAIN_RT, "", "async fn main() -> @ { loop {} }", "[", "u8", "; 1]",
     Outcome::EitherWay},
    {"GenericType", QUARN_TEST, "", "async fn t() -> @ {}", "Vec<", "u8", ">", Outcome::EitherWay},
    {"ParamPattern", QUARN_TEST_RT, "", "async fn t(@: u8) {}", "(", "x", ")", Outcome::EitherWay},
    {"WhereClause", QUARN_MAIN, "", "async fn main() where @: Sized {}", "(", "u8", ")",
     Outcome::EitherWay},
    {"PatternParens", QUARN_SELECT_CLEAN_PATTERN, "", "@", "(", "ref x", ")", Outcome::Expands},
    {"PatternTupleStruct", QUARN_SELECT_CLEAN_PATTERN, "", "@", "Some(", "ref mut x", ")",
     Outcome::Expands},
    {"PatternSlice", QUARN_SELECT_CLEAN_PATTERN, "", "@", "[", "mut y", "]", Outcome::Expands},
    {"PatternStruct", QUARN_SELECT_CLEAN_PATTERN, "", "@", "S { a: ", "ref x", " }",
     Outcome::Expands},
    {"PatternReferences", QUARN_SELECT_CLEAN_PATTERN, "", "@", "&", "ref x", "", Outcome::Expands},
    {"OutputEnumBranch", QUARN_SELECT_DECLARE_OUTPUT_ENUM, "", "@", "(", "_", ")",
     Outcome::Expands},
    {"FailAttribute", QUARN_MAIN_FAIL, "@", "@", "(", "", ")", Outcome::Errs},
};

std::string repeat(std::string_view text, size_t times) {
  std::string out;
  out.reserve(text.size() * times);
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

std::string fill(std::string_view pattern, const DeepCase& c, size_t depth) {
  std::string out(pattern);
  const size_t at = out.find('@');
  if (at == std::string::npos) return out;
  const std::string nesting =
      repeat(c.open, depth) + std::string(c.middle) + repeat(c.close, depth);
  return out.replace(at, 1, nesting);
}

bool has_compile_error(const TokenStream& trees) {
  return std::any_of(trees.begin(), trees.end(),
                     [](const TokenTree& tree) { return tree.is_ident("compile_error"); });
}

// The trees of an output, counting into the groups the core made but not into the input's.
size_t count_made_trees(Context& ctx, const TokenStream& trees) {
  size_t count = 0;
  std::vector<const TokenStream*> pending{&trees};
  while (!pending.empty()) {
    const TokenStream& level = *pending.back();
    pending.pop_back();
    count += level.size();
    for (const TokenTree& tree : level) {
      if (tree.is_group() && tree.handle == kNoHandle) pending.push_back(&ctx.contents(tree));
    }
  }
  return count;
}

// What the tests need of an expansion, taken while the fixture that holds its trees lives.
struct Summary {
  std::string fault;
  std::string panic;  // the message, when it panicked
  bool panicked = false;
  bool compile_error = false;
  size_t made_trees = 0;
  size_t fetches = 0;
};

// Expands `item` with `args` through the seam, as the shell would.
Summary expand(uint32_t which, const std::string& args, const std::string& item) {
  Fixture fx(item);
  const TokenStream arg_trees = fx.lex_more(args);
  MemoryHost host(fx.ctx());
  const HostResult result = host.expand(which, arg_trees, fx.tokens());
  Summary summary;
  summary.fault = result.fault;
  summary.panicked = result.panicked;
  summary.panic = result.panic;
  summary.compile_error = has_compile_error(result.tokens);
  summary.made_trees = count_made_trees(fx.ctx(), result.tokens);
  summary.fetches = host.fetches();
  return summary;
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QUARN_TEST_SANITIZED
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUARN_TEST_SANITIZED
#endif

// rustc runs a macro on its main thread, which has 8 MiB of stack. Optimized as build.rs
// compiles them, the readers at their depth limit must fit in half of that; unoptimized and
// sanitized frames take up to three times as much.
#if defined(__OPTIMIZE__) && !defined(QUARN_TEST_SANITIZED)
constexpr size_t kStack = 4 << 20;
#else
constexpr size_t kStack = 12 << 20;
#endif

// Runs `work` to its end on a thread with a stack of `bytes`.
template <class Work>
void run_with_stack(size_t bytes, Work work) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
  pthread_t thread;
  auto run = [](void* work) -> void* {
    (*static_cast<Work*>(work))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, &work), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

class DeepInputTest : public ::testing::TestWithParam<DeepCase> {};

TEST_P(DeepInputTest, ExpandsOrErrsReadingNoDeeperThanTheLimit) {
  const DeepCase& c = GetParam();
  Summary shallow;
  Summary deep;
  run_with_stack(kStack, [&] {
    shallow = expand(c.which, fill(c.args, c, 1000), fill(c.item, c, 1000));
    deep = expand(c.which, fill(c.args, c, 100000), fill(c.item, c, 100000));
  });
  for (const Summary* run : {&shallow, &deep}) {
    ASSERT_EQ(run->fault, "");
    ASSERT_FALSE(run->panicked) << run->panic;
  }
  if (c.outcome != Outcome::EitherWay) {
    EXPECT_EQ(deep.compile_error, c.outcome == Outcome::Errs);
  }
  EXPECT_EQ(deep.compile_error, shallow.compile_error);
  EXPECT_EQ(deep.fetches, shallow.fetches);
}

INSTANTIATE_TEST_SUITE_P(Robust, DeepInputTest, ::testing::ValuesIn(kDeepCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A body of `size` bytes whose statements are groups and punctuation (identifiers would
// time the in-memory host's checks more than the core).
std::string wide_main(size_t size) {
  constexpr std::string_view kStatement = "{} (1); [2]; ";
  return "async fn main() { " + repeat(kStatement, size / kStatement.size()) + "}";
}

TEST(LargeInputTest, TenMegabyteBodyExpandsInProportion) {
  constexpr size_t kSmall = 1'000'000;
  constexpr size_t kLarge = 10'000'000;
  const Summary small = expand(QUARN_MAIN, "", wide_main(kSmall));
  const Summary large = expand(QUARN_MAIN, "", wide_main(kLarge));
  for (const Summary* run : {&small, &large}) {
    ASSERT_EQ(run->fault, "");
    ASSERT_FALSE(run->panicked) << run->panic;
    EXPECT_FALSE(run->compile_error);
  }
  // Ten times the input: about ten times the output. What it costs in time is the
  // benchmark's growth stage to show.
  EXPECT_GT(large.made_trees, 5 * small.made_trees);
  EXPECT_LT(large.made_trees, 20 * small.made_trees);
}

TEST(LargeInputTest, TenMegabyteLiteralCrossesWhole) {
  const std::string item = "async fn t() { let s = \"" + repeat("a", 10'000'000) + "\"; }";
  const Summary run = expand(QUARN_TEST, "", item);
  ASSERT_EQ(run.fault, "");
  ASSERT_FALSE(run.panicked) << run.panic;
  EXPECT_FALSE(run.compile_error);
}

}  // namespace
}  // namespace quarn
