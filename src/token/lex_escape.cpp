// Checks of literal bodies, after the Rust Reference's escapes.
#include "token/lex_escape.h"

#include "token/escape.h"
#include "token/lex_messages.h"
#include "token/str.h"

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
  return lex_msg::lex_fill(message, "{char}", shown);
}

// The caller has already checked is_hex_digit(): anything that is not a decimal digit or `a` to
// `f` is taken for `A` to `F`, so `F` gives 15.
unsigned hex_value(char32_t c) {
  if (is_dec_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

Scanned nul_in_c_string(size_t begin, size_t end) {
  return Scanned::failed(begin, end, String::of_static(lex_msg::kNulInCString));
}

// `\x7F`: two hex digits; above 0x7F only bytes and C strings.
Scanned check_hex_escape(StringView src, size_t backslash, size_t end, QuotedKind kind) {
  unsigned value = 0;
  // The digits start two bytes on, past the backslash and the `x`. For `\x7F` the value goes 7,
  // then 7 * 16 + 15 = 127.
  for (size_t at = backslash + 2; at < backslash + 4; ++at) {
    if (at >= end)
      return Scanned::failed(backslash, at, String::of_static(lex_msg::kHexEscapeTooShort));
    const CodePoint digit = code_point_at(src, at);
    if (!is_hex_digit(digit.value)) {
      return Scanned::failed(at, at + digit.size,
                             with_char(lex_msg::kInvalidHexEscape, digit.value));
    }
    value = value * 16 + hex_value(digit.value);
  }
  const size_t escape_end = backslash + 4;
  // These two kinds hold characters rather than raw bytes, so `\xFF` fails in "..." but passes in
  // b"..." and c"...".
  const bool ascii_only = kind == QuotedKind::Char || kind == QuotedKind::Str;
  if (ascii_only && value > 0x7F) {
    return Scanned::failed(backslash, escape_end, String::of_static(lex_msg::kHexEscapeOutOfRange));
  }
  if (kind == QuotedKind::CStr && value == 0) return nul_in_c_string(backslash, escape_end);
  return Scanned::to(escape_end);
}

// `\u{10FFFF}`: one to six hex digits with underscores, a scalar value, not in bytes.
Scanned check_unicode_escape(StringView src, size_t backslash, size_t end, QuotedKind kind) {
  const size_t brace = backslash + 2;
  if (is_byte_kind(kind)) {
    return Scanned::failed(backslash, brace, String::of_static(lex_msg::kUnicodeEscapeInByte));
  }
  if (brace >= end || src[brace] != '{') {
    return Scanned::failed(backslash, brace, String::of_static(lex_msg::kUnicodeEscapeNoBrace));
  }
  size_t at = brace + 1;
  if (at < end && src[at] == '_') {
    return Scanned::failed(at, at + 1, String::of_static(lex_msg::kUnicodeEscapeLeadingUnderscore));
  }
  uint32_t value = 0;
  int digits = 0;
  // Stepping one byte is enough: the loop goes on only after an underscore or a hex digit, both
  // ASCII.
  for (;; ++at) {
    if (at >= end) {
      return Scanned::failed(backslash, at, String::of_static(lex_msg::kUnicodeEscapeUnclosed));
    }
    const CodePoint c = code_point_at(src, at);
    if (c.value == '}') break;
    if (c.value == '_') continue;
    if (!is_hex_digit(c.value)) {
      return Scanned::failed(at, at + c.size, with_char(lex_msg::kInvalidUnicodeEscape, c.value));
    }
    // Checked before the digit is added, so the value never exceeds 0xFFFFFF and cannot overflow
    // its 32 bits.
    if (++digits > 6) {
      return Scanned::failed(backslash, at + 1, String::of_static(lex_msg::kUnicodeEscapeOverlong));
    }
    value = value * 16 + hex_value(c.value);
  }
  const size_t escape_end = at + 1;
  if (digits == 0) {
    return Scanned::failed(backslash, escape_end, String::of_static(lex_msg::kUnicodeEscapeEmpty));
  }
  if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return Scanned::failed(backslash, escape_end, String::of_static(lex_msg::kUnicodeEscapeValue));
  }
  if (kind == QuotedKind::CStr && value == 0) return nul_in_c_string(backslash, escape_end);
  return Scanned::to(escape_end);
}

// A backslash and a line break in a string: the break and the indentation after it vanish.
size_t skip_line_continuation(StringView src, size_t at, size_t end) {
  while (at < end && (src[at] == ' ' || src[at] == '\t' || src[at] == '\n' || src[at] == '\r')) {
    ++at;
  }
  return at;
}

// A CR counts only with its LF, so a backslash before a lone CR is reported as an unknown escape.
// `at` must lie before `end`, as src[at] is read unchecked.
bool starts_line_break(StringView src, size_t at, size_t end) {
  return src[at] == '\n' || (src[at] == '\r' && at + 1 < end && src[at + 1] == '\n');
}

// One escape starting at the backslash `backslash`.
Scanned check_escape(StringView src, size_t backslash, size_t end, QuotedKind kind) {
  const size_t at = backslash + 1;
  if (at >= end) return Scanned::failed(backslash, at, String::of_static(lex_msg::kLoneSlash));
  const CodePoint c = code_point_at(src, at);
  switch (c.value) {
    case 'n':
    case 'r':
    case 't':
    case '\\':
    case '\'':
    case '"':
      return Scanned::to(at + 1);
    case '0':
      if (kind == QuotedKind::CStr) return nul_in_c_string(backslash, at + 1);
      return Scanned::to(at + 1);
    case 'x':
      return check_hex_escape(src, backslash, end, kind);
    case 'u':
      return check_unicode_escape(src, backslash, end, kind);
    default:
      break;
  }
  // Only strings may continue over a line; in a char or byte literal the same backslash is an
  // unknown escape.
  if (!is_single_char_kind(kind) && starts_line_break(src, at, end)) {
    return Scanned::to(skip_line_continuation(src, at, end));
  }
  const StringView message =
      is_byte_kind(kind) ? lex_msg::kUnknownByteEscape : lex_msg::kUnknownCharEscape;
  return Scanned::failed(backslash, at + c.size, with_char(message, c.value));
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
  // For these kinds a CR is already among the characters needing an escape, so the bare CR test is
  // left to the strings, where CR LF is allowed.
  if (is_single_char_kind(kind)) {
    const StringView escaped = escape_required(c.value);
    if (!escaped.empty()) {
      const StringView message =
          kind == QuotedKind::Byte ? lex_msg::kByteMustBeEscaped : lex_msg::kCharMustBeEscaped;
      return LexFault{at, after, lex_msg::lex_fill(message, "{char}", escaped)};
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

// `body.end` is the closing quote, so one more byte takes it into the range. For `'ab'` at offset
// 0, the body is [1, 3) and the fault covers [0, 4).
LexFault check_char_count(LiteralBody body, size_t count) {
  if (count == 1) return LexFault{};
  const size_t literal_end = body.end + 1;
  if (count == 0) {
    return LexFault{body.literal_begin, literal_end, String::of_static(lex_msg::kEmptyChar)};
  }
  return LexFault{body.literal_begin, literal_end, String::of_static(lex_msg::kCharTooLong)};
}

}  // namespace

LexFault check_quoted_body(StringView src, LiteralBody body, QuotedKind kind) {
  size_t count = 0;
  size_t at = body.begin;
  while (at < body.end) {
    if (src[at] == '\\') {
      Scanned escape = check_escape(src, at, body.end, kind);
      if (escape.fault) return std::move(escape.fault);
      at = escape.end;
    } else {
      if (LexFault fault = check_plain_char(src, at, body.end, kind)) return fault;
      at += code_point_at(src, at).size;
    }
    // An escape or a character of several bytes counts once: `'\n'` and `'é'` both give 1. Strings
    // are counted too, but their count is not used.
    ++count;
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
    // The scan returns at the first byte of 0x80 or more, which in UTF-8 starts a character, so
    // the fault can cover that character whole.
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
