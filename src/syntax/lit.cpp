// Literal values: escapes resolved, numbers in plain decimal digits, suffixes apart.
#include "syntax/lit.h"

#include <cstdint>
#include <utility>

#include "base/str.h"
#include "base/vec.h"
#include "lex/lex_escape.h"
#include "lex/lex_text.h"

namespace quarn::syntax {

namespace {

// The text in [begin, end) of a quoted literal of `kind` with its escapes resolved into
// `out`, read by the lexer's grammar of quoted bodies; false when it is malformed.
bool unescape(StringView text, size_t begin, size_t end, lexing::QuotedKind kind, String& out) {
  // Counts values, not bytes: `'é'` adds two bytes to `out` but is one character, so the check at
  // the end cannot use the size of `out`.
  size_t chars = 0;
  for (size_t at = begin; at < end;) {
    const lexing::Unescaped next = lexing::unescape_next(text, at, end, kind);
    if (next.fault) return false;
    switch (next.form) {
      case lexing::UnescapedForm::CodePoint:
        lexing::append_utf8(out, next.value);
        ++chars;
        break;
      case lexing::UnescapedForm::Byte:
        out += static_cast<char>(next.value);
        ++chars;
        break;
      // A continuation stands for no value, so it adds nothing to `out` and nothing to the count.
      case lexing::UnescapedForm::Continuation:
        break;
    }
    at = next.end;
  }
  // A quoted character must hold exactly one value: `''` counts 0 and `'ab'` counts 2, and both
  // are refused. Strings may have any count, including none.
  const bool one_char = kind == lexing::QuotedKind::Char || kind == lexing::QuotedKind::Byte;
  return !one_char || chars == 1;
}

lexing::QuotedKind quoted_kind(LitKind kind) {
  switch (kind) {
    case LitKind::ByteStr:
      return lexing::QuotedKind::ByteStr;
    case LitKind::CStr:
      return lexing::QuotedKind::CStr;
    case LitKind::Char:
      return lexing::QuotedKind::Char;
    case LitKind::Byte:
      return lexing::QuotedKind::Byte;
    default:
      return lexing::QuotedKind::Str;
  }
}

// Where the quoted part that opens at `open` closes: the index of the closing quote.
size_t closing_quote(StringView text, size_t open) {
  // Only the character that opened the literal can close it, so the `'` in `"it's"` is passed
  // over.
  const char quote = text[open];
  for (size_t pos = open + 1; pos < text.size(); ++pos) {
    // Steps over the character after a backslash, so `\"` does not close the literal and the
    // second half of `\\` does not escape the real closing quote. A backslash at the very end runs
    // `pos` past the text and gives npos.
    if (text[pos] == '\\') {
      ++pos;
    } else if (text[pos] == quote) {
      return pos;
    }
  }
  return StringView::npos;
}

// `value` in plain decimal digits: `digits` in `base` (2, 8 or 16), of any length. Limbs of
// nine decimal digits, least significant first.
String to_decimal(StringView digits, uint32_t base) {
  constexpr uint32_t kLimb = 1000000000;
  // One zero limb to start with keeps `back()` valid below and makes zero come out as "0".
  Vec<uint32_t> limbs{0};
  for (char c : digits) {
    uint64_t carry = static_cast<uint64_t>(lexing::hex_digit_value(static_cast<unsigned char>(c)));
    // Multiplies the whole number by `base` and adds the digit, passing the carry upwards: `ff` in
    // base 16 goes 0, 15, then 15 * 16 + 15 = 255. The product can exceed 32 bits, hence the
    // 64-bit `next`.
    for (uint32_t& limb : limbs) {
      const uint64_t next = static_cast<uint64_t>(limb) * base + carry;
      limb = static_cast<uint32_t>(next % kLimb);
      carry = next / kLimb;
    }
    // The carry left over is less than `base`, so one new limb is enough. The last digit of
    // `3B9ACA00` turns 62500000 into 1000000000, stored as limbs 0 and 1.
    if (carry != 0) limbs.push_back(static_cast<uint32_t>(carry));
  }
  String out;
  if (limbs.lost()) {
    out.mark_lost();
    return out;
  }
  out = decimal(limbs.back());
  // Limbs below the top one are padded to nine digits, or their leading zeros would vanish: limbs
  // 5 and 1 print as "1" then "000000005". With a single limb the loop does not run.
  for (size_t i = limbs.size() - 1; i-- > 0;) {
    const String limb = decimal(limbs[i]);
    out.append(9 - limb.size(), '0');
    out += limb;
  }
  return out;
}

bool is_digit_of(char c, uint32_t base) {
  const int value = lexing::hex_digit_value(static_cast<unsigned char>(c));
  return value >= 0 && static_cast<uint32_t>(value) < base;
}

bool is_dec(char c) { return c >= '0' && c <= '9'; }

// The parts of a number literal's text.
struct NumberParts {
  // Stays Unknown on each early return of read_number, which is how a malformed number is
  // reported.
  LitKind kind = LitKind::Unknown;
  String value;
  size_t suffix_at = 0;
};

enum class FloatTail : uint8_t { None, Float, Malformed };

// `.5`, `e-3`, `.5E+3`, `.`: what follows the integer digits, which end at `pos`; on Float
// `pos` ends up past it. After the digits an `e` always opens an exponent, which needs a
// digit.
FloatTail scan_float_tail(StringView text, size_t& pos) {
  FloatTail tail = FloatTail::None;
  if (pos < text.size() && text[pos] == '.') {
    tail = FloatTail::Float;
    ++pos;
    while (pos < text.size() && (is_dec(text[pos]) || text[pos] == '_')) ++pos;
  }
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    bool digit = false;
    while (pos < text.size() && (is_dec(text[pos]) || text[pos] == '_')) {
      digit = digit || is_dec(text[pos]);
      ++pos;
    }
    // A missing exponent digit overrides a point already seen: `1.5e` is Malformed, and so is
    // `1e_`, since an underscore is no digit. `1e_3` is a Float.
    tail = digit ? FloatTail::Float : FloatTail::Malformed;
  }
  return tail;
}

String without_underscores(StringView text) {
  String out;
  for (char c : text) {
    if (c != '_') out += c;
  }
  return out;
}

NumberParts read_number(StringView text) {
  NumberParts parts;
  uint32_t base = 10;
  size_t start = 0;
  if (text.size() > 1 && text[0] == '0') {
    if (text[1] == 'x') base = 16;
    if (text[1] == 'o') base = 8;
    if (text[1] == 'b') base = 2;
    if (base != 10) start = 2;
  }
  size_t pos = start;
  String digits;
  // Binary and octal are scanned with all ten decimal digits, so that `0b12` collects "12" and is
  // refused below instead of passing as `0b1` with the suffix `2`.
  const uint32_t scan_base = base == 16 ? 16 : 10;
  while (pos < text.size() && (is_digit_of(text[pos], scan_base) || text[pos] == '_')) {
    if (text[pos] != '_') digits += text[pos];
    ++pos;
  }
  if (digits.lost()) {
    parts.value.mark_lost();
    return parts;
  }
  // No digits at all, as in `0x` or `0x_`.
  if (digits.empty()) return parts;
  for (char c : digits) {
    if (!is_digit_of(c, base)) return parts;
  }
  // Only decimal numbers have a point or an exponent; the `e` in `0x1e3` was already taken as a
  // digit.
  if (base == 10) {
    const FloatTail tail = scan_float_tail(text, pos);
    if (tail == FloatTail::Malformed) return parts;
    if (tail == FloatTail::Float) {
      parts.kind = LitKind::Float;
      parts.value = without_underscores(text.substr(0, pos));
      parts.suffix_at = pos;
      return parts;
    }
  }
  parts.suffix_at = pos;
  const StringView suffix = text.substr(pos);
  // `2f64` has neither point nor exponent, yet its suffix makes it a Float. The suffix is still
  // kept, as `suffix_at` is set above.
  if (base == 10 && (suffix == "f32" || suffix == "f64" || suffix == "f16" || suffix == "f128")) {
    parts.kind = LitKind::Float;
    parts.value = digits;
    return parts;
  }
  parts.kind = LitKind::Int;
  if (base == 10) {
    // Leading zeros are dropped, so `007` gives "7"; a number of zeros only has no first digit to
    // keep and gives "0".
    const size_t first = digits.find_first_not_of('0');
    parts.value = first == String::npos ? "0" : digits.substr(first);
  } else {
    parts.value = to_decimal(digits, base);
  }
  return parts;
}

}  // namespace

