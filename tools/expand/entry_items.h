// Finds the items that carry an entry attribute and cuts out what the compiler hands the
// macro: the attribute's arguments, and the item without that attribute.
#pragma once

#include <vector>

#include "macros.h"
#include "token/token.h"

namespace quarn::tool {

struct EntryItem {
  Macro which;
  Span attribute_start;  // the attribute's `#`: with its end, the call site
  Span attribute_end;    // its bracket group
  Span item_start;       // the item's first tree: its first outer attribute
  Span item_end;         // its last tree: the body, or the `;` of an item without one
  TokenStream args;      // inside the attribute's delimiters; empty without them
  // From the first outer attribute to `item_end`, less the entry attribute: the other
  // attributes (doc comments among them) keep their order around the gap.
  TokenStream item;
};

// The items in source order. An entry attribute is `#[quarn::NAME…]`, `#[quarn_macros::NAME…]`
// (a leading `::` allowed) or a name imported from those crates in scope; NAME is `main`,
// `main_rt`, `test` or `test_rt`. The search looks into modules and blocks, but neither into
// the items it finds (their expansion holds them) nor into macro invocations. A module body
// starts with no imports unless it holds `use super::*;`; a block sees its enclosing ones.
std::vector<EntryItem> find_entry_items(Context& ctx, const TokenStream& file);

}  // namespace quarn::tool
