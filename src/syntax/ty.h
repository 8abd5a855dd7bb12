// Types: the whole type grammar, kept as the trees read.
#pragma once

#include <cstdint>
#include <utility>

#include "diag/error.h"
#include "syntax/cursor.h"
#include "token/token.h"

namespace quarn::syntax {

// A type as the trees it was read from.
class Type {
 public:
  explicit Type(TokenStream tokens) : tokens_(std::move(tokens)) {}

  // The trees read, with their spans; an invisible group stays whole.
  const TokenStream& tokens() const { return tokens_; }
  void print(TokenStream& out) const { append(out, tokens_); }

 private:
  TokenStream tokens_;
};

// Whether a type may go on with `+ Bound`: not after `&`, `*const` or `as`, where
// `&A + B` is ambiguous.
enum class TypeBounds : uint8_t { Allow, Deny };

// A type, stopping before the first tree that cannot continue it. Nothing that can start a
// type is "expected a type" there; nesting past the depth limit is an error.
Result<Type> read_type(Cursor& in, TypeBounds bounds = TypeBounds::Allow);

// Whether a type can start here.
bool peek_type(const Cursor& in);

// As read_type, without keeping the trees: the caller takes them with Cursor::since.
Result<void> skip_type(Cursor& in, TypeBounds bounds = TypeBounds::Allow);

// What may follow a path in a type: `!(...)` making it a macro, `+ Bound` (when allowed) a
// bare trait object; else it stays a path.
Result<void> skip_type_after_path(Cursor& in, TypeBounds bounds);

}  // namespace quarn::syntax
