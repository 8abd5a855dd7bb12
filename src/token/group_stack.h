// Nested groups built front to back without recursion, as the lexer and the template writer
// build them.
#pragma once

#include <cstdint>

#include "token/check.h"
#include "token/inline.h"
#include "token/token.h"
#include "token/vec.h"

namespace quarn {

// Trees written in order, with groups opened and closed around them. An open group stands
// as its group tree (delimiter and spans, no contents yet) followed by what it holds so far;
// closing it turns those trees into its contents.
class GroupStack {
 public:
  // The trees written so far, where a writer appends to the innermost open group (or to the
  // top level).
  QUARN_INLINE TokenStream& written() { return trees_; }

  // Opens a group with the delimiter and spans of `group`.
  void open(const TokenTree& group);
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
  TokenTree* close(Context& ctx);

  // Whether an allocation failed, so that trees are missing.
  QUARN_INLINE bool lost() const { return trees_.lost() || open_.lost(); }

  // Everything written; a group still open stays as its group tree and what follows it.
  TokenStream finish();

 private:
  TokenStream trees_;
  Vec<uint32_t> open_;  // the positions of the open groups in trees_, innermost last
};

}  // namespace quarn
