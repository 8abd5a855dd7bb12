// The fuzz targets: one per macro, named as their executables (fuzz_NAME) and as the
// directories of their regression inputs.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "wire.h"

namespace quarn::fuzz {

struct Target {
  std::string_view name;
  uint32_t which;  // QuarnMacro
};

inline constexpr std::array<Target, 8> kTargets = {{
    {"main", QUARN_MAIN},
    {"main_rt", QUARN_MAIN_RT},
    {"test", QUARN_TEST},
    {"test_rt", QUARN_TEST_RT},
    {"main_fail", QUARN_MAIN_FAIL},
    {"test_fail", QUARN_TEST_FAIL},
    {"select_declare_output_enum", QUARN_SELECT_DECLARE_OUTPUT_ENUM},
    {"select_clean_pattern", QUARN_SELECT_CLEAN_PATTERN},
}};

}  // namespace quarn::fuzz
