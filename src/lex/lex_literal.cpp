// Literal tokens after the Rust Reference: numbers, quoted and raw strings, their suffixes.
#include "lex/lex_literal.h"

#include "base/str.h"
#include "diag/fill.h"
#include "lex/escape.h"
#include "lex/lex_escape.h"
#include "lex/lex_messages.h"

namespace quarn::lexing {
namespace {

constexpr size_t kMaxRawHashes = 255;

char byte_at(StringView src, size_t pos) { return pos < src.size() ? src[pos] : '\0'; }

bool is_raw_opening(char c) { return c == '"' || c == '#'; }

// Eats digits and underscores; true when there was a digit.
bool eat_digits(StringView src, size_t& pos, bool hex) {
  bool any = false;
  for (; pos < src.size(); ++pos) {
    const char c = src[pos];
    if (c == '_') continue;
    if (!(hex ? is_hex_digit(c) : is_dec_digit(c))) break;
    any = true;
  }
  return any;
}

// After the `e`: a sign, then digits.
bool eat_exponent(StringView src, size_t& pos) {
  if (byte_at(src, pos) == '+' || byte_at(src, pos) == '-') ++pos;
  return eat_digits(src, pos, false);
}

// A literal's suffix is an identifier right after it, `u8` in `1u8`; `_` alone is not one.
Scanned eat_suffix(StringView src, size_t pos) {
  if (!is_ident_start(code_point_at(src, pos).value)) return Scanned::to(pos);
  const size_t end = ident_chars_end(src, pos);
  if (end == pos + 1 && src[pos] == '_') {
    return Scanned::failed(pos, end, String::of_static(lex_msg::kUnderscoreSuffix));
  }
  return Scanned::to(end);
}

StringView base_name(int base) {
  switch (base) {
    case 2:
      return "binary";
    case 8:
      return "octal";
    default:
      return "hexadecimal";
  }
}

// Binary and octal digits are eaten as decimal ones, so `0b12` is one malformed token.
LexFault check_digits_below(StringView src, size_t begin, size_t end, int base) {
  for (size_t at = begin; at < end; ++at) {
    if (src[at] != '_' && src[at] - '0' >= base) {
      return LexFault{at, at + 1, fill(lex_msg::kInvalidDigit, {{"{base}", decimal(base)}})};
    }
  }
  return LexFault{};
}

// A number's end past its integer part: `.5`, `e5`, `.5e5`, or nothing (`1..2`, `1.foo()`,
// `1.e3`). `is_float` tells whether there was a fraction or an exponent.
struct Fraction {
  Scanned end;
  bool is_float = false;
};

Fraction scan_fraction(StringView src, size_t pos) {
  bool is_float = false;
  const char32_t after_dot = code_point_at(src, pos + 1).value;
  if (byte_at(src, pos) == '.' && after_dot != '.' && !is_ident_start(after_dot)) {
    is_float = true;
    ++pos;
    if (!is_dec_digit(byte_at(src, pos))) return Fraction{Scanned::to(pos), true};
    eat_digits(src, pos, false);
  }
  const char marker = byte_at(src, pos);
  if (marker != 'e' && marker != 'E') return Fraction{Scanned::to(pos), is_float};
  const size_t exponent = pos++;
  if (!eat_exponent(src, pos)) {
    return Fraction{Scanned::failed(exponent, pos, String::of_static(lex_msg::kEmptyExponent)),
                    true};
  }
  return Fraction{Scanned::to(pos), true};
}

int base_of(char marker) {
  switch (marker) {
    case 'b':
      return 2;
    case 'o':
      return 8;
    case 'x':
      return 16;
    default:
      return 10;
  }
}

// `123`, `0x_ff`, `0b1010u8`, `1_000.5e-3f64`.
Scanned scan_number(StringView src, size_t begin) {
  size_t pos = begin + 1;
  const int base = src[begin] == '0' ? base_of(byte_at(src, pos)) : 10;
  size_t digits_begin = begin;
  if (base != 10) {
    digits_begin = ++pos;
    if (!eat_digits(src, pos, base == 16)) {
      return Scanned::failed(begin, pos, String::of_static(lex_msg::kNoDigits));
    }
  } else {
    eat_digits(src, pos, false);
  }
  const size_t digits_end = pos;
  Fraction fraction = scan_fraction(src, pos);
  if (fraction.end.fault) return std::move(fraction.end);
  pos = fraction.end.end;
  if (fraction.is_float && base != 10) {
    return Scanned::failed(begin, pos,
                           fill(lex_msg::kNonDecimalFloat, {{"{base}", base_name(base)}}));
  }
  if (base == 2 || base == 8) {
    if (LexFault fault = check_digits_below(src, digits_begin, digits_end, base)) {
      return Scanned{0, std::move(fault)};
    }
  }
  return eat_suffix(src, pos);
}

Scanned finish_quoted(StringView src, LiteralBody body, QuotedKind kind) {
  if (LexFault fault = check_quoted_body(src, body, kind)) {
    return Scanned{0, std::move(fault)};
  }
  return eat_suffix(src, body.end + 1);
}

StringView unterminated_message(QuotedKind kind) {
  switch (kind) {
    case QuotedKind::Char:
      return lex_msg::kUnterminatedChar;
    case QuotedKind::Byte:
      return lex_msg::kUnterminatedByte;
    case QuotedKind::Str:
      return lex_msg::kUnterminatedString;
    case QuotedKind::ByteStr:
      return lex_msg::kUnterminatedByteString;
    case QuotedKind::CStr:
      return lex_msg::kUnterminatedCString;
  }
  return lex_msg::kUnterminatedString;
}

// `"…"`, `b"…"`, `c"…"` with the opening quote at `quote`.
Scanned scan_double_quoted(StringView src, size_t begin, size_t quote, QuotedKind kind) {
  for (size_t pos = quote + 1; pos < src.size(); ++pos) {
    if (src[pos] == '"') return finish_quoted(src, LiteralBody{begin, quote + 1, pos}, kind);
    if (src[pos] == '\\') ++pos;  // the escaped character cannot close the string
  }
  return Scanned::failed(begin, src.size(), String(unterminated_message(kind)));
}

// `'a'` or `b'a'`, ended as rustc ends it: an unclosed quote stops at a line break that is
// not followed by `'`, or at a `/` that may start a comment.
Scanned scan_single_quoted(StringView src, size_t begin, size_t quote, QuotedKind kind) {
  const size_t first = quote + 1;
  const CodePoint c = code_point_at(src, first);
  if (c.value != '\\' && byte_at(src, first + c.size) == '\'' && c.size > 0) {
    return finish_quoted(src, LiteralBody{begin, first, first + c.size}, kind);
  }
  size_t pos = first;
  while (pos < src.size()) {
    const char here = src[pos];
    if (here == '\'') return finish_quoted(src, LiteralBody{begin, first, pos}, kind);
    if (here == '/' || (here == '\n' && byte_at(src, pos + 1) != '\'')) break;
    pos += here == '\\' ? 1 + code_point_at(src, pos + 1).size : code_point_at(src, pos).size;
  }
  return Scanned::failed(begin, pos < src.size() ? pos : src.size(),
                         String(unterminated_message(kind)));
}

// `r#"…"#` and the byte and C forms; `hashes_at` is just past the `r`.
Scanned scan_raw(StringView src, size_t begin, size_t hashes_at, RawKind kind) {
  size_t pos = hashes_at;
  while (byte_at(src, pos) == '#') ++pos;
  const size_t hashes = pos - hashes_at;
  if (hashes > kMaxRawHashes) {
    String count = decimal(hashes);
    return Scanned::failed(begin, pos, fill(lex_msg::kTooManyHashes, {{"{count}", count}}));
  }
  if (pos >= src.size()) {
    return Scanned::failed(begin, pos, String::of_static(lex_msg::kUnterminatedRawString));
  }
  if (src[pos] != '"') {
    const CodePoint bad = code_point_at(src, pos);
    String shown;
    append_shown_char(shown, bad.value);
    return Scanned::failed(pos, pos + bad.size,
                           fill(lex_msg::kRawStringStarter, {{"{char}", shown}}));
  }
  const size_t body_begin = pos + 1;
  for (size_t quote = src.find('"', body_begin); quote != StringView::npos;
       quote = src.find('"', quote + 1)) {
    size_t closing = 0;
    while (closing < hashes && byte_at(src, quote + 1 + closing) == '#') ++closing;
    if (closing < hashes) continue;
    const LiteralBody body{begin, body_begin, quote};
    if (LexFault fault = check_raw_body(src, body, kind)) {
      return Scanned{0, std::move(fault)};
    }
    return eat_suffix(src, quote + 1 + hashes);
  }
  return Scanned::failed(begin, src.size(), String::of_static(lex_msg::kUnterminatedRawString));
}

// After a `b` or `c` prefix at `begin`.
Scanned scan_prefixed(StringView src, size_t begin, bool byte) {
  const size_t next = begin + 1;
  if (src[next] == '\'') return scan_single_quoted(src, begin, next, QuotedKind::Byte);
  if (src[next] == '"') {
    return scan_double_quoted(src, begin, next, byte ? QuotedKind::ByteStr : QuotedKind::CStr);
  }
  return scan_raw(src, begin, next + 1, byte ? RawKind::ByteStr : RawKind::CStr);
}

}  // namespace

bool starts_literal(StringView src, size_t pos) {
  const char c = src[pos];
  const char next = byte_at(src, pos + 1);
  switch (c) {
    case '"':
      return true;
    case 'b':
      return next == '\'' || next == '"' || (next == 'r' && is_raw_opening(byte_at(src, pos + 2)));
    case 'c':
      return next == '"' || (next == 'r' && is_raw_opening(byte_at(src, pos + 2)));
    case 'r':
      // `r#type` is a raw identifier; `r#"`, `r##` and anything else after `r#` a raw string.
      return next == '"' || (next == '#' && !is_ident_start(code_point_at(src, pos + 2).value));
    default:
      return is_dec_digit(c);
  }
}

Scanned scan_literal(StringView src, size_t pos) {
  switch (src[pos]) {
    case '"':
      return scan_double_quoted(src, pos, pos, QuotedKind::Str);
    case 'b':
      return scan_prefixed(src, pos, true);
    case 'c':
      return scan_prefixed(src, pos, false);
    case 'r':
      return scan_raw(src, pos, pos + 1, RawKind::Str);
    default:
      return scan_number(src, pos);
  }
}

Scanned scan_char_literal(StringView src, size_t pos) {
  return scan_single_quoted(src, pos, pos, QuotedKind::Char);
}

}  // namespace quarn::lexing
