// Builds generated code from fixed templates: template tokens take the chosen span,
// interpolated trees keep their own.
#pragma once

#include <cstdint>

#include "token/group_stack.h"
#include "token/str_view.h"
#include "token/token.h"

namespace quarn {

class Quote {
 public:
  Quote(Context& ctx, Span span) : ctx_(ctx), span_(span) {}

  // Static template text: words separated by spaces. A word starting with a letter or `_`
  // is an identifier; any other word is punctuation, one token per character, joint but
  // the last (`::` is two puncts, the first joint). Delimiters are written with open().
  Quote& text(StringView words);
  Quote& tree(const TokenTree& tree);
  Quote& stream(const TokenStream& trees);

  // A group; it takes the span current when it is opened.
  Quote& open(Delimiter delimiter);
  Quote& close();

  // Everything written; every opened group must be closed.
  TokenStream finish();

 private:
  Context& ctx_;
  Span span_;
  GroupStack trees_;  // everything written
};

}  // namespace quarn
