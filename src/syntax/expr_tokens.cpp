// The keyword tables of the expression reader.
#include "syntax/expr_tokens.h"

#include <iterator>

namespace quarn::syntax {

namespace {

constexpr std::string_view kRustKeywords[] = {
    "as",    "async",  "await",    "break",   "const",   "continue", "crate", "dyn",    "else",
    "enum",  "extern", "false",    "fn",      "for",     "if",       "impl",  "in",     "let",
    "loop",  "match",  "mod",      "move",    "mut",     "pub",      "ref",   "return", "self",
    "Self",  "static", "struct",   "super",   "trait",   "true",     "type",  "unsafe", "use",
    "where", "while",  "abstract", "become",  "box",     "do",       "final", "macro",  "override",
    "priv",  "try",    "typeof",   "unsized", "virtual", "yield",
};

constexpr std::string_view kExpressionKeywords[] = {
    "async", "break", "const",  "continue", "crate", "false", "for",  "if",     "let",   "loop",
    "match", "move",  "return", "self",     "Self",  "super", "true", "unsafe", "while",
};

bool keyword_in_table(const TokenTree& tree, const std::string_view* begin,
                      const std::string_view* end) {
  if (!tree.is_ident() || tree.raw()) return false;
  for (const std::string_view* word = begin; word != end; ++word) {
    if (tree.text == *word) return true;
  }
  return false;
}

}  // namespace

bool is_strict_or_reserved_keyword(const TokenTree& tree) {
  return keyword_in_table(tree, std::begin(kRustKeywords), std::end(kRustKeywords));
}

bool is_expression_keyword(const TokenTree& tree) {
  return keyword_in_table(tree, std::begin(kExpressionKeywords), std::end(kExpressionKeywords));
}

}  // namespace quarn::syntax
