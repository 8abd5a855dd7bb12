// Nested groups built front to back without recursion, as the lexer and the template writer
// build them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "base/check.h"
#include "base/inline.h"
#include "base/vec.h"
#include "token/token.h"

namespace quarn {

// Trees written in order, with groups opened and closed around them. An open group stands
// as its group tree (delimiter and spans, no contents yet) followed by what it holds so far;
// closing it turns those trees into its contents. Its members are always inlined: every
// expansion writes its templates through one.
class GroupStack {
 public:
  QUARN_INLINE GroupStack() {}
  QUARN_INLINE ~GroupStack() {}

  // The trees written so far, where a writer appends to the innermost open group (or to the
  // top level).
  QUARN_INLINE TokenStream& written() { return trees_; }

  // Opens a group with the delimiter and spans of `group`.
  QUARN_INLINE void open(const TokenTree& group) {
    open_.push_back(static_cast<uint32_t>(trees_.size()));
    trees_.push_back(group);
  }
  QUARN_INLINE bool has_open() const { return !open_.empty(); }
  // The innermost open group as it was opened. Preconditions: has_open(), !lost().
  QUARN_INLINE const TokenTree& innermost() const {
    QUARN_ASSERT(has_open());
    return trees_[open_.back()];
  }

  // Closes the innermost open group, its trees made its contents in `ctx` with the group's
  // delimiter and its whole and opening spans, and returns it (the last tree written) for
  // the caller to finish; null when memory ran out, and then the stack is lost.
  // Precondition: has_open().
  QUARN_INLINE TokenTree* close(Context& ctx) {
    QUARN_ASSERT(has_open());
    const size_t at = open_.back();
    open_.pop_back();
    if (at >= trees_.size()) {  // the opening tree found no memory
      trees_.mark_lost();
      return nullptr;
    }
    const TokenTree opened = trees_[at];
    TokenStream inside(trees_.begin() + static_cast<ptrdiff_t>(at) + 1, trees_.end());
    trees_.truncate(at);
    trees_.push_back(ctx.make_group(opened.delimiter(), std::move(inside), opened.span));
    if (trees_.size() != at + 1) return nullptr;
    TokenTree& group = trees_.back();
    group.open = opened.open;
    return &group;
  }

  // Whether an allocation failed, so that trees are missing.
  QUARN_INLINE bool lost() const { return trees_.lost() || open_.lost(); }

  // Everything written; a group still open stays as its group tree and what follows it.
  QUARN_INLINE TokenStream finish() {
    if (open_.lost()) trees_.mark_lost();
    return std::move(trees_);
  }

 private:
  TokenStream trees_;
  Vec<uint32_t> open_;  // the positions of the open groups in trees_, innermost last
};

}  // namespace quarn
