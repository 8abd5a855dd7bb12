// Printing token trees as text, with an explicit stack.
#include "support/print.h"

#include <vector>

#include "lex/leaf_text.h"

namespace quarn {
namespace {

void print_leaf(std::string& out, const TokenTree& tree) {
  String text;
  append_leaf_text(text, tree);
  out += text;
}

}  // namespace

std::string print_tokens(Context& ctx, const TokenStream& trees) {
  struct Frame {
    const TokenStream* trees;
    size_t next;
    char close;  // '\0' for the input itself and invisible groups
  };
  std::string out;
  std::vector<Frame> stack{{&trees, 0, '\0'}};
  bool space_before = false;
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == frame.trees->size()) {
      if (frame.close != '\0') {
        out += frame.close;
        space_before = true;
      }
      stack.pop_back();
      continue;
    }
    // The index advances before a group is pushed, so the parent resumes at the next tree.
    const TokenTree& tree = (*frame.trees)[frame.next++];
    if (space_before) out += ' ';
    if (!tree.is_group()) {
      print_leaf(out, tree);
      space_before = !(tree.is_punct() && tree.spacing() == Spacing::Joint);
      continue;
    }
    const char open = opening_char(tree.delimiter());
    if (open != '\0') {
      out += open;
      space_before = false;
    } else if (space_before) {
      // The flag stays set, so the space moves to whatever prints next, even past an empty
      // invisible group: `a`, an empty group and `b` give `a b`.
      out.pop_back();  // the contents print their own separating space
    }
    stack.push_back(
        Frame{&ctx.contents(tree), 0, closing_char(tree.delimiter())});  // `frame` dies here
  }
  return out;
}

}  // namespace quarn
