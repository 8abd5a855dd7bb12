// Paths: in types (`Vec<T>`, `Fn(A) -> B`), in expressions (`Vec::<T>::new`), qualified
// (`<T as Trait>::Name`), and the meta-item paths of attributes (`::serde::rename`).
#pragma once

#include <cstdint>

#include "base/vec.h"
#include "diag/error.h"
#include "syntax/cursor.h"
#include "token/token.h"

namespace quarn::syntax {

enum class PathStyle : uint8_t {
  Type,  // `Vec<T>`, `Iterator<Item = u8>`, `Fn(u8) -> u8`: arguments without `::`
  Expr,  // `Vec::<T>::new`: arguments only after `::`, as `<` alone is less-than
  Meta,  // `crate`, `::core::prelude::v1::test`, a lone `unsafe`: no arguments
};

struct PathSegment {
  TokenStream colons;  // the `::` before the segment (two puncts); empty for a first without
  TokenTree ident;     // an identifier, `crate`, `self`, `super`, `Self`, `$crate`, `unsafe`
  TokenStream args;    // `<T>`, `::<T>`, `(A) -> B` as read; empty without arguments

  bool has_args() const { return !args.empty(); }
};

struct Path {
  // Defined in path.cpp, with the code of the segments' vector.
  Path();
  Path(const Path& other);
  Path(Path&& other) noexcept;
  Path& operator=(const Path& other);
  Path& operator=(Path&& other) noexcept;
  ~Path();

  // `<T as Trait>`, `<[u8]>` before the segments of a qualified path; empty otherwise.
  TokenStream qself;
  Vec<PathSegment> segments;  // never empty

  bool has_leading_colon() const { return qself.empty() && !segments.front().colons.empty(); }
  // `name`: no leading `::`, one segment, no arguments.
  bool is_ident() const;
  // Re-emits the trees read, with their spans.
  void print(TokenStream& out) const;
};

// A path in `style`; a qualified path in Type and Expr style. Its segments are identifiers
// (raw too) or `crate`, `self`, `super`, `Self`; after a trailing `::`, "expected path segment
// after `::`". An invisible group where a segment starts holds a path of its own, whose
// segments continue this one.
Result<Path> read_path(Cursor& in, PathStyle style);

// As read_path, without building the path: the caller takes the trees with Cursor::since.
Result<void> skip_path(Cursor& in, PathStyle style);

// Whether a path in `style` starts here: a segment, `::`, or (Type, Expr) the `<` of a
// qualified path.
bool peek_path(const Cursor& in, PathStyle style);

// Generic arguments in `style`: `<'a, T, 3, {N}, Item = u8, Item: Clone>`, Type style also
// `(A, B) -> C`; Expr style starts at the `::` of the turbofish. Consumes nothing when none
// follow.
Result<void> skip_generic_args(Cursor& in, PathStyle style);

}  // namespace quarn::syntax
