// Every input a fuzz target ever found a fault with, replayed through the same checks in
// every build: tests/fuzz/regressions/TARGET/ holds them, one file per finding.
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

class FuzzRegressionTest : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzRegressionTest, FoundInputsPassEveryCheck) {
  const std::filesystem::path dir =
      std::filesystem::path(QUARN_FUZZ_REGRESSIONS) / std::string(GetParam().name);
  if (!std::filesystem::is_directory(dir)) return;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    EXPECT_EQ(find_fault(GetParam().which, read_bytes(entry.path())), "")
        << entry.path().filename();
  }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, FuzzRegressionTest, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quarn::fuzz
