// Builds generated code from fixed templates: template tokens take the chosen span,
// interpolated trees keep their own.
#pragma once

#include <cstdint>

#include "token/str_view.h"
#include "token/token.h"
#include "token/vec.h"

namespace quarn {

class Quote {
 public:
  Quote(Context& ctx, Span span) : ctx_(ctx), span_(span) {}

  // The span of the template tokens written from now on.
  Quote& at(Span span) {
    span_ = span;
    return *this;
  }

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
  // Everything written. An open group stands as a group tree with its delimiter and span but
  // no contents yet, followed by what it holds so far.
  TokenStream trees_;
  Vec<uint32_t> open_;  // the positions of the open groups in trees_, innermost last
};

}  // namespace quarn
