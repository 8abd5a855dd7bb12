// The template writer.
#include "token/quote.h"

#include <utility>

#include "base/check.h"
#include "token/internal_messages.h"

namespace quarn {
StringView malformed_template(StringView fault) { return fault; }

Quote& Quote::text(const TemplateView& words, std::initializer_list<TreeHole> holes) {
  if (!words.fault.empty()) {
    ctx_.fail(words.fault);
    return *this;
  }
  QUARN_ASSERT(holes.size() < 32);
  uint32_t filled = 0;  // bit i: holes[i] stands in the template
  const TokenTree* next_tree = words.trees;
  for (const TemplateStep* step = words.steps; step != words.steps + words.step_count; ++step) {
    switch (step->kind) {
      case TemplateStep::Trees: {
        TokenStream& out = trees_.written();
        const size_t first = out.size();
        out.append(next_tree, next_tree + step->count);
        next_tree += step->count;
        for (size_t i = first; i < out.size(); ++i) out[i].span = span_;
        break;
      }
      case TemplateStep::Open:
        open(step->delimiter);
        break;
      case TemplateStep::Close:
        close();
        break;
      case TemplateStep::Hole:
        if (!fill(step->name, holes, filled)) ctx_.fail(internal_msg::kHoleNotFilled);
        break;
    }
  }
  QUARN_ASSERT(filled == (uint32_t{1} << holes.size()) - 1);  // every hole given was used
  return *this;
}

// Writes the trees of the hole `name`; false when none of `holes` has that name.
bool Quote::fill(StringView name, std::initializer_list<TreeHole> holes, uint32_t& filled) {
  for (const TreeHole& hole : holes) {
    if (hole.name != name) continue;
    TokenStream& out = trees_.written();
    out.append(hole.first, hole.last);
    if (hole.lost) out.mark_lost();
    filled |= uint32_t{1} << (&hole - holes.begin());
    return true;
  }
  return false;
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
  if (trees_.close(ctx_) == nullptr) ctx_.out_of_memory();
  return *this;
}

TokenStream Quote::finish() {
  if (trees_.has_open()) ctx_.fail(internal_msg::kLeavesGroupOpen);
  ctx_.check(trees_);
  return trees_.finish();
}

}  // namespace quarn
