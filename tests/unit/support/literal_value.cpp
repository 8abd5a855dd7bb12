// String literal values for tests.
#include "support/literal_value.h"

#include <cstdint>

#include "token/lex_text.h"

namespace quarn {
namespace {

// Recovers the value a Rust string literal stands for from its source text. A leading `r` selects
// the raw path, which copies what lies between the delimiters; other text must be quoted and is
// copied byte by byte, each backslash handing over to the escape reader. Both share the position
// in the body, and one malformed escape discards the whole value.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> raw_value(std::string_view source) {
  // Counting starts at 1 to step over the `r`. For `r#"a"#` it stops at 2, which leaves one hash
  // and three opening bytes.
  size_t hashes = 1;
  while (hashes < source.size() && source[hashes] == '#') ++hashes;
  hashes -= 1;
  const size_t delimiters = 1 + hashes + 1;  // `r`, the hashes, the quote
  // The length test comes first so that the index is in range and the two quotes are distinct:
  // `r"` has 2 bytes where 3 are needed.
  if (source.size() < delimiters + 1 + hashes || source[1 + hashes] != '"') return std::nullopt;
  const std::string_view closing = source.substr(source.size() - 1 - hashes);
  if (closing[0] != '"' || closing.find_first_not_of('#', 1) != std::string_view::npos) {
    return std::nullopt;
  }
  return std::string(source.substr(delimiters, source.size() - delimiters - 1 - hashes));
}

// Resolves the escape at `body[at]` (a backslash) into `out`; false when malformed.
bool unescape(std::string_view body, size_t& at, std::string& out) {
  if (++at >= body.size()) return false;
  // On success `at` rests on the first byte after the whole escape, where the caller resumes.
  const char c = body[at++];
  switch (c) {
    case 'n':
      out += '\n';
      return true;
    case 'r':
      out += '\r';
      return true;
    case 't':
      out += '\t';
      return true;
    case '0':
      out += '\0';
      return true;
    case '\\':
    case '\'':
    case '"':
      out += c;
      return true;
    // A backslash before a line break adds nothing to the value and swallows the whitespace that
    // follows.
    case '\n':
      while (at < body.size() &&
             (body[at] == ' ' || body[at] == '\t' || body[at] == '\n' || body[at] == '\r'))
        ++at;
      return true;
    case 'x': {
      if (at + 2 > body.size() || hex_digit(body[at]) < 0 || hex_digit(body[at + 1]) < 0) {
        return false;
      }
      out += static_cast<char>(hex_digit(body[at]) * 16 + hex_digit(body[at + 1]));
      at += 2;
      return true;
    }
    case 'u': {
      if (at >= body.size() || body[at] != '{') return false;
      uint32_t value = 0;
      for (++at; at < body.size() && body[at] != '}'; ++at) {
        if (body[at] == '_') continue;
        if (hex_digit(body[at]) < 0) return false;
        value = value * 16 + static_cast<uint32_t>(hex_digit(body[at]));
      }
      if (at >= body.size() || value > 0x10FFFF) return false;
      ++at;
      String encoded;
      lexing::append_utf8(encoded, static_cast<char32_t>(value));
      out += encoded;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

std::optional<std::string> string_literal_value(std::string_view source) {
  if (!source.empty() && source[0] == 'r') return raw_value(source);
  // The size test keeps a lone quote from serving as both ends.
  if (source.size() < 2 || source.front() != '"' || source.back() != '"') return std::nullopt;
  const std::string_view body = source.substr(1, source.size() - 2);
  std::string value;
  size_t at = 0;
  while (at < body.size()) {
    if (body[at] != '\\') {
      value += body[at++];
    } else if (!unescape(body, at, value)) {
      return std::nullopt;
    }
  }
  return value;
}

}  // namespace quarn
