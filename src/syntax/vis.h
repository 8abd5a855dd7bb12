// Visibilities: inherited, `pub`, `pub(crate)`, `pub(self)`, `pub(super)`, `pub(in path)`.
#pragma once

#include <cstdint>
#include <utility>

#include "base/optional.h"
#include "diag/error.h"
#include "syntax/cursor.h"
#include "syntax/path.h"
#include "token/token.h"

namespace quarn::syntax {

// A visibility as the trees it was read from: `pub` and its restriction; none when inherited.
class Visibility {
 public:
  static Visibility inherited() { return Visibility(TokenStream{}); }
  static Visibility written(TokenStream tokens) { return Visibility(std::move(tokens)); }

  const TokenStream& tokens() const { return tokens_; }
  void print(TokenStream& out) const { append(out, tokens_); }

 private:
  explicit Visibility(TokenStream tokens) : tokens_(std::move(tokens)) {}

  TokenStream tokens_;
};

// A visibility; anything else is the inherited one and consumes nothing. In
// `struct S(pub (A, B));` the parentheses are a type: only `(crate)`, `(self)`, `(super)` and
// `(in ...)` restrict. An invisible group (`$vis`) holding a whole visibility, or nothing, is
// read as one.
Result<Visibility> read_visibility(Cursor& in);

}  // namespace quarn::syntax
