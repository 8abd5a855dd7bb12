// The cursor's error and slice functions, and the lookahead's message.
#include "syntax/cursor.h"

#include "base/str.h"
#include "diag/fill.h"
#include "syntax/messages.h"

namespace quarn::syntax {

TokenStream Cursor::since(const Cursor& start) const {
  const auto from = static_cast<ptrdiff_t>(start.pos_);
  const auto to = static_cast<ptrdiff_t>(pos_);
  TokenStream slice(trees_->begin() + from, trees_->begin() + to);
  ctx_->check(slice);
  return slice;
}

TokenStream Cursor::rest() const {
  TokenStream slice(trees_->begin() + static_cast<ptrdiff_t>(pos_), trees_->end());
  ctx_->check(slice);
  return slice;
}

Error Cursor::error(StringView text) const { return error(String::of_static(text)); }

// A lost text fails the Context at once: the error may yet be dropped for another reading.
Error Cursor::error(String text) const {
  Error made = at_end() ? Error::at(end_span_, fill(msg::kUnexpectedEnd, {{"{message}", text}}))
                        : Error::at(peek().span, std::move(text));
  ctx_->check(made);
  return made;
}

Error Lookahead::error() const {
  if (count_ == 1) return in_.error(fill(msg::kExpectedOne, {{"{name}", tried_[0]}}));
  if (count_ == 2) {
    return in_.error(fill(msg::kExpectedEither, {{"{first}", tried_[0]}, {"{second}", tried_[1]}}));
  }
  String names;
  for (size_t i = 0; i < count_; ++i) {
    if (i > 0) names += ", ";
    names += tried_[i];
  }
  return in_.error(fill(msg::kExpectedOneOf, {{"{names}", names}}));
}

}  // namespace quarn::syntax
