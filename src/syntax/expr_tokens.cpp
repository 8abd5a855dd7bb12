// The expression keywords and the attributes in front of expressions.
#include "syntax/expr_tokens.h"

namespace quarn::syntax {

bool is_expression_keyword(const TokenTree& tree) {
  static constexpr StringView kExpressionKeywords[] = {
      "async", "break", "const",  "continue", "crate", "false", "for",  "if",     "let",   "loop",
      "match", "move",  "return", "self",     "Self",  "super", "true", "unsafe", "while",
  };
  if (!tree.is_ident() || tree.raw()) return false;
  for (StringView keyword : kExpressionKeywords) {
    if (tree.text == keyword) return true;
  }
  return false;
}

}  // namespace quarn::syntax
