// An impossible state or a host failure inside one expansion; the C entry point turns it
// into a panic message, so it never reaches the compiler as a crash.
#pragma once

#include <string_view>

namespace quarn {

class InternalError {
 public:
  explicit InternalError(std::string_view what) : what_(what) {}
  std::string_view what() const { return what_; }

 private:
  std::string_view what_;  // always a static text
};

}  // namespace quarn
