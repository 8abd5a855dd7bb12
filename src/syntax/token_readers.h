// The small readers every syntax family shares: punctuation, keywords, identifiers,
// lifetimes, the end of a scope.
#pragma once

#include "base/optional.h"
#include "base/str_view.h"
#include "diag/error.h"
#include "syntax/cursor.h"
#include "token/token.h"

namespace quarn::syntax {

// Rust's strict and reserved keywords (2018 edition on; `gen` only from 2024, so not here).
// A raw identifier is never one.
bool is_keyword(const TokenTree& tree);

// `crate`, `self`, `super`, `Self`: keywords that are path segments.
bool is_path_keyword(const TokenTree& tree);

// `tree`, or the one tree inside each invisible group around it (as a macro wraps `$x`): the
// innermost group that holds more or fewer than one stays, and so does the group at
// kMaxReadDepth, since readers peek through the wrapping at every level they read and
// deeper wrapping would make each peek cost its depth. A loop: nesting costs no stack.
const TokenTree& unwrap_invisible(Context& ctx, const TokenTree& tree);

// The next tree, looking through invisible groups that hold exactly one tree (as a macro
// wraps `$x`); null at the end of the scope.
const TokenTree* peek_unwrapped(const Cursor& in);

// Takes one tree, the invisible groups around it as well. Precondition: !in.at_end().
const TokenTree& take_unwrapped(Cursor& in);

// Whether `punct` follows: one to three characters (`:`, `::`, `->`, `...`), every one but
// the last joint to the next. A `:` that starts `::` is not a `:`.
bool peek_punct(const Cursor& in, StringView punct);

// Takes `punct` when it follows; the caller reaches the trees through Cursor::since.
bool eat_punct(Cursor& in, StringView punct);

// `punct`, or `message` at what stands there instead.
Result<void> expect_punct(Cursor& in, StringView punct, StringView message);

// `keyword` as a plain (not raw) identifier.
bool peek_keyword(const Cursor& in, StringView keyword);
Optional<TokenTree> eat_keyword(Cursor& in, StringView keyword);

// An identifier that is no keyword; raw ones (`r#type`) included.
bool peek_ident(const Cursor& in);

// An identifier, or "expected identifier" ("expected identifier, found keyword `fn`" at a
// keyword).
Result<TokenTree> read_ident(Cursor& in);
// The error read_ident gives where no identifier is.
Error expected_ident_error(const Cursor& in);

// A literal token, or `true` or `false`, invisible groups around it looked through.
bool peek_literal(const Cursor& in);

// `'a`, `'static`, `'_`: a `'` joint to an identifier.
bool peek_lifetime(const Cursor& in);
bool eat_lifetime(Cursor& in);

// `-` and a literal after it, as `-1` is two trees.
QUARN_INLINE bool peek_negative_literal(const Cursor& in) {
  const TokenTree* literal = in.peek_ahead(1);
  return literal != nullptr && literal->is_literal() && in.peek().is_punct('-');
}

// `<` and `>` of generics: a punct each, whatever its spacing, so `>>` closes two.
QUARN_INLINE bool peek_open_angle(const Cursor& in) {
  return !in.at_end() && in.peek().is_punct('<');
}
QUARN_INLINE bool peek_close_angle(const Cursor& in) {
  return !in.at_end() && in.peek().is_punct('>');
}

// `<` items `>`: what `skip_item` reads, separated by commas, a trailing one allowed; a tree
// that is neither `,` nor `>` after an item is "expected `>`". Precondition: the `<` is next.
using SkipItem = Result<void> (*)(Cursor& in);
Result<void> skip_angle_list(Cursor& in, SkipItem skip_item);

// The next tree is a group with `delimiter`, invisible groups around it looked through.
bool peek_delimited(const Cursor& in, Delimiter delimiter);

// The whole scope was read: "unexpected token" at the first tree left. Invisible groups that
// hold nothing are passed over; for one that holds trees, the first of them is reported.
Result<void> expect_end(const Cursor& in);

// Appends `tree` when it is there.
void print_optional(TokenStream& out, const Optional<TokenTree>& tree);

}  // namespace quarn::syntax
