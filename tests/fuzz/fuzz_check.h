// One fuzz input through quarn_expand and the checks that make it a finding.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "fuzz/fuzz_input.h"

namespace quarn::fuzz {

// Runs one expansion with a fresh in-memory host. `raw` receives the result as bytes (fresh
// hosts number handles alike, so equal expansions give equal bytes); `fault` an internal
// error of the core, a null result or, when `check_output`, how the output breaks the seam's
// contract.
void expand_bytes(Context& ctx, uint32_t which, const MacroInput& input, bool check_output,
                  std::string& raw, std::string& fault);

// Expands the input `bytes` encodes (see read_input) twice, each time with a fresh in-memory
// host as the shell would drive it. Returns what went wrong, or an empty text: the output
// broke the seam's contract (the shell would panic), the core reported an internal error,
// or the two expansions differ. Crashes, hangs and undefined behaviour are the sanitizers'
// and the fuzzer's to report.
std::string find_fault(uint32_t which, std::span<const uint8_t> bytes);

}  // namespace quarn::fuzz