Lit Lit::of(const TokenTree& token) {
  if (token.is_ident()) {
    const bool boolean = token.is_ident("true") || token.is_ident("false");
    return Lit(boolean ? LitKind::Bool : LitKind::Unknown, token);
  }
  Lit lit(LitKind::Unknown, token);
  if (!token.is_literal()) return lit;
  const StringView text = token.text;
  switch (token.literal_form()) {
    // The text of this form is the value itself, with no quotes or escapes to read.
    case LiteralForm::String:
      lit.kind_ = LitKind::Str;
      lit.value_ = String(text);
      return lit;
    case LiteralForm::Usize:
      lit.kind_ = LitKind::Int;
      lit.value_ = String(text);
      lit.suffix_ = "usize";
      return lit;
    case LiteralForm::Host:
    case LiteralForm::Source:
      break;
  }
  lit.read_source(text);
  return lit;
}

void Lit::read_source(StringView text) {
  if (text.empty()) return;
  if (is_dec(text[0])) {
    NumberParts number = read_number(text);
    // Passed on even when the kind stays Unknown, so that lost() can tell running out of memory
    // from a malformed number.
    if (number.value.lost()) value_.mark_lost();
    if (number.kind == LitKind::Unknown) return;
    kind_ = number.kind;
    value_ = std::move(number.value);
    suffix_ = text.substr(number.suffix_at);
    return;
  }
  size_t prefix = 0;
  while (prefix < text.size() &&
         (text[prefix] == 'b' || text[prefix] == 'c' || text[prefix] == 'r')) {
    ++prefix;
  }
  const StringView head = text.substr(0, prefix);
  // An `r` counts only as the last prefix letter: `br` splits into raw and `b`, while `rb` is not
  // raw, matches no kind and stays Unknown.
  const bool raw = !head.empty() && head.back() == 'r';
  const StringView kind_prefix = raw ? head.substr(0, head.size() - 1) : head;
  LitKind kind = LitKind::Unknown;
  if (kind_prefix.empty()) kind = LitKind::Str;
  if (kind_prefix == "b") kind = LitKind::ByteStr;
  if (kind_prefix == "c") kind = LitKind::CStr;
  if (kind == LitKind::Unknown || kind_prefix.size() > 1) return;
  if (raw) {
    read_raw(kind, text, prefix);
  } else {
    read_quoted(kind, text, prefix);
  }
}

