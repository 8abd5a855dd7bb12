// The checks of one fuzz input.
#include "fuzz/fuzz_check.h"

#include <optional>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "support/memory_host.h"
#include "wire.h"

namespace quarn::fuzz {
namespace {

// Expands one decoded input twice and reports the first fault met, or that the two results differ.
// find_fault decodes the bytes once and calls expand_bytes for each run with the same context,
// while each run builds its own host. Only the first run has its output decoded by the host; the
// second serves the comparison of raw bytes.
constexpr std::string_view kInternalError = "quarn-macros internal error";

}  // namespace

void expand_bytes(Context& ctx, uint32_t which, const MacroInput& input, bool check_output,
                  std::string& raw, std::string& fault) {
  MemoryHost host(ctx);
  const QuarnInput core_input{
      which,       host.encode_level(input.args), host.encode_level(input.item),
      host.host(), MemoryHost::fetch_callback(),  MemoryHost::ask_body_callback()};
  QuarnResult* result = quarn_expand(&core_input);
  // There is nothing to view or free here, and `raw` keeps what it held.
  if (result == nullptr) {
    fault = "the expansion returned no result";
    return;
  }
  QuarnOutput output{};
  // `output` is read only up to quarn_result_free below, so `raw` and `fault` take copies.
  quarn_result_view(result, &output);
  const std::string_view text(reinterpret_cast<const char*>(output.text), output.text_len);
  // Fresh hosts hand out the same handles in the same order, so equal expansions give
  // equal bytes.
  raw.assign(output.panicked != 0 ? "panic " : "trees ");
  raw.append(reinterpret_cast<const char*>(output.records), output.len * sizeof(QuarnWireOut));
  raw.append(text);
  if (output.panicked != 0) {
    // Other panics are no fault by themselves; their text still goes into the comparison.
    if (text.starts_with(kInternalError)) fault = "the core panicked: " + std::string(text);
  } else if (check_output) {
    const HostResult decoded =
        host.decode(output.records, output.len, output.text, output.text_len);
    if (!decoded.fault.empty()) fault = "the output breaks the seam's contract: " + decoded.fault;
  }
  quarn_result_free(result);
}

std::string find_fault(uint32_t which, std::span<const uint8_t> bytes) {
  Context ctx;
  const std::optional<MacroInput> input = read_input(ctx, which, bytes);
  // Bytes that do not decode, such as text that does not lex, are no finding.
  if (!input) return {};
  std::string first;
  std::string second;
  std::string fault;
  expand_bytes(ctx, which, *input, true, first, fault);
  if (!fault.empty()) return fault;
  expand_bytes(ctx, which, *input, false, second, fault);
  if (!fault.empty()) return fault;
  if (first != second) return "two expansions of one input differ";
  return {};
}

}  // namespace quarn::fuzz
