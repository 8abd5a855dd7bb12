// A cursor over one group level: a position in a stream nobody mutates, so a copy is a fork.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/check.h"
#include "base/str.h"
#include "diag/error.h"
#include "token/token.h"

namespace quarn::syntax {

class Cursor;
class DepthGuard;

// How deep recursive readers may nest (a type in a type's generic arguments, ...): deeper
// than any hand-written code, shallow enough for the host's stack.
inline constexpr uint32_t kMaxReadDepth = 256;

// The inside of a group the cursor stood at, and the cursor past it.
struct GroupCursor;

class Cursor {
 public:
  // A whole input: errors at its end point at the call site.
  Cursor(Context& ctx, const TokenStream& trees)
      : ctx_(&ctx), trees_(&trees), pos_(0), end_span_(kCallSite) {}

  // at_end(), peek(), next() and span() are calls, not forced inline: the readers test the
  // cursor at a thousand places, and each inlined copy cost the unoptimized build more than
  // the call costs an expansion, whose readers see the signature and attributes, not the body.
  bool at_end() const { return pos_ == trees_->size(); }
  // Precondition: !at_end().
  const TokenTree& peek() const {
    QUARN_ASSERT(!at_end());
    return (*trees_)[pos_];
  }
  // The tree `ahead` steps on, or null past the end.
  const TokenTree* peek_ahead(size_t ahead) const {
    return pos_ + ahead < trees_->size() ? &(*trees_)[pos_ + ahead] : nullptr;
  }
  // A whole group is one step. Precondition: !at_end().
  QUARN_INLINE void bump() {
    QUARN_ASSERT(!at_end());
    ++pos_;
  }
  // Steps over `count` trees. Precondition: that many are left.
  QUARN_INLINE void bump(size_t count) {
    QUARN_ASSERT(count <= trees_->size() - pos_);
    pos_ += count;
  }
  // Takes the next `count` trees into `out`. Precondition: that many are left.
  void take(size_t count, TokenStream& out) {
    QUARN_ASSERT(count <= trees_->size() - pos_);
    append(out, trees_->data() + pos_, trees_->data() + pos_ + count);
    pos_ += count;
  }
  // Takes the next tree. Precondition: !at_end().
  const TokenTree& next() {
    QUARN_ASSERT(!at_end());
    return (*trees_)[pos_++];
  }

  // The next tree's span; at the end, the scope's end (closing delimiter or call site).
  Span span() const { return at_end() ? end_span_ : peek().span; }

  // Precondition: peek() is a group.
  GroupCursor enter() const;

  // An error at the next tree, or "unexpected end of input, {text}" at the scope's end.
  // A StringView `text` is a fixed message, in static storage.
  Error error(StringView text) const;
  Error error(const char* text) const { return error(StringView(text)); }
  Error error(String text) const;
  // Ends a reader that found a container it filled lost, as there is no use going on: the
  // Context has failed already, so the error is never shown.
  Error out_of_memory() const { return Error::out_of_memory(); }

  // The trees from `start` (a fork of this cursor taken earlier) up to here.
  TokenStream since(const Cursor& start) const;
  // The trees from here to the end of the scope.
  TokenStream rest() const;

  QUARN_INLINE Context& ctx() const { return *ctx_; }
  QUARN_INLINE size_t position() const { return pos_; }
  // The span errors at the end of the scope point at.
  QUARN_INLINE Span end_span() const { return end_span_; }

 private:
  friend class DepthGuard;

  Cursor(Context& ctx, const TokenStream& trees, Span end_span, uint32_t depth)
      : ctx_(&ctx), trees_(&trees), pos_(0), end_span_(end_span), depth_(depth) {}

  Context* ctx_;
  const TokenStream* trees_;
  size_t pos_;
  Span end_span_;
  // Recursive readers nesting here; a group's inner cursor carries it on.
  uint32_t depth_ = 0;
};

// One level of a recursive reader, counted on the cursor it reads from: copies made while it
// lives carry the level, and leaving restores the count whatever the cursor became.
class DepthGuard {
 public:
  explicit DepthGuard(Cursor& in) : in_(in), saved_(in.depth_) { ++in.depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  ~DepthGuard() { in_.depth_ = saved_; }

  // Past the limit the reader returns an error instead of going deeper.
  bool too_deep() const { return saved_ >= kMaxReadDepth; }

 private:
  Cursor& in_;
  uint32_t saved_;
};

struct GroupCursor {
  const TokenTree& group;
  Cursor inside;
  Cursor after;
};

inline GroupCursor Cursor::enter() const {
  const TokenTree& group = peek();
  QUARN_ASSERT(group.is_group());
  Cursor after = *this;
  after.bump();
  return GroupCursor{group, Cursor(*ctx_, ctx_->contents(group), group.close, depth_), after};
}

// Records what a reader tried at one position, so that when nothing matched the error names
// exactly those: "expected lifetime, identifier or `const`" is never out of date.
class Lookahead {
 public:
  explicit Lookahead(const Cursor& in) : in_(in) {}

  // Returns `matched`; `shown` ("`const`", "lifetime") joins the names the error lists.
  // Precondition: fewer than eight names tried so far; no reader tries more at one place.
  bool test(bool matched, StringView shown) {
    QUARN_ASSERT(count_ < kCapacity);
    if (count_ < kCapacity) tried_[count_++] = shown;
    return matched;
  }

  // "expected {name}", "expected {first} or {second}" or "expected one of: {names}", at the
  // position the lookahead was made at.
  Error error() const;

 private:
  static constexpr size_t kCapacity = 8;

  Cursor in_;
  StringView tried_[kCapacity] = {};
  size_t count_ = 0;
};

}  // namespace quarn::syntax
