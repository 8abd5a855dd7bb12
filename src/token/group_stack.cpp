// Opening and closing the groups of a GroupStack.
#include "token/group_stack.h"

#include <utility>

namespace quarn {

void GroupStack::open(const TokenTree& group) {
  open_.push_back(static_cast<uint32_t>(trees_.size()));
  trees_.push_back(group);
}

TokenTree& GroupStack::close(Context& ctx) {
  const TokenTree opened = innermost();
  const auto at = static_cast<ptrdiff_t>(open_.back());
  open_.pop_back();
  TokenStream inside(trees_.begin() + at + 1, trees_.end());
  trees_.truncate(static_cast<size_t>(at));
  TokenTree group = ctx.make_group(opened.delimiter(), std::move(inside), opened.span);
  group.open = opened.open;
  group.close = opened.close;
  trees_.push_back(group);
  return trees_.back();
}

TokenStream GroupStack::finish() {
  QUARN_ASSERT(!has_open());
  return std::move(trees_);
}

}  // namespace quarn
