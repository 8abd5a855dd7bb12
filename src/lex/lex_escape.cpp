// Checks of literal bodies, after the Rust Reference's escapes.
#include "lex/lex_escape.h"

#include <utility>

#include "base/str.h"
#include "diag/fill.h"
#include "lex/escape.h"
#include "lex/lex_messages.h"

namespace quarn::lexing {
namespace {

bool is_byte_kind(QuotedKind kind) {
  return kind == QuotedKind::Byte || kind == QuotedKind::ByteStr;
}
bool is_single_char_kind(QuotedKind kind) {
  return kind == QuotedKind::Char || kind == QuotedKind::Byte;
}

String with_char(StringView message, char32_t c) {
  String shown;
  append_shown_char(shown, c);
  return fill(message, {{"{char}", shown}});
}

Unescaped failed(size_t begin, size_t end, String text) {
  Unescaped fault;
  fault.fault = LexFault{begin, end, std::move(text)};
  return fault;
}

Unescaped nul_in_c_string(size_t begin, size_t end) {
  return failed(begin, end, String::of_static(lex_msg::kNulInCString));
}

Unescaped unescaped(size_t end, char32_t value, UnescapedForm form = UnescapedForm::CodePoint) {
  Unescaped one;
  one.end = end;
  one.value = value;
  one.form = form;
  return one;
}

// `\x7F`: two hex digits; above 0x7F only bytes and C strings, where it is a byte.
Unescaped read_hex_escape(StringView src, size_t backslash, size_t end, QuotedKind kind) {
  unsigned value = 0;
  for (size_t at = backslash + 2; at < backslash + 4; ++at) {
    if (at >= end) return failed(backslash, at, String::of_static(lex_msg::kHexEscapeTooShort));
    const CodePoint digit = code_point_at(src, at);
    if (!is_hex_digit(digit.value)) {
      return failed(at, at + digit.size, with_char(lex_msg::kInvalidHexEscape, digit.value));
    }
    value = value * 16 + static_cast<unsigned>(hex_digit_value(digit.value));
  }
  const size_t escape_end = backslash + 4;
  const bool ascii_only = kind == QuotedKind::Char || kind == QuotedKind::Str;
  if (ascii_only && value > 0x7F) {
    return failed(backslash, escape_end, String::of_static(lex_msg::kHexEscapeOutOfRange));
  }
  if (kind == QuotedKind::CStr && value == 0) return nul_in_c_string(backslash, escape_end);
  return unescaped(escape_end, value, ascii_only ? UnescapedForm::CodePoint : UnescapedForm::Byte);
}

// `\u{10FFFF}`: one to six hex digits with underscores, a scalar value, not in bytes.
Unescaped read_unicode_escape(StringView src, size_t backslash, size_t end, QuotedKind kind) {
  const size_t brace = backslash + 2;
  if (is_byte_kind(kind)) {
    return failed(backslash, brace, String::of_static(lex_msg::kUnicodeEscapeInByte));
  }
  if (brace >= end || src[brace] != '{') {
    return failed(backslash, brace, String::of_static(lex_msg::kUnicodeEscapeNoBrace));
  }
  size_t at = brace + 1;
  if (at < end && src[at] == '_') {
    return failed(at, at + 1, String::of_static(lex_msg::kUnicodeEscapeLeadingUnderscore));
  }
  uint32_t value = 0;
  int digits = 0;
  for (;; ++at) {
    if (at >= end) {
      return failed(backslash, at, String::of_static(lex_msg::kUnicodeEscapeUnclosed));
    }
    const CodePoint c = code_point_at(src, at);
    if (c.value == '}') break;
    if (c.value == '_') continue;
    if (!is_hex_digit(c.value)) {
      return failed(at, at + c.size, with_char(lex_msg::kInvalidUnicodeEscape, c.value));
    }
    if (++digits > 6) {
      return failed(backslash, at + 1, String::of_static(lex_msg::kUnicodeEscapeOverlong));
    }
    value = value * 16 + static_cast<unsigned>(hex_digit_value(c.value));
  }
  const size_t escape_end = at + 1;
  if (digits == 0) {
    return failed(backslash, escape_end, String::of_static(lex_msg::kUnicodeEscapeEmpty));
  }
  if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return failed(backslash, escape_end, String::of_static(lex_msg::kUnicodeEscapeValue));
  }
  if (kind == QuotedKind::CStr && value == 0) return nul_in_c_string(backslash, escape_end);
  return unescaped(escape_end, value);
}

// A backslash and a line break in a string: the break and the indentation after it vanish.
size_t skip_line_continuation(StringView src, size_t at, size_t end) {
  while (at < end && (src[at] == ' ' || src[at] == '\t' || src[at] == '\n' || src[at] == '\r')) {
    ++at;
  }
  return at;
}

bool starts_line_break(StringView src, size_t at, size_t end) {
  return src[at] == '\n' || (src[at] == '\r' && at + 1 < end && src[at + 1] == '\n');
}

// The value of a one-character escape (`\n`, `\'`), or 0 for none.
char32_t simple_escape(char32_t c) {
  switch (c) {
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case '\\':
    case '\'':
    case '"':
      return c;
    default:
      return 0;
  }
}

// One escape starting at the backslash `backslash`.
Unescaped read_escape(StringView src, size_t backslash, size_t end, QuotedKind kind) {
  const size_t at = backslash + 1;
  if (at >= end) return failed(backslash, at, String::of_static(lex_msg::kLoneSlash));
  const CodePoint c = code_point_at(src, at);
  if (const char32_t value = simple_escape(c.value); value != 0) return unescaped(at + 1, value);
  switch (c.value) {
    case '0':
      if (kind == QuotedKind::CStr) return nul_in_c_string(backslash, at + 1);
      return unescaped(at + 1, 0);
    case 'x':
      return read_hex_escape(src, backslash, end, kind);
    case 'u':
      return read_unicode_escape(src, backslash, end, kind);
    default:
      break;
  }
  if (!is_single_char_kind(kind) && starts_line_break(src, at, end)) {
    return unescaped(skip_line_continuation(src, at, end), 0, UnescapedForm::Continuation);
  }
  const StringView message =
      is_byte_kind(kind) ? lex_msg::kUnknownByteEscape : lex_msg::kUnknownCharEscape;
  return failed(backslash, at + c.size, with_char(message, c.value));
}

// A character that a `char` or byte literal must write as an escape, shown as one.
StringView escape_required(char32_t c) {
  switch (c) {
    case '\n':
      return "\\n";
    case '\t':
      return "\\t";
    case '\r':
      return "\\r";
    case '\'':
      return "'";
    default:
      return {};
  }
}

// The fault of one unescaped character of the body, if it is not allowed there.
LexFault check_plain_char(StringView src, size_t at, size_t end, QuotedKind kind) {
  const CodePoint c = code_point_at(src, at);
  const size_t after = at + c.size;
  if (is_single_char_kind(kind)) {
    const StringView escaped = escape_required(c.value);
    if (!escaped.empty()) {
      const StringView message =
          kind == QuotedKind::Byte ? lex_msg::kByteMustBeEscaped : lex_msg::kCharMustBeEscaped;
      return LexFault{at, after, fill(message, {{"{char}", escaped}})};
    }
  } else if (c.value == '\r' && !(after < end && src[after] == '\n')) {
    return LexFault{at, after, String::of_static(lex_msg::kBareCrInString)};
  }
  if (is_byte_kind(kind) && c.value >= 0x80) {
    const StringView message =
        kind == QuotedKind::Byte ? lex_msg::kNonAsciiInByte : lex_msg::kNonAsciiInByteString;
    return LexFault{at, after, String::of_static(message)};
  }
  if (kind == QuotedKind::CStr && c.value == 0) {
    return LexFault{at, after, String::of_static(lex_msg::kNulInCString)};
  }
  return LexFault{};
}

LexFault check_char_count(LiteralBody body, size_t count) {
  if (count == 1) return LexFault{};
  const size_t literal_end = body.end + 1;
  if (count == 0) {
    return LexFault{body.literal_begin, literal_end, String::of_static(lex_msg::kEmptyChar)};
  }
  return LexFault{body.literal_begin, literal_end, String::of_static(lex_msg::kCharTooLong)};
}

}  // namespace

