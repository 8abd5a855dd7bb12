// The operators of expressions as the compiler's lexer glues them from joint puncts.
#pragma once

#include <cstdint>

#include "base/optional.h"
#include "base/str_view.h"
#include "syntax/cursor.h"

namespace quarn::syntax {

// Binding strength, weakest first.
enum class Prec : uint8_t {
  Assign,   // `a = b`, `a += b`: right to left
  Range,    // `a..b`, `a..=b`: no chaining
  Or,       // `a || b`
  And,      // `a && b`
  Compare,  // `a == b`, `a < b`: no chaining
  BitOr,    // `a | b`
  BitXor,   // `a ^ b`
  BitAnd,   // `a & b`
  Shift,    // `a << b`
  Sum,      // `a + b`
  Product,  // `a * b`
  Cast,     // `a as T`
};

// The level just above `prec`: where the right operand of a left-to-right operator starts.
// Precondition: prec != Prec::Cast.
constexpr Prec next_prec(Prec prec) { return static_cast<Prec>(static_cast<uint8_t>(prec) + 1); }

struct BinaryOp {
  Prec prec;
  uint8_t width;   // the trees it spans: one to three puncts, or the `as` keyword
  bool inclusive;  // `..=`: its end is required
};

// The punctuation at the cursor glued as the compiler glues it: "<<=", "..", "->", "::",
// or the lone character when no compound starts there; empty when no punct is next.
StringView peek_glued_punct(const Cursor& in);

// The binary operator at the cursor; none for any other tree or glued punctuation
// (`=>`, `->` and `...` are no operators).
Optional<BinaryOp> peek_binary_op(const Cursor& in);

// `..` or `..=` at the cursor.
bool peek_range_op(const Cursor& in);

}  // namespace quarn::syntax
