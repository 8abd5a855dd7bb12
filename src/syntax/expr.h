// Expressions: read far enough to know where one ends, whether it is a lone literal, and
// which token first cannot be part of it. Block bodies are skipped, never read.
#pragma once

#include <cstdint>
#include <utility>

#include "base/optional.h"
#include "diag/error.h"
#include "syntax/cursor.h"
#include "token/token.h"

namespace quarn::syntax {

enum class ExprContext : uint8_t {
  Normal,          // `f(a, b)`, `S { a: 1 }`
  Condition,       // `if x {}`, `while let Some(v) = it.next() {}`: `x {}` is no struct literal
  AttributeValue,  // `name = value` in an attribute: `#[a] value` is refused
};

class Expr {
 public:
  Expr(TokenStream tokens, Optional<TokenTree> literal)
      : tokens_(std::move(tokens)), literal_(literal) {}

  // The trees read, in order, with their spans; an invisible group stays whole.
  const TokenStream& tokens() const { return tokens_; }

  // The literal when the expression is exactly one literal token or `true`/`false` (an
  // identifier then), looked for through invisible groups; else null.
  const TokenTree* literal() const { return literal_ ? &*literal_ : nullptr; }

  void print(TokenStream& out) const { append(out, tokens_); }

 private:
  TokenStream tokens_;
  Optional<TokenTree> literal_;
};

// Reads one expression and stops before the first tree that cannot continue it: a `,`, a
// `;`, the end of the scope, or anything else (the caller judges what follows). An
// expression that cannot start at the cursor is "expected an expression" there; one nested
// past the reader's depth limit is an error, never a deeper stack.
Result<Expr> read_expr(Cursor& in, ExprContext context = ExprContext::Normal);

}  // namespace quarn::syntax
