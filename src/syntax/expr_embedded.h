// The paths, types and patterns inside expressions, read only to be passed over.
#pragma once

#include "syntax/cursor.h"
#include "token/error.h"

namespace quarn::syntax {

// An identifier, `self`, `Self`, `super`, `crate`, `::` or the `<` of a qualified path.
bool peek_path_start(const Cursor& in);

// `a::b::<T>::c`, `::a`, `<T as Tr>::f`.
Result<void> skip_expr_path(Cursor& in);

// `::<T, U>` after a method name.
Result<void> skip_turbofish(Cursor& in);

// The type after `as`: no bounds, so `x as u8 + 1` stops before `+`.
Result<void> skip_cast_type(Cursor& in);

// The type of a closure parameter, before `,` or `|`.
Result<void> skip_param_type(Cursor& in);

// The type after a closure's `->`, before its block.
Result<void> skip_return_type(Cursor& in);

// A closure parameter's pattern: no alternatives, so `|a| ..` ends at the bar.
Result<void> skip_param_pattern(Cursor& in);

// The pattern of `let` and `for`, alternatives included.
Result<void> skip_pattern(Cursor& in);

}  // namespace quarn::syntax
