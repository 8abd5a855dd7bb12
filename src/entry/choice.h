// A value chosen by an option's text, or the message that refuses the text.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace quarn::entry {

// The chooser knows no span: its caller places the message where the text was written.
template <class T>
class [[nodiscard]] Choice {
 public:
  static Choice of(T value) { return Choice(std::move(value)); }
  static Choice refused(std::string message) { return Choice(std::move(message)); }

  explicit operator bool() const { return std::holds_alternative<T>(state_); }
  // Precondition: the text chose a value.
  const T& operator*() const { return std::get<T>(state_); }
  // Precondition: the text was refused.
  const std::string& message() const { return std::get<std::string>(state_); }

 private:
  explicit Choice(std::variant<T, std::string> state) : state_(std::move(state)) {}

  std::variant<T, std::string> state_;
};

}  // namespace quarn::entry