void Lit::read_raw(LitKind kind, StringView text, size_t at) {
  size_t hashes = 0;
  while (at < text.size() && text[at] == '#') {
    ++hashes;
    ++at;
  }
  if (at >= text.size() || text[at] != '"') return;
  const size_t begin = at + 1;
  // The literal ends at a quote followed by as many `#` as opened it: in `r##"a"#b"##` the search
  // passes over `"#` and the value is `a"#b`.
  String closing = "\"";
  closing.append(hashes, '#');
  if (closing.lost()) {
    value_.mark_lost();
    return;
  }
  const size_t end = text.find(closing, begin);
  if (end == StringView::npos) return;
  kind_ = kind;
  value_ = String(text.substr(begin, end - begin));
  suffix_ = text.substr(end + closing.size());
}

void Lit::read_quoted(LitKind kind, StringView text, size_t at) {
  if (at >= text.size() || (text[at] != '"' && text[at] != '\'')) return;
  const bool single = text[at] == '\'';
  if (single && kind == LitKind::CStr) return;
  // Single quotes turn the string kind from the prefix into its one-character kind: none gives
  // Char, `b` gives Byte. `c` has no such kind and was refused above.
  if (single) kind = kind == LitKind::Str ? LitKind::Char : LitKind::Byte;
  const size_t end = closing_quote(text, at);
  if (end == StringView::npos) return;
  String value;
  const bool valid = unescape(text, at + 1, end, quoted_kind(kind), value);
  if (value.lost()) value_.mark_lost();
  if (!valid) return;
  // The members are set only once the whole body has been read, so a bad escape leaves the kind
  // Unknown and the value empty.
  kind_ = kind;
  value_ = std::move(value);
  suffix_ = text.substr(end + 1);
}

}  // namespace quarn::syntax
