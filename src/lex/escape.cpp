// Escaping text the way the host writes string literals.
#include "lex/escape.h"

#include "base/str.h"
#include "lex/lex_text.h"

namespace quarn {
namespace {

// Control and format characters, which the host escapes rather than shows.
bool is_invisible(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF;
}

void append_unicode_escape(String& out, char32_t c) {
  constexpr StringView kHexDigits = "0123456789abcdef";
  out += "\\u{";
  int shift = 20;
  while (shift > 0 && ((c >> shift) & 0xF) == 0) shift -= 4;
  for (; shift >= 0; shift -= 4) out += kHexDigits[(c >> shift) & 0xF];
  out += '}';
}

// Appends `c` escaped, or returns false when it stands for itself.
bool append_escape(String& out, char32_t c, bool escape_single_quote) {
  switch (c) {
    case '\0':
      out += "\\0";
      return true;
    case '\t':
      out += "\\t";
      return true;
    case '\r':
      out += "\\r";
      return true;
    case '\n':
      out += "\\n";
      return true;
    case '\\':
      out += "\\\\";
      return true;
    case '"':
      out += "\\\"";
      return true;
    case '\'':
      if (!escape_single_quote) return false;
      out += "\\'";
      return true;
    default:
      if (!is_invisible(c)) return false;
      append_unicode_escape(out, c);
      return true;
  }
}

}  // namespace

void append_quoted(String& out, StringView value, QuoteStyle style) {
  const bool escape_single_quote = style == QuoteStyle::DocComment;
  out += '"';
  size_t pos = 0;
  while (pos < value.size()) {
    const lexing::CodePoint c = lexing::code_point_at(value, pos);
    const size_t size = c.size < value.size() - pos ? c.size : value.size() - pos;
    if (!append_escape(out, c.value, escape_single_quote)) out.append(value.substr(pos, size));
    pos += size;
  }
  out += '"';
}

void append_shown_char(String& out, char32_t c) {
  if (c >= 0x20 && c < 0x7F) {
    out += static_cast<char>(c);
    return;
  }
  switch (c) {
    case '\t':
      out += "\\t";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\n':
      out += "\\n";
      return;
    default:
      append_unicode_escape(out, c);
  }
}

}  // namespace quarn
