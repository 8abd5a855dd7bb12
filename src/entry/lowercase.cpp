// Unicode lower-casing from the generated table of mapping runs.
#include "entry/lowercase.h"

#include "base/str.h"
#include "entry/lowercase_table.h"
#include "lex/lex_text.h"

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
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;  // the common case, at once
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

}  // namespace

String to_lowercase(StringView text) {
  String out;
  out.reserve(text.size());
  // The code point before the current one; past the end of the text reads as no letter.
  char32_t previous = lexing::kEndOfText;
  for (size_t pos = 0; pos < text.size();) {
    const lexing::CodePoint c = lexing::code_point_at(text, pos);
    if (c.size == 0) break;
    pos += c.size;
    if (c.value == kCapitalIWithDot) {
      out += 'i';
      lexing::append_utf8(out, kCombiningDotAbove);
    } else if (c.value == kCapitalSigma && is_cased(previous) &&
               !is_cased(lexing::code_point_at(text, pos).value)) {
      lexing::append_utf8(out, kSmallFinalSigma);
    } else {
      lexing::append_utf8(out, lower_of(c.value));
    }
    previous = c.value;
  }
  return out;
}

}  // namespace quarn::entry
