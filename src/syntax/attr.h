// Attributes: outer `#[...]` and inner `#![...]`, with the meta item inside.
#pragma once

#include "base/optional.h"
#include "base/vec.h"
#include "diag/error.h"
#include "syntax/cursor.h"
#include "syntax/meta.h"
#include "token/token.h"

namespace quarn::syntax {

struct Attribute {
  TokenTree pound;
  Optional<TokenTree> bang;  // the `!` of an inner attribute
  TokenTree bracket;         // the group as read
  Meta meta;                 // read from the bracket's contents

  // `#`, the `!` of an inner attribute, the group: as read, with their spans.
  void print(TokenStream& out) const;
  // As an outer attribute: the `!` left out, the `#` alone.
  void print_outer(TokenStream& out) const;
};

// `#` followed by a bracket group; `#` `!` and a bracket group.
bool peek_outer_attribute(const Cursor& in);
bool peek_inner_attribute(const Cursor& in);

// Every attribute of the kind that follows, in order; none is an empty list. The brackets
// must hold exactly one meta item.
Result<Vec<Attribute>> read_outer_attributes(Cursor& in);
Result<Vec<Attribute>> read_inner_attributes(Cursor& in);

// The outer attributes in front of an expression, a field, a parameter or a generic
// parameter: read, so a malformed one is refused, then dropped, as the caller keeps at most
// their trees.
Result<void> skip_outer_attributes(Cursor& in);

}  // namespace quarn::syntax
