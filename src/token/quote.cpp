// The template writer.
#include "token/quote.h"

#include <utility>

namespace quarn {

StringView malformed_template(StringView fault) { return fault; }

Quote& Quote::text(const Template& words) {
  if (!words.fault().empty()) ctx_.fail(words.fault());
  const size_t first = trees_.size();
  trees_.append(words.begin(), words.end());
  for (size_t i = first; i < trees_.size(); ++i) trees_[i].span = span_;
  return *this;
}

Quote& Quote::tree(const TokenTree& tree) {
  trees_.push_back(tree);
  return *this;
}

Quote& Quote::stream(const TokenStream& trees) {
  append(trees_, trees);
  return *this;
}

Quote& Quote::open(Delimiter delimiter) {
  open_.push_back(static_cast<uint32_t>(trees_.size()));
  TokenTree group;
  group.kind = TokenKind::Group;
  group.flag = static_cast<uint8_t>(delimiter);
  group.set_span(span_);
  trees_.push_back(group);
  return *this;
}

Quote& Quote::close() {
  if (open_.empty()) {
    ctx_.fail("a template closes a group it never opened");
    return *this;
  }
  const auto at = static_cast<ptrdiff_t>(open_.back());
  open_.pop_back();
  if (static_cast<size_t>(at) >= trees_.size()) {  // the opening tree found no memory
    ctx_.out_of_memory();
    return *this;
  }
  const TokenTree opened = trees_[static_cast<size_t>(at)];
  TokenStream inside(trees_.begin() + at + 1, trees_.end());
  trees_.truncate(static_cast<size_t>(at));
  trees_.push_back(ctx_.make_group(opened.delimiter(), std::move(inside), opened.span));
  return *this;
}

TokenStream Quote::finish() {
  if (!open_.empty()) ctx_.fail("a template leaves a group open");
  ctx_.check(open_);
  ctx_.check(trees_);
  return std::move(trees_);
}

}  // namespace quarn
