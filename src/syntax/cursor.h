// A cursor over one group level: a position in a stream nobody mutates, so a copy is a fork.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "token/error.h"
#include "token/token.h"

namespace quarn::syntax {

class Cursor;

// The inside of a group the cursor stood at, and the cursor past it.
struct GroupCursor;

class Cursor {
 public:
  // A whole input: errors at its end point at the call site.
  Cursor(Context& ctx, const TokenStream& trees)
      : ctx_(&ctx), trees_(&trees), pos_(0), end_span_(kCallSite) {}

  bool at_end() const { return pos_ == trees_->size(); }
  // Precondition: !at_end().
  const TokenTree& peek() const { return (*trees_)[pos_]; }
  // The tree `ahead` steps on, or null past the end.
  const TokenTree* peek_ahead(size_t ahead) const {
    return pos_ + ahead < trees_->size() ? &(*trees_)[pos_ + ahead] : nullptr;
  }
  // A whole group is one step. Precondition: !at_end().
  void bump() { ++pos_; }
  // Takes the next tree. Precondition: !at_end().
  const TokenTree& next() { return (*trees_)[pos_++]; }

  // The next tree's span; at the end, the scope's end (closing delimiter or call site).
  Span span() const { return at_end() ? end_span_ : peek().span; }

  // Precondition: peek() is a group.
  GroupCursor enter() const;

  // An error at the next tree, or "unexpected end of input, {text}" at the scope's end.
  Error error(std::string_view text) const;

  // The trees from `start` (a fork of this cursor taken earlier) up to here.
  TokenStream since(const Cursor& start) const {
    return TokenStream(trees_->begin() + start.pos_, trees_->begin() + pos_);
  }
  // The trees from here to the end of the scope.
  TokenStream rest() const { return TokenStream(trees_->begin() + pos_, trees_->end()); }

  Context& ctx() const { return *ctx_; }
  size_t position() const { return pos_; }

 private:
  Cursor(Context& ctx, const TokenStream& trees, Span end_span)
      : ctx_(&ctx), trees_(&trees), pos_(0), end_span_(end_span) {}

  Context* ctx_;
  const TokenStream* trees_;
  size_t pos_;
  Span end_span_;
};

struct GroupCursor {
  const TokenTree& group;
  Cursor inside;
  Cursor after;
};

inline GroupCursor Cursor::enter() const {
  const TokenTree& group = peek();
  Cursor after = *this;
  after.bump();
  return GroupCursor{group, Cursor(*ctx_, ctx_->contents(group), group.close), after};
}

inline Error Cursor::error(std::string_view text) const {
  if (!at_end()) return Error::at(peek().span, std::string(text));
  std::string message = "unexpected end of input, ";
  message += text;
  return Error::at(end_span_, std::move(message));
}

}  // namespace quarn::syntax
