// A libFuzzer target for one macro (QUARN_FUZZ_MACRO, a QuarnMacro): every finding aborts
// with its description, so the fuzzer keeps the input that produced it.
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "fuzz/fuzz_check.h"

// NOLINTNEXTLINE(readability-identifier-naming): the name libFuzzer calls
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string fault = quarn::fuzz::find_fault(QUARN_FUZZ_MACRO, std::span(data, size));
  if (!fault.empty()) {
    std::fprintf(stderr, "finding: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
