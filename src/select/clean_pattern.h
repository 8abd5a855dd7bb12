// Strips binding modes out of a pattern, for `select!` to test an output without moving it.
#pragma once

#include "syntax/pat.h"
#include "token/expansion.h"
#include "token/token.h"

namespace quarn::select {

// Removes `ref` and `mut` before bound names and the `mut` of `&mut`, through every
// sub-pattern but the inside of a parenthesised pattern, which keeps its binding modes.
void clean_pattern(syntax::Pat& pat);

// The input read as one pattern (no top-level `|`, nothing after it), cleaned; input that
// does not read so comes back unchanged.
Expansion clean_pattern_macro(Context& ctx, const TokenStream& input);

}  // namespace quarn::select
