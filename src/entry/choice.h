// A value chosen by an option's text, or the message that refuses the text.
#pragma once

#include <utility>

#include "base/optional.h"
#include "base/str.h"

namespace quarn::entry {

// Not a Result: an Error stands at a span, and the chooser knows only the text; its caller
// makes the Error where the text was written (Error::at with message()).
template <class T>
class [[nodiscard]] Choice {
 public:
  static Choice of(T value) { return Choice(std::move(value), {}); }
  static Choice refused(String message) { return Choice(kAbsent, std::move(message)); }

  explicit operator bool() const { return value_.has_value(); }
  // Precondition: the text chose a value.
  const T& operator*() const { return *value_; }
  // Empty when the text chose a value.
  const String& message() const { return message_; }

 private:
  Choice(Optional<T> value, String message)
      : value_(std::move(value)), message_(std::move(message)) {}

  Optional<T> value_;
  String message_;
};

}  // namespace quarn::entry
