// Visibilities: inherited, `pub`, `pub(crate)`, `pub(self)`, `pub(super)`, `pub(in path)`.
#pragma once

#include <cstdint>
#include <utility>

#include "syntax/cursor.h"
#include "syntax/path.h"
#include "token/error.h"
#include "token/optional.h"
#include "token/token.h"

namespace quarn::syntax {

enum class VisKind : uint8_t {
  Inherited,   // nothing written
  Public,      // `pub`
  Restricted,  // `pub(crate)`, `pub(self)`, `pub(super)`, `pub(in a::b)`
};

class Visibility {
 public:
  static Visibility inherited() { return Visibility(VisKind::Inherited, {}); }
  static Visibility plain(TokenStream tokens) {
    return Visibility(VisKind::Public, std::move(tokens));
  }
  static Visibility restricted(TokenStream tokens, Path path) {
    Visibility vis(VisKind::Restricted, std::move(tokens));
    vis.restriction_.emplace(std::move(path));
    return vis;
  }

  VisKind kind() const { return kind_; }
  // Restricted: `crate`, `self` or `super` as a one-segment path, or the path after `in`.
  const Optional<Path>& restriction() const { return restriction_; }
  // `pub` and its group as read; empty when inherited.
  const TokenStream& tokens() const { return tokens_; }
  void print(TokenStream& out) const { append(out, tokens_); }

 private:
  Visibility(VisKind kind, TokenStream tokens) : kind_(kind), tokens_(std::move(tokens)) {}

  VisKind kind_;
  TokenStream tokens_;
  Optional<Path> restriction_;
};

// A visibility; anything else is the inherited one and consumes nothing. In
// `struct S(pub (A, B));` the parentheses are a type: only `(crate)`, `(self)`, `(super)` and
// `(in ...)` restrict. An invisible group (`$vis`) holding a whole visibility, or nothing, is
// read as one.
Result<Visibility> read_visibility(Cursor& in);

}  // namespace quarn::syntax
