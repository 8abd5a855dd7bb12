// UTF-8 decoding and character classes for the lexer.
#include "lex/lex_text.h"

#include <cstdint>

#include "base/str.h"

namespace quarn::lexing {
namespace {

// Turns bytes into code points and sorts those into the classes the lexer branches on. Validation
// comes first: first_invalid_utf8 checks the whole text strictly, and code_point_at then decodes
// without checking lead or continuation bytes. Past the end it yields kEndOfText with size 0,
// which no class accepts, so scanning loops stop there without a bounds test of their own. The
// functions keep no state; callers carry the byte offset.
struct CodeRange {
  char32_t first;
  char32_t last;
};

// Non-ASCII code points that cannot be part of an identifier: spaces, punctuation, symbols,
// emoji, private use and specials.
constexpr CodeRange kNonIdentRanges[] = {
    {0x80, 0xA9},     {0xAB, 0xB4},       {0xB6, 0xB9},        {0xBB, 0xBF},     {0xD7, 0xD7},
    {0xF7, 0xF7},     {0x2000, 0x206F},   {0x20A0, 0x20CF},    {0x2190, 0x23FF}, {0x2460, 0x27BF},
    {0x2900, 0x2BFF}, {0x2E00, 0x2E7F},   {0x3000, 0x3004},    {0x3008, 0x3020}, {0x3030, 0x3030},
    {0xD800, 0xF8FF}, {0xFD3E, 0xFD3F},   {0xFE10, 0xFE1F},    {0xFE30, 0xFE6F}, {0xFEFF, 0xFEFF},
    {0xFF00, 0xFF0F}, {0xFF1A, 0xFF20},   {0xFF3B, 0xFF3E},    {0xFF40, 0xFF40}, {0xFF5B, 0xFF65},
    {0xFFF0, 0xFFFF}, {0x1F000, 0x1FAFF}, {0xF0000, 0x10FFFF},
};

// Both bounds are inclusive. U+00B5 falls in the gap between 0xB4 and 0xB6, so it counts as an
// identifier character.
bool in_non_ident_range(char32_t c) {
  for (const CodeRange& range : kNonIdentRanges) {
    if (c >= range.first && c <= range.last) return true;
  }
  return false;
}

bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed sequence starting at `pos`, or 0 (RFC 3629: no overlong
// forms, no surrogates, nothing past U+10FFFF).
size_t utf8_sequence_size(StringView text, size_t pos) {
  // Plain char may be signed, so a byte such as 0xE2 would compare as negative without the cast.
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) return 1;
  size_t size = 0;
  // Limits for the second byte, narrowed below for the lead bytes where the full range would let
  // bad values in.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // C0 and C1 are left out because they could only encode values below 0x80, which fit in one
  // byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3;
    // E0 80 80 would be an overlong form, and ED A0 80 would be the surrogate U+D800.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4;
    // F0 needs at least 90 to reach U+10000; F4 90 80 80 would already be U+110000.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must precede the reads below: E2 82 at the end of the text announces three bytes but has two.
  if (pos + size > text.size()) return 0;
  const auto second = static_cast<unsigned char>(text[pos + 1]);
  if (second < low || second > high) return 0;
  for (size_t i = 2; i < size; ++i) {
    if (!is_continuation(static_cast<unsigned char>(text[pos + i]))) return 0;
  }
  return size;
}

}  // namespace

// Six bits go into each continuation byte and the rest into the lead: U+00E9 gives C3 A9.
void append_utf8(String& out, char32_t c) {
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

CodePoint code_point_at(StringView text, size_t pos) {
  if (pos >= text.size()) return CodePoint{};
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) return CodePoint{lead, 1};
  const size_t size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  // Drops the length marker from the lead byte: the mask is 0x1F for two bytes, 0x0F for three and
  // 0x07 for four.
  char32_t value = lead & (0x3Fu >> (size - 1));
  for (size_t i = 1; i < size && pos + i < text.size(); ++i) {
    value = (value << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3Fu);
  }
  return CodePoint{value, size};
}

size_t first_invalid_utf8(StringView text) {
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t size = utf8_sequence_size(text, pos);
    if (size == 0) return pos;
    pos += size;
  }
  return StringView::npos;
}

bool is_whitespace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0x200E || c == 0x200F ||
         c == 0x2028 || c == 0x2029;
}

bool is_ident_start(char32_t c) {
  if (c < 0x80) return c == '_' || is_ascii_letter(c);
  // The upper bound keeps kEndOfText out. Without it ident_chars_end would loop forever at the
  // end, where the size is 0.
  return c < kEndOfText && !in_non_ident_range(c);
}

bool is_ident_continue(char32_t c) { return is_ident_start(c) || is_dec_digit(c); }

size_t ident_chars_end(StringView text, size_t pos) {
  for (CodePoint c = code_point_at(text, pos); is_ident_continue(c.value);
       c = code_point_at(text, pos)) {
    pos += c.size;
  }
  return pos;
}

bool is_punct_char(char32_t c) {
  constexpr StringView kPunctChars = "!#$%&*+,-./:;<=>?@^|~";
  // The range test has to come first: U+0121 cut down to a char would be 0x21 and pass as `!`.
  return c < 0x80 && kPunctChars.find(static_cast<char>(c)) != StringView::npos;
}

bool is_dec_digit(char32_t c) { return c >= '0' && c <= '9'; }

bool is_hex_digit(char32_t c) { return hex_digit_value(c) >= 0; }

int hex_digit_value(char32_t c) {
  if (is_dec_digit(c)) return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

}  // namespace quarn::lexing
