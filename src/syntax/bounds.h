// Bounds: what `impl`, `dyn`, generic parameters and where-clauses demand of a type.
#pragma once

#include <cstdint>

#include "diag/error.h"
#include "syntax/cursor.h"

namespace quarn::syntax {

// One bound: `'a`, `Trait`, `?Sized`, `for<'a> Fn(&'a T)`, `(Trait)`, `use<'a, T>`. Where none
// starts, the error names every start it tried.
Result<void> skip_bound(Cursor& in);

// How many bounds a list of them may hold.
enum class BoundCount : uint8_t {
  AtLeastOne,  // `impl A + B`, `Item: Clone`
  MaybeNone,   // `T:` alone in a where-clause or a generic parameter, `dyn A +` after a `+`
};

// Bounds joined by `+`, a trailing `+` allowed.
Result<void> skip_bounds(Cursor& in, BoundCount count);

// `'a + 'b`, a trailing `+` allowed; possibly none.
void eat_lifetime_bounds(Cursor& in);

}  // namespace quarn::syntax
