// Every input a fuzz target ever found a fault with, and the inputs of its committed corpus,
// replayed through the same checks in every build: tests/fuzz/regressions/TARGET/ holds one
// file per finding, tests/fuzz/corpus/TARGET/ the small inputs that reached new code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/targets.h"

namespace quarn::fuzz {
namespace {

std::vector<uint8_t> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replays every file of `dir` (if it exists) through the checks of `target`.
void expect_no_fault(const Target& target, const std::filesystem::path& dir) {
  if (!std::filesystem::is_directory(dir)) return;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    EXPECT_EQ(find_fault(target.which, read_bytes(entry.path())), "") << entry.path();
  }
}

class FuzzRegressionTest : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzRegressionTest, FoundInputsPassEveryCheck) {
  expect_no_fault(GetParam(),
                  std::filesystem::path(QUARN_FUZZ_REGRESSIONS) / std::string(GetParam().name));
}

TEST_P(FuzzRegressionTest, CorpusInputsPassEveryCheck) {
  expect_no_fault(GetParam(),
                  std::filesystem::path(QUARN_FUZZ_CORPUS) / std::string(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Fuzz, FuzzRegressionTest, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quarn::fuzz
