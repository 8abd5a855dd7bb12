// A value chosen by an option's text, or the message that refuses the text.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace quarn::entry {

// The chooser knows no span: its caller places the message where the text was written.
template <class T>
class [[nodiscard]] Choice {
 public:
  static Choice of(T value) { return Choice(std::move(value), {}); }
  static Choice refused(std::string message) { return Choice(std::nullopt, std::move(message)); }

  explicit operator bool() const { return value_.has_value(); }
  // Precondition: the text chose a value.
  const T& operator*() const { return *value_; }
  // Empty when the text chose a value.
  const std::string& message() const { return message_; }

 private:
  Choice(std::optional<T> value, std::string message)
      : value_(std::move(value)), message_(std::move(message)) {}

  std::optional<T> value_;
  std::string message_;
};

}  // namespace quarn::entry
