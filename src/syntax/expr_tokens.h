// Token tests of the expression reader: expression keywords, glued punctuation, delimiters,
// attributes.
#pragma once

#include <cstddef>

#include "base/str_view.h"
#include "diag/error.h"
#include "syntax/cursor.h"
#include "syntax/expr_operator.h"
#include "token/token.h"

namespace quarn::syntax {

// The keywords that can start an expression: `if`, `match`, `return`, `self`, `true`, ...
bool is_expression_keyword(const TokenTree& tree);

// A group with `delimiter` itself, not looked for inside an invisible group: there, the
// invisible group is a whole expression.
inline bool at_group(const Cursor& in, Delimiter delimiter) {
  return !in.at_end() && in.peek().is_group(delimiter);
}

inline bool at_glued(const Cursor& in, StringView glued) { return peek_glued_punct(in) == glued; }

// After `&raw`: `const` or `mut`, which make it a raw borrow rather than `&raw` of a
// variable named `raw`.
inline bool at_raw_marker(const Cursor& in) {
  const TokenTree* marker = in.peek_ahead(1);
  return marker != nullptr && (marker->is_ident("const") || marker->is_ident("mut"));
}

}  // namespace quarn::syntax
