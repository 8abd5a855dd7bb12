// Bounds: what `impl`, `dyn`, generic parameters and where-clauses demand of a type.
#pragma once

#include "syntax/cursor.h"
#include "token/error.h"

namespace quarn::syntax {

// One bound: `'a`, `Trait`, `?Sized`, `for<'a> Fn(&'a T)`, `(Trait)`, `use<'a, T>`. Where none
// starts, the error names every start it tried.
Result<void> skip_bound(Cursor& in);

// Bounds joined by `+`, a trailing `+` allowed. At least one unless `allow_empty` (`T:` alone
// in a where-clause).
Result<void> skip_bounds(Cursor& in, bool allow_empty);

// `'a + 'b`, a trailing `+` allowed; possibly none.
void eat_lifetime_bounds(Cursor& in);

}  // namespace quarn::syntax
