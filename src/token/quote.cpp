// The template writer.
#include "token/quote.h"

#include <utility>

#include "token/internal_messages.h"

namespace quarn {
StringView malformed_template(StringView fault) { return fault; }

Quote& Quote::text(const Template& words) {
  if (!words.fault().empty()) ctx_.fail(words.fault());
  TokenStream& out = trees_.written();
  const size_t first = out.size();
  out.append(words.begin(), words.end());
  for (size_t i = first; i < out.size(); ++i) out[i].span = span_;
  return *this;
}

Quote& Quote::tree(const TokenTree& tree) {
  trees_.written().push_back(tree);
  return *this;
}

Quote& Quote::stream(const TokenStream& trees) {
  trees_.written().append(trees);
  return *this;
}

Quote& Quote::open(Delimiter delimiter) {
  TokenTree group;
  group.kind = TokenKind::Group;
  group.set_delimiter(delimiter);
  group.set_span(span_);
  trees_.open(group);
  return *this;
}

Quote& Quote::close() {
  if (!trees_.has_open()) {
    ctx_.fail(internal_msg::kClosesUnopenedGroup);
    return *this;
  }
  trees_.close(ctx_);  // null out of memory, which the Context's heap has seen
  return *this;
}

TokenStream Quote::finish() {
  if (trees_.has_open()) ctx_.fail(internal_msg::kLeavesGroupOpen);
  return trees_.finish();
}

}  // namespace quarn
