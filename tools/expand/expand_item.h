// One entry attribute expanded as the compiler expands it, and the errors the expansion
// reports.
#pragma once

#include <optional>
#include <vector>

#include "diagnostic.h"
#include "entry_items.h"
#include "span_table.h"
#include "token/token.h"

namespace quarn::tool {

struct ItemExpansion {
  std::optional<TokenStream> tokens;  // absent when the macro panicked: the item stays
  // Every `::core::compile_error!{"…"}` at the top of the output, over the spans of its
  // path and its braces, or the panic, at the attribute.
  std::vector<Diagnostic> errors;
};

ItemExpansion expand_item(Context& ctx, const SpanTable& spans, EntryItem item);

}  // namespace quarn::tool
