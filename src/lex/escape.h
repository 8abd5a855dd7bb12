// Escaping text the way the host writes string literals.
#pragma once

#include <cstdint>

#include "base/str.h"

namespace quarn {

enum class QuoteStyle : uint8_t {
  String,      // the host's string literals: `it's` stays `it's`
  DocComment,  // the host's doc comments: `it\'s`, every character escaped as a `char`
};

// Appends `value` quoted as a Rust string literal: `"` and `\` escaped, tab, CR, LF and NUL
// as `\t` `\r` `\n` `\0`, other invisible characters as `\u{..}`; the rest as it is.
void append_quoted(String& out, StringView value, QuoteStyle style);

// Appends code point `c` as rustc's messages show a character: printable ASCII as it is,
// anything else escaped (`\t`, `\u{20ac}`).
void append_shown_char(String& out, char32_t c);

}  // namespace quarn
