// Where a space goes between two trees on one line, as people write Rust: `a: u8`,
// `quarn::pin!(body)`, `Pin<&mut T>`, `x + 1`, `.await?`, `|x| x`, `a..=b`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "token/token.h"

namespace quarn::tool {

// Follows one line of one group level: told what was printed, it answers for the next tree.
// Never joins what would lex as something else: `a & &b` keeps its space, `r "x"` too.
class Spacer {
 public:
  void line_start();
  bool at_line_start() const { return last_ == Last::Start; }
  bool in_generics() const { return generics_ > 0; }

  bool space_before(const TokenTree& tree) const;
  void printed(const TokenTree& leaf);
  void closed(const TokenTree& group);

 private:
  enum class Last : uint8_t {
    Start,
    Word,
    Keyword,
    Lifetime,  // the name in `'a`
    Literal,
    Punct,
    GenericOpen,
    GenericClose,
    Close,
  };

  bool space_before_group(const TokenTree& group) const;
  bool space_before_punct(const TokenTree& punct) const;
  // `<` after a type name, `::`, `impl` or the name of an item being declared.
  bool opens_generics(const TokenTree& tree) const;
  // `>` while generics are open, unless it ends `->` or `=>`.
  bool closes_generics(const TokenTree& tree) const;
  bool after_operand() const;
  bool after_punct() const;

  Last last_ = Last::Start;
  char punct_ = '\0';
  char run_start_ = '\0';  // the first character of the operator `punct_` ends: `.` of `..=`
  bool joint_ = false;
  bool unary_ = false;         // `&`, `*`, `-`, `!` before an operand, a closure's first `|`
  bool path_sep_ = false;      // the second `:` of `::`
  bool closure_open_ = false;  // between a closure's `|`s
  std::string_view word_;
  std::string_view keyword_before_;  // `fn` in `fn name`
  size_t generics_ = 0;
};

}  // namespace quarn::tool
