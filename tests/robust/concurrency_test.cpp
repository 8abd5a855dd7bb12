// Expansions on 16 threads at once give the results one thread gives: the core keeps no
// state of its own, so nothing one expansion does can reach another. Run under
// ThreadSanitizer too (the tsan preset).
#include <gtest/gtest.h>

#include <latch>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "robust/cases.h"

namespace quarn::robust {
namespace {

constexpr size_t kThreads = 16;
constexpr size_t kRounds = 50;

// The result of one case as bytes, or its fault after "fault: ".
std::string expand_case(const MacroCase& c) {
  const std::string bytes = fuzz::write_text_input(c.args, c.item);
  Context ctx;
  const std::optional<fuzz::MacroInput> input = fuzz::read_input(
      ctx, c.which, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  if (!input) return "fault: the case does not lex";
  std::string raw;
  std::string fault;
  fuzz::expand_bytes(ctx, c.which, *input, true, raw, fault);
  return fault.empty() ? raw : "fault: " + fault;
}

TEST(ConcurrencyTest, SixteenThreadsExpandAsOneDoes) {
  std::vector<std::string> expected;
  for (const MacroCase& c : kMacroCases) {
    expected.push_back(expand_case(c));
    ASSERT_FALSE(expected.back().starts_with("fault: ")) << c.name << ": " << expected.back();
  }
  // Each thread writes only its own slot: the names of the cases that came out differently.
  std::vector<std::vector<std::string>> differing(kThreads);
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (size_t round = 0; round < kRounds; ++round) {
        for (size_t i = 0; i < std::size(kMacroCases); ++i) {
          // Threads start at different cases, so different macros run side by side.
          const size_t at = (i + t) % std::size(kMacroCases);
          if (expand_case(kMacroCases[at]) != expected[at]) {
            differing[t].emplace_back(kMacroCases[at].name);
          }
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (size_t t = 0; t < kThreads; ++t) {
    EXPECT_TRUE(differing[t].empty()) << "thread " << t << ": " << differing[t].front();
  }
}

}  // namespace
}  // namespace quarn::robust
