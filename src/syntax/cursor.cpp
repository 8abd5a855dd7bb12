// The cursor's error and slice functions, and the lookahead's message.
#include "syntax/cursor.h"

#include "base/str.h"
#include "diag/fill.h"
#include "syntax/messages.h"

namespace quarn::syntax {

// Precondition: `start` is over the same stream and not past this cursor. A fork at 2 with this
// cursor at 5 gives trees 2, 3 and 4; equal positions give an empty stream.
TokenStream Cursor::since(const Cursor& start) const {
  const auto from = static_cast<ptrdiff_t>(start.pos_);
  const auto to = static_cast<ptrdiff_t>(pos_);
  return TokenStream(trees_->begin() + from, trees_->begin() + to);
}

TokenStream Cursor::rest() const {
  return TokenStream(trees_->begin() + static_cast<ptrdiff_t>(pos_), trees_->end());
}

Error Cursor::error(StringView text) const { return error(String::of_static(text)); }

Error Cursor::error(String text) const {
  // `peek()` may not be called at the end, so the scope's end span stands in and the text is
  // wrapped to say that input ran out.
  return at_end() ? Error::at(end_span_, fill(msg::kUnexpectedEnd, {{"{message}", text}}))
                  : Error::at(peek().span, std::move(text));
}

Error Lookahead::error() const {
  if (count_ == 1) return in_.error(fill(msg::kExpectedOne, {{"{name}", tried_[0]}}));
  if (count_ == 2) {
    return in_.error(fill(msg::kExpectedEither, {{"{first}", tried_[0]}, {"{second}", tried_[1]}}));
  }
  // Three or more names are joined with commas, as in `a, b, c`.
  String names;
  for (size_t i = 0; i < count_; ++i) {
    if (i > 0) names += ", ";
    names += tried_[i];
  }
  return in_.error(fill(msg::kExpectedOneOf, {{"{names}", names}}));
}

}  // namespace quarn::syntax
