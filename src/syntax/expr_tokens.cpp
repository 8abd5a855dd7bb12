// The expression keywords and the attributes in front of expressions.
#include "syntax/expr_tokens.h"

#include <vector>

#include "syntax/attr.h"

namespace quarn::syntax {

bool is_expression_keyword(const TokenTree& tree) {
  static constexpr std::string_view kExpressionKeywords[] = {
      "async", "break", "const",  "continue", "crate", "false", "for",  "if",     "let",   "loop",
      "match", "move",  "return", "self",     "Self",  "super", "true", "unsafe", "while",
  };
  if (!tree.is_ident() || tree.raw()) return false;
  for (std::string_view keyword : kExpressionKeywords) {
    if (tree.text == keyword) return true;
  }
  return false;
}

Result<void> skip_outer_attributes(Cursor& in) {
  Result<std::vector<Attribute>> attrs = read_outer_attributes(in);
  if (!attrs) return attrs.take_error();
  return Result<void>::ok();
}

}  // namespace quarn::syntax
