// Token tests of the expression reader: keywords, attributes, labels, delimiters.
#pragma once

#include <cstddef>
#include <string_view>

#include "syntax/cursor.h"
#include "syntax/expr_operator.h"
#include "token/token.h"

namespace quarn::syntax {

// Strict and reserved keywords of the 2021 edition and later: never a plain identifier.
bool is_strict_or_reserved_keyword(const TokenTree& tree);

// The keywords that can start an expression: `if`, `match`, `return`, `self`, `true`, ...
bool is_expression_keyword(const TokenTree& tree);

inline void bump_trees(Cursor& in, size_t count) {
  for (size_t i = 0; i < count; ++i) in.bump();
}

inline bool at_keyword(const Cursor& in, std::string_view keyword) {
  return !in.at_end() && in.peek().is_ident(keyword);
}

inline bool at_group(const Cursor& in, Delimiter delimiter) {
  return !in.at_end() && in.peek().is_group(delimiter);
}

inline bool at_glued(const Cursor& in, std::string_view glued) {
  return peek_glued_punct(in) == glued;
}

// `#[...]`: an outer attribute, two trees.
inline bool at_outer_attribute(const Cursor& in) {
  const TokenTree* bracket = in.peek_ahead(1);
  return !in.at_end() && in.peek().is_punct('#') && bracket != nullptr &&
         bracket->is_group(Delimiter::Bracket);
}

// `'a`: a lifetime or label, two trees (the quote is joint with the name).
inline bool at_label(const Cursor& in) {
  const TokenTree* name = in.peek_ahead(1);
  return !in.at_end() && in.peek().is_punct('\'') && name != nullptr && name->is_ident();
}

// After `&raw`: `const` or `mut`, which make it a raw borrow rather than `&raw` of a
// variable named `raw`.
inline bool at_raw_marker(const Cursor& in) {
  const TokenTree* marker = in.peek_ahead(1);
  return marker != nullptr && (marker->is_ident("const") || marker->is_ident("mut"));
}

}  // namespace quarn::syntax
