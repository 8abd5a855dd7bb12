// A leaf tree's text as the host prints it, for the tests and tools that show trees as
// source. Inline and apart from the core's own headers, so the core does not compile it.
#pragma once

#include "base/str.h"
#include "lex/escape.h"
#include "token/token.h"

namespace quarn {

// Appends `leaf` (an ident, a punct or a literal) as source text: `r#` before a raw ident, a
// string literal's value quoted, a count with its `usize` suffix.
inline void append_leaf_text(String& out, const TokenTree& leaf) {
  if (!leaf.is_literal()) {
    if (leaf.raw()) out += "r#";
    out += leaf.text;
    return;
  }
  switch (leaf.literal_form()) {
    case LiteralForm::String:
      append_quoted(out, leaf.text, QuoteStyle::String);
      return;
    case LiteralForm::Usize:
      out += leaf.text;
      out += "usize";
      return;
    case LiteralForm::Host:
    case LiteralForm::Source:
      out += leaf.text;
      return;
  }
}

}  // namespace quarn
