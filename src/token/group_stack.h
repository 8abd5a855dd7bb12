// Nested groups built front to back without recursion, as the lexer and the template writer
// build them.
#pragma once

#include <cstdint>

#include "token/check.h"
#include "token/token.h"
#include "token/vec.h"

namespace quarn {

// Trees written in order, with groups opened and closed around them. An open group stands
// as its group tree (delimiter and spans, no contents yet) followed by what it holds so far;
// closing it turns those trees into its contents.
class GroupStack {
 public:
  // Appends to the innermost open group, or to the top level.
  [[gnu::always_inline]] void push(const TokenTree& tree) { trees_.push_back(tree); }
  [[gnu::always_inline]] void append(const TokenStream& trees) { quarn::append(trees_, trees); }

  // Opens a group with the delimiter and spans of `group`.
  void open(const TokenTree& group);
  [[gnu::always_inline]] bool has_open() const { return !open_.empty(); }
  // The innermost open group as it was opened. Precondition: has_open().
  [[gnu::always_inline]] const TokenTree& innermost() const {
    QUARN_ASSERT(has_open());
    return trees_[open_.back()];
  }
  // Closes the innermost open group, its trees made its contents in `ctx`, and returns it
  // (the last tree written) for the caller to finish its spans. Precondition: has_open().
  TokenTree& close(Context& ctx);

  // Everything written. Precondition: !has_open().
  TokenStream finish();

 private:
  TokenStream trees_;
  Vec<uint32_t> open_;  // the positions of the open groups in trees_, innermost last
};

}  // namespace quarn
