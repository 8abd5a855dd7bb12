// An impossible state or a host failure inside one expansion; the C entry point turns it
// into a panic message, so it never reaches the compiler as a crash.
#pragma once

#include "token/str_view.h"

namespace quarn {

class InternalError {
 public:
  explicit InternalError(StringView what) : what_(what) {}
  StringView what() const { return what_; }

 private:
  StringView what_;  // always a static text
};

}  // namespace quarn
