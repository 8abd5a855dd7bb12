// The source's groups found again by span: a group that leaves an expansion as it came in
// is printed as the user wrote it, comments and line breaks included.
#pragma once

#include <optional>
#include <vector>

#include "span_table.h"
#include "token/token.h"

namespace quarn::tool {

struct VerbatimGroup {
  ByteRange range;
  std::vector<ByteRange> multiline_literals;  // lines that start inside keep their blanks
};

class SourceGroups {
 public:
  // `file` and the contexts' trees must outlive this.
  SourceGroups(Context& ctx, const TokenStream& file, size_t span_count);

  // The source of `group` when it holds tree for tree what the source group with its spans
  // held (punctuation spacing aside: the core re-makes a statement's `;`).
  std::optional<VerbatimGroup> find(Context& ctx, const TokenTree& group,
                                    const SpanTable& spans) const;

 private:
  std::vector<const TokenTree*> by_span_;  // delimited groups; doc comments are not groups
};

}  // namespace quarn::tool
