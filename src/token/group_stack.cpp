// Opening and closing the groups of a GroupStack.
#include "token/group_stack.h"

#include <utility>

namespace quarn {

// Keeps the trees in one flat vector and remembers in a second where each open group's tree
// stands, so nesting needs no recursion. Closing cuts off what follows that position and puts one
// finished group in its place.
void GroupStack::open(const TokenTree& group) {
  open_.push_back(static_cast<uint32_t>(trees_.size()));
  trees_.push_back(group);
}

TokenTree* GroupStack::close(Context& ctx) {
  QUARN_ASSERT(has_open());
  const size_t at = open_.back();
  open_.pop_back();
  if (at >= trees_.size()) {  // the opening tree found no memory
    trees_.mark_lost();
    return nullptr;
  }
  // A copy, because the truncate below drops the original while its delimiter and spans are still
  // needed.
  const TokenTree opened = trees_[at];
  TokenStream inside(trees_.begin() + static_cast<ptrdiff_t>(at) + 1, trees_.end());
  trees_.truncate(at);
  trees_.push_back(ctx.make_group(opened.delimiter(), std::move(inside), opened.span));
  if (trees_.size() != at + 1) return nullptr;
  TokenTree& group = trees_.back();
  group.open = opened.open;
  return &group;
}

TokenStream GroupStack::finish() {
  if (open_.lost()) trees_.mark_lost();
  return std::move(trees_);
}

}  // namespace quarn
