// Error records: messages with a start and an end span, and the Result that carries them.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "token/token.h"

namespace quarn {

struct SpanRange {
  Span start = kCallSite;
  Span end = kCallSite;
};

class Error {
 public:
  struct Message {
    SpanRange range;
    std::string text;
  };

  static Error at(Span span, std::string text);
  static Error over(Span start, Span end, std::string text);
  // Start at the first tree, end at the last; the call site if there is none.
  static Error over(const TokenStream& trees, std::string text);

  // Adds `other`'s messages after this one's.
  void combine(Error other);

  // Appends `::core::compile_error!{"text"}` per message: path and `!` carry the start
  // span, the braces and the literal the end span, so the host underlines the range.
  void to_compile_error(Context& ctx, TokenStream& out) const;

  const std::string& text() const { return messages_.front().text; }
  Span start() const { return messages_.front().range.start; }
  Span end() const { return messages_.front().range.end; }
  const std::vector<Message>& messages() const { return messages_; }

 private:
  explicit Error(Message first) { messages_.push_back(std::move(first)); }

  std::vector<Message> messages_;  // never empty
};

// A T or an Error. No default constructor, so `return {};` cannot pass for success.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}      // NOLINT: implicit by design
  Result(Error error) : error_(std::move(error)) {}  // NOLINT: implicit by design

  explicit operator bool() const { return value_.has_value(); }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  const Error& error() const { return *error_; }
  Error take_error() { return std::move(*error_); }

 private:
  std::optional<T> value_;
  std::optional<Error> error_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  static Result ok() { return Result(); }
  Result(Error error) : error_(std::move(error)) {}  // NOLINT: implicit by design

  explicit operator bool() const { return !error_.has_value(); }
  const Error& error() const { return *error_; }
  Error take_error() { return std::move(*error_); }

 private:
  Result() = default;
  std::optional<Error> error_;
};

}  // namespace quarn
