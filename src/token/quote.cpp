// The template writer.
#include "token/quote.h"

#include <utility>

#include "base/check.h"
#include "token/internal_messages.h"

namespace quarn {
// Writes trees to trees_ in call order, with open() and close() nesting whatever is written
// between them. Mistakes are recorded in ctx_ instead of being returned, so a chain of calls runs
// on to finish().
StringView malformed_template(StringView fault) { return fault; }

Quote& Quote::text(const TemplateView& words, std::initializer_list<TreeHole> holes) {
  if (!words.fault.empty()) {
    ctx_.fail(words.fault);
    return *this;
  }
  if (holes.size() != words.hole_count) {
    ctx_.fail(internal_msg::kHolesNotFilled);
    return *this;
  }
  // Plain pointers and no calls but the writer's own: every expansion runs this loop, in
  // the unoptimized builds users make.
  const TreeHole* const filling = holes.begin();
  TokenStream& out = trees_.written();  // the same stream whatever groups are open
  const TokenTree* next_tree = words.trees;
  const TemplateStep* const end = words.steps + words.step_count;
  for (const TemplateStep* step = words.steps; step != end; ++step) {
    if (step->kind == TemplateStep::Trees) {
      const size_t first = out.size();
      out.append(next_tree, next_tree + step->count);
      next_tree += step->count;
      for (TokenTree* tree = out.data() + first; tree != out.end(); ++tree) tree->span = span_;
    } else if (step->kind == TemplateStep::Hole) {
      const TreeHole& hole = filling[step->count];
      QUARN_ASSERT(StringView(hole.name) == step->name);  // given in the template's order
      out.append(hole.first, hole.last);
      if (hole.lost) out.mark_lost();
    } else if (step->kind == TemplateStep::Open) {
      open(step->delimiter);
    } else {
      close();
    }
  }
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
