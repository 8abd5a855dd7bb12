// Indexing the source's groups and comparing an expansion's group with one.
#include "source_groups.h"

#include <string_view>
#include <utility>

namespace quarn::tool {
namespace {

bool same_tree(const TokenTree& a, const TokenTree& b) {
  if (a.kind != b.kind || a.span != b.span || a.text != b.text) return false;
  // A group made again gets its whole span at both delimiters, as the host's set_span does.
  if (a.is_group()) return a.delimiter() == b.delimiter();
  if (a.is_ident()) return a.raw() == b.raw();
  return a.is_punct() || a.literal_form() == b.literal_form();
}

}  // namespace

SourceGroups::SourceGroups(Context& ctx, const TokenStream& file, size_t span_count)
    : by_span_(span_count, nullptr) {
  std::vector<const TokenStream*> pending{&file};
  while (!pending.empty()) {
    const TokenStream& trees = *pending.back();
    pending.pop_back();
    for (const TokenTree& tree : trees) {
      if (!tree.is_group()) continue;
      // A doc comment's brackets carry the comment's span at both ends: no source group.
      if (tree.open != tree.close && tree.span < by_span_.size()) by_span_[tree.span] = &tree;
      pending.push_back(&ctx.contents(tree));
    }
  }
}

std::optional<VerbatimGroup> SourceGroups::find(Context& ctx, const TokenTree& group,
                                                const SpanTable& spans) const {
  if (group.span == kCallSite || group.span >= by_span_.size()) return std::nullopt;
  const TokenTree* source = by_span_[group.span];
  if (source == nullptr || !same_tree(*source, group)) return std::nullopt;
  VerbatimGroup found{spans.range(source->span, {}), {}};
  std::vector<std::pair<const TokenStream*, const TokenStream*>> pending{
      {&ctx.contents(group), &ctx.contents(*source)}};
  while (!pending.empty()) {
    const auto [mine, theirs] = pending.back();
    pending.pop_back();
    if (mine->size() != theirs->size()) return std::nullopt;
    for (size_t index = 0; index < mine->size(); ++index) {
      const TokenTree& tree = (*theirs)[index];
      if (!same_tree((*mine)[index], tree)) return std::nullopt;
      if (tree.is_group()) pending.emplace_back(&ctx.contents((*mine)[index]), &ctx.contents(tree));
      if (tree.is_literal() && tree.text.find('\n') != std::string_view::npos) {
        found.multiline_literals.push_back(spans.range(tree.span, {}));
      }
    }
  }
  return found;
}

}  // namespace quarn::tool
