// Literal values, as the option readers need them: kind, value with escapes resolved, suffix.
#pragma once

#include <cstdint>

#include "base/str.h"
#include "token/token.h"

namespace quarn::syntax {

enum class LitKind : uint8_t {
  Str,      // "text", r#"text"#
  ByteStr,  // b"text", br"text"
  CStr,     // c"text", cr"text"
  Byte,     // b'a'
  Char,     // 'a'
  Int,      // 42, 0x2A_u8
  Float,    // 1.5, 1e3, 2f64
  Bool,     // true, false: identifiers
  Unknown,  // a literal token of no form above, kept as written
};

class Lit {
 public:
  // What `token` holds: a literal token, or the identifier `true` or `false`. Anything else,
  // and a literal that does not read as its kind (a bad escape), is Unknown; reading never
  // fails.
  static Lit of(const TokenTree& token);

  LitKind kind() const { return kind_; }
  const TokenTree& token() const { return token_; }

  // Str, ByteStr, CStr, Char, Byte: the contents with escapes resolved (a raw literal's as
  // written; bytes as they are, so a byte string may hold any byte). Int: the value in plain
  // decimal digits, of any size (`0x1_0u8` gives "16"). Float: as written without `_` and
  // suffix. Bool and Unknown: empty.
  const String& value() const { return value_; }
  // Whether memory ran out while the value was worked out.
  bool lost() const { return value_.lost(); }

  // The suffix after the literal (`u8` of `4u8`, `x` of `"a"x`), empty when there is none.
  StringView suffix() const { return suffix_; }

  // Bool: whether it is `true`.
  bool bool_value() const { return kind_ == LitKind::Bool && token_.text == "true"; }

 private:
  Lit(LitKind kind, const TokenTree& token) : kind_(kind), token_(token) {}

  // From the literal's source text; the kind stays Unknown when it is of no known form.
  void read_source(StringView text);
  void read_raw(LitKind kind, StringView text, size_t at);
  void read_quoted(LitKind kind, StringView text, size_t at);

  LitKind kind_;
  TokenTree token_;
  String value_;
  StringView suffix_;
};

}  // namespace quarn::syntax
