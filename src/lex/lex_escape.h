// The text between a literal's quotes: escapes and the characters each kind allows.
#pragma once

#include <cstdint>

#include "base/str_view.h"
#include "lex/lex_text.h"

namespace quarn::lexing {

enum class QuotedKind : uint8_t {
  Char,     // 'a'
  Byte,     // b'a'
  Str,      // "a"
  ByteStr,  // b"a"
  CStr,     // c"a"
};

enum class RawKind : uint8_t {
  Str,      // r#"a"#
  ByteStr,  // br#"a"#
  CStr,     // cr#"a"#
};

// The source range of one literal's parts: [begin, end) lies between the quotes.
struct LiteralBody {
  size_t literal_begin;  // the prefix or opening quote
  size_t begin;
  size_t end;
};

// What one character of a quoted body stands for.
enum class UnescapedForm : uint8_t {
  CodePoint,     // `a`, `\n`, `\u{20ac}`, and `\x41` where only ASCII may be written so
  Byte,          // `\xFF` in a byte, a byte string or a C string: one byte, not a code point
  Continuation,  // `\` before a line break: the break and the indentation after it vanish
};

// One character of a quoted body, as written or as an escape.
struct Unescaped {
  size_t end = 0;  // where the next one starts
  char32_t value = 0;
  UnescapedForm form = UnescapedForm::CodePoint;
  LexFault fault;  // set when the character or escape is malformed; then nothing else counts
};

// The character of a `kind` body that starts at `at`, the body ending at `end`: the one
// grammar of quoted bodies, which the lexer checks with and literal values are decoded by.
// Precondition: at < end, and [at, end) is valid UTF-8.
Unescaped unescape_next(StringView src, size_t at, size_t end, QuotedKind kind);

// The first fault of a quoted body: a bad escape, a character the kind does not allow, or
// (for `Char` and `Byte`) not exactly one character. No fault when the body is well formed.
LexFault check_quoted_body(StringView src, LiteralBody body, QuotedKind kind);

// The first fault of a raw body: a bare CR, or what the kind does not allow.
LexFault check_raw_body(StringView src, LiteralBody body, RawKind kind);

}  // namespace quarn::lexing
