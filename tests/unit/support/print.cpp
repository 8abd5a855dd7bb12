// Printing token trees as text, with an explicit stack.
#include "support/print.h"

#include <vector>

#include "lex/escape.h"

namespace quarn {
namespace {

void print_literal(std::string& out, const TokenTree& literal) {
  switch (literal.literal_form()) {
    case LiteralForm::String: {
      String quoted;
      append_quoted(quoted, literal.text, QuoteStyle::String);
      out += quoted;
      return;
    }
    case LiteralForm::Usize:
      out += literal.text;
      out += "usize";
      return;
    case LiteralForm::Host:
    case LiteralForm::Source:
      out += literal.text;
      return;
  }
}

void print_leaf(std::string& out, const TokenTree& tree) {
  if (tree.is_literal()) return print_literal(out, tree);
  if (tree.raw()) out += "r#";
  out += tree.text;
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
      out.pop_back();  // the contents print their own separating space
    }
    stack.push_back(
        Frame{&ctx.contents(tree), 0, closing_char(tree.delimiter())});  // `frame` dies here
  }
  return out;
}

}  // namespace quarn
