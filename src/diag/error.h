// Error records: messages with a start and an end span, and the Result that carries them.
#pragma once

#include <new>
#include <utility>

#include "base/check.h"
#include "base/str.h"
#include "base/vec.h"
#include "token/token.h"

namespace quarn {

struct SpanRange {
  Span start = kCallSite;
  Span end = kCallSite;
};

template <class T>
class Result;

class Error {
 public:
  struct Message {
    SpanRange range;
    String text;
  };

  // Defined in error.cpp, with the code of the messages' vector.
  Error(const Error& other);
  Error(Error&& other) noexcept;
  Error& operator=(const Error& other);
  Error& operator=(Error&& other) noexcept;
  ~Error();

  static Error at(Span span, String text);
  // An error that is lost(), for readers and setters that found a container they filled
  // lost and stop there: memory ran out, which has failed the expansion already.
  static Error out_of_memory();
  static Error over(Span start, Span end, String text);
  // Start at the first tree, end at the last; the call site if there is none.
  static Error over(const TokenStream& trees, String text);

  // Adds `other`'s messages after this one's.
  void combine(Error other);

  // Appends `::core::compile_error!{"text"}` per message: path and `!` carry the start
  // span, the braces and the literal the end span, so the host underlines the range. A lost
  // error fails `ctx` as out of memory.
  void to_compile_error(Context& ctx, TokenStream& out) const;

  // Of the first message.
  const String& text() const { return first_.text; }
  Span start() const { return first_.range.start; }
  Span end() const { return first_.range.end; }
  size_t message_count() const { return none_ ? 0 : 1 + more_.size(); }
  // Whether memory ran out while a message or its text was kept.
  bool lost() const;

 private:
  friend class Result<void>;

  Error();  // only a successful Result<void> holds one: no message at all
  explicit Error(Message first) : first_(static_cast<Message&&>(first)) {}

  // The first message is kept in place, so an error with one (nearly every error) makes no
  // allocation beyond its text, and a fixed text makes none at all.
  Message first_;
  Vec<Message> more_;  // from combine()
  bool none_ = false;
};

// A T or an Error. No default constructor, so `return {};` cannot pass for success.
// A tagged union of the two.
template <class T>
class [[nodiscard]] Result {
 public:
  // By reference, not by value: a value parameter would cost a move and a destructor more
  // per return, which unoptimized are calls.
  Result(T&& value) : value_(static_cast<T&&>(value)), ok_(true) {}  // NOLINT: implicit by design
  Result(const T& value) : value_(value), ok_(true) {}               // NOLINT: implicit by design
  Result(Error&& error) : error_(static_cast<Error&&>(error)), ok_(false) {}  // NOLINT: implicit
  Result(const Error& error) : error_(error), ok_(false) {}  // NOLINT: implicit by design
  // Every T is a value type of vectors, strings and trees, whose moves cannot throw.
  Result(Result&& other) noexcept : ok_(other.ok_) {
    if (ok_) {
      ::new (&value_) T(static_cast<T&&>(other.value_));
    } else {
      ::new (&error_) Error(static_cast<Error&&>(other.error_));
    }
  }
  Result& operator=(Result&&) = delete;
  ~Result() {
    if (ok_) {
      value_.~T();
    } else {
      error_.~Error();
    }
  }

  QUARN_INLINE explicit operator bool() const { return ok_; }
  // Preconditions: the value of a success, the error of a failure.
  QUARN_INLINE T& operator*() {
    QUARN_ASSERT(ok_);
    return value_;
  }
  QUARN_INLINE const T& operator*() const {
    QUARN_ASSERT(ok_);
    return value_;
  }
  QUARN_INLINE T* operator->() {
    QUARN_ASSERT(ok_);
    return &value_;
  }
  QUARN_INLINE const T* operator->() const {
    QUARN_ASSERT(ok_);
    return &value_;
  }
  QUARN_INLINE const Error& error() const {
    QUARN_ASSERT(!ok_);
    return error_;
  }
  Error take_error() {
    QUARN_ASSERT(!ok_);
    return static_cast<Error&&>(error_);
  }

 private:
  union {
    T value_;
    Error error_;
  };
  bool ok_;
};

// Success is an Error without messages, so the type is no bigger and no costlier than one.
template <>
class [[nodiscard]] Result<void> {
 public:
  // Made in place: through a temporary Error, a success would cost a move and a destructor
  // more, which unoptimized are calls.
  static Result ok() { return Result(); }
  Result(Error&& error) : error_(static_cast<Error&&>(error)) {}  // NOLINT: implicit by design
  Result(const Error& error) : error_(error) {}                   // NOLINT: implicit by design

  QUARN_INLINE explicit operator bool() const { return error_.none_; }
  // Preconditions: a failure.
  QUARN_INLINE const Error& error() const {
    QUARN_ASSERT(!error_.none_);
    return error_;
  }
  Error take_error() {
    QUARN_ASSERT(!error_.none_);
    return static_cast<Error&&>(error_);
  }

 private:
  Result() = default;

  Error error_;
};

}  // namespace quarn
