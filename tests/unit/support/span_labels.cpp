// Writing trees out with their span labels.
#include "support/span_labels.h"

#include <string_view>
#include <utility>
#include <vector>

namespace quarn {
namespace {

// Spells an expansion's trees as words, each followed by a label when its span does not match its
// own text. An explicit stack walks the groups in pre-order, and a group's closing word is written
// when its level runs out. The source text behind a span comes from the fixture, so the trees must
// carry span ids that it made.
constexpr std::string_view kOpen[] = {"(", "{", "[", "«"};
constexpr std::string_view kClose[] = {")", "}", "]", "»"};

std::string token_text(const TokenTree& tree) {
  // Both tables are indexed by the delimiter's numeric value, so their order must follow the enum.
  if (tree.is_group()) return std::string(kOpen[static_cast<size_t>(tree.delimiter())]);
  if (tree.is_literal()) {
    switch (tree.literal_form()) {
      case LiteralForm::String:
        return "\"" + std::string(tree.text) + "\"";
      case LiteralForm::Usize:
        return std::string(tree.text) + "usize";
      case LiteralForm::Host:
      case LiteralForm::Source:
        break;
    }
  }
  return (tree.raw() ? "r#" : "") + std::string(tree.text);
}

std::string label(const Fixture& fx, const TokenTree& tree, std::string_view text) {
  if (tree.span == kCallSite) return "@^";
  const std::string_view under = fx.text_of(tree.span);
  // Setting a group's span makes its opening span equal to it, which marks it as changed. Other
  // tokens are compared by text: `b` carrying the span of `a` becomes `b@a`, but one `x` with the
  // span of another `x` shows no label.
  const bool own = tree.is_group() ? tree.open != tree.span : under == text;
  return own ? "" : "@" + std::string(under);
}

}  // namespace

std::string span_labels(Fixture& fx, const TokenStream& trees) {
  std::string out;
  auto write = [&out](std::string_view word) {
    if (!out.empty()) out += ' ';
    out += word;
  };
  struct Level {
    const TokenStream* trees;
    size_t next;
    std::string_view close;
  };
  std::vector<Level> stack{{&trees, 0, ""}};
  while (!stack.empty()) {
    Level& level = stack.back();
    if (level.next == level.trees->size()) {
      if (!level.close.empty()) write(level.close);
      stack.pop_back();
      continue;
    }
    const TokenTree& tree = (*level.trees)[level.next++];
    const std::string text = token_text(tree);
    write(text + label(fx, tree, text));
    if (tree.is_group())
      stack.push_back({&fx.ctx().contents(tree), 0, kClose[static_cast<size_t>(tree.delimiter())]});
  }
  return out;
}

}  // namespace quarn
