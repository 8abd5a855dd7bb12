// Unicode lower-casing from the generated table of mapping runs.
#include "entry/lowercase.h"

#include <vector>

#include "entry/lowercase_table.h"
#include "token/lex_text.h"

namespace quarn::entry {
namespace {

constexpr char32_t kCapitalSigma = 0x03A3;
constexpr char32_t kSmallFinalSigma = 0x03C2;
constexpr char32_t kCapitalIWithDot = 0x0130;
constexpr char32_t kCombiningDotAbove = 0x0307;

bool in_run(const LowercaseRun& run, char32_t c) {
  return c >= run.first && c <= run.last && (c - run.first) % run.stride == 0;
}

// The run that maps `c`, or null when `c` has no lower-case mapping.
const LowercaseRun* run_of(char32_t c) {
  for (const LowercaseRun& run : kLowercaseRuns) {
    if (in_run(run, c)) return &run;
  }
  return nullptr;
}

char32_t lower_of(char32_t c) {
  const LowercaseRun* run = run_of(c);
  return run == nullptr ? c : static_cast<char32_t>(static_cast<int32_t>(c) + run->delta);
}

// A letter with a case: it has a lower-case mapping or is the lower case of one.
bool is_cased(char32_t c) {
  if (run_of(c) != nullptr) return true;
  for (const LowercaseRun& run : kLowercaseRuns) {
    if (in_run(run, static_cast<char32_t>(static_cast<int32_t>(c) - run.delta))) return true;
  }
  return false;
}

void append_code_point(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::vector<char32_t> decode_code_points(std::string_view text) {
  std::vector<char32_t> code_points;
  for (size_t pos = 0; pos < text.size();) {
    const lexing::CodePoint c = lexing::code_point_at(text, pos);
    if (c.size == 0) break;
    code_points.push_back(c.value);
    pos += c.size;
  }
  return code_points;
}

}  // namespace

std::string to_lowercase(std::string_view text) {
  const std::vector<char32_t> code_points = decode_code_points(text);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < code_points.size(); ++i) {
    const char32_t c = code_points[i];
    if (c == kCapitalIWithDot) {
      out += 'i';
      append_code_point(out, kCombiningDotAbove);
    } else if (c == kCapitalSigma && i > 0 && is_cased(code_points[i - 1]) &&
               (i + 1 == code_points.size() || !is_cased(code_points[i + 1]))) {
      append_code_point(out, kSmallFinalSigma);
    } else {
      append_code_point(out, lower_of(c));
    }
  }
  return out;
}

}  // namespace quarn::entry
