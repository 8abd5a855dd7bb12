// Generic parameters and where-clauses, kept as the trees read.
#pragma once

#include "diag/error.h"
#include "syntax/cursor.h"
#include "token/token.h"

namespace quarn::syntax {

struct Generics {
  // `<'a: 'b, T: Clone = u8, const N: usize = 3>` as read; empty when there are none.
  TokenStream params;
  // `where T: Send, 'a: 'b` as read; empty when there is none.
  TokenStream where_clause;

  void print_params(TokenStream& out) const { append(out, params); }
  void print_where_clause(TokenStream& out) const { append(out, where_clause); }
};

// `<...>` when it follows: lifetimes with bounds, type parameters with bounds and defaults,
// const parameters with defaults, each with outer attributes. Consumes nothing otherwise.
Result<TokenStream> read_generic_params(Cursor& in);

// As read_generic_params, without keeping the trees (`for<'a>` uses it).
Result<void> skip_generic_params(Cursor& in);

// `where` and its predicates when it follows (`T: A + B`, `'a: 'b`, `for<'a> F: Fn(&'a u8)`,
// `Vec<T>: Debug`), a trailing comma allowed; it ends before the first tree that starts no
// predicate, such as the body. Consumes nothing when there is no `where`.
Result<TokenStream> read_where_clause(Cursor& in);

}  // namespace quarn::syntax
