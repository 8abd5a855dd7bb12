// Source text as the lexer sees it: UTF-8 code points and the character classes of Rust.
#pragma once

#include <cstddef>
#include <utility>

#include "base/str.h"

namespace quarn::lexing {

// What code_point_at() gives past the end of the text.
inline constexpr char32_t kEndOfText = 0x110000;

struct CodePoint {
  char32_t value = kEndOfText;
  size_t size = 0;  // bytes; 0 past the end
};

// The code point starting at byte `pos` of `text`, which must be valid UTF-8.
CodePoint code_point_at(StringView text, size_t pos);

// Appends code point `c` (a scalar value) encoded as UTF-8.
void append_utf8(String& out, char32_t c);

// The byte offset of the first malformed UTF-8 sequence, or npos when `text` is valid.
size_t first_invalid_utf8(StringView text);

// Rust's whitespace: Unicode Pattern_White_Space.
bool is_whitespace(char32_t c);

// XID_Start plus `_`, and XID_Continue. ASCII is exact; beyond it every code point that is
// not whitespace, punctuation, a symbol or private use counts, a compact stand-in for the
// Unicode tables (it accepts, say, a combining mark at the start of an identifier).
bool is_ident_start(char32_t c);
bool is_ident_continue(char32_t c);

// The end of the identifier characters of `text` from `pos` on.
size_t ident_chars_end(StringView text, size_t pos);

// A character that is a `Punct` token on its own (`'` only ever starts a lifetime or a
// character literal).
bool is_punct_char(char32_t c);

bool is_dec_digit(char32_t c);
bool is_hex_digit(char32_t c);
// The value of hex digit `c` (`0`-`9`, `a`-`f`, `A`-`F`); -1 for any other character.
int hex_digit_value(char32_t c);

// Malformed text: the byte range at fault and the message. Every message has text, so an
// empty one stands for no fault.
struct LexFault {
  size_t begin = 0;
  size_t end = 0;
  String text;

  explicit operator bool() const { return !text.empty(); }
};

// How far a token reaches, or why it is malformed (then `end` means nothing).
struct Scanned {
  size_t end = 0;
  LexFault fault;

  static Scanned to(size_t end) { return Scanned{end, LexFault{}}; }
  static Scanned failed(size_t begin, size_t end, String text) {
    return Scanned{0, LexFault{begin, end, std::move(text)}};
  }
};

}  // namespace quarn::lexing