Unescaped unescape_next(StringView src, size_t at, size_t end, QuotedKind kind) {
  if (src[at] == '\\') return read_escape(src, at, end, kind);
  if (LexFault fault = check_plain_char(src, at, end, kind)) {
    Unescaped plain;
    plain.fault = std::move(fault);
    return plain;
  }
  const CodePoint c = code_point_at(src, at);
  return unescaped(at + c.size, c.value);
}

LexFault check_quoted_body(StringView src, LiteralBody body, QuotedKind kind) {
  size_t count = 0;
  for (size_t at = body.begin; at < body.end; ++count) {
    Unescaped next = unescape_next(src, at, body.end, kind);
    if (next.fault) return std::move(next.fault);
    at = next.end;
  }
  if (is_single_char_kind(kind)) return check_char_count(body, count);
  return LexFault{};
}

LexFault check_raw_body(StringView src, LiteralBody body, RawKind kind) {
  for (size_t at = body.begin; at < body.end; ++at) {
    const auto byte = static_cast<unsigned char>(src[at]);
    if (byte == '\r' && !(at + 1 < body.end && src[at + 1] == '\n')) {
      return LexFault{at, at + 1, String::of_static(lex_msg::kBareCrInRawString)};
    }
    if (kind == RawKind::ByteStr && byte >= 0x80) {
      return LexFault{at, at + code_point_at(src, at).size,
                      String::of_static(lex_msg::kNonAsciiInRawByteString)};
    }
    if (kind == RawKind::CStr && byte == 0) {
      return LexFault{at, at + 1, String::of_static(lex_msg::kNulInCString)};
    }
  }
  return LexFault{};
}

}  // namespace quarn::lexing
