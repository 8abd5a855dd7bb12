// The text between a literal's quotes: escapes and the characters each kind allows.
#pragma once

#include <cstdint>

#include "token/lex_text.h"
#include "token/str_view.h"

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

// The first fault of a quoted body: a bad escape, a character the kind does not allow, or
// (for `Char` and `Byte`) not exactly one character. No fault when the body is well formed.
LexFault check_quoted_body(StringView src, LiteralBody body, QuotedKind kind);

// The first fault of a raw body: a bare CR, or what the kind does not allow.
LexFault check_raw_body(StringView src, LiteralBody body, RawKind kind);

}  // namespace quarn::lexing
