// What a macro gives back: trees, or the message of a panic the host reports.
#pragma once

#include <utility>

#include "base/str.h"
#include "token/token.h"

namespace quarn {

struct Expansion {
  TokenStream tokens;
  String panic;  // non-empty: the macro panicked

  static Expansion panicking(String message) { return Expansion{{}, std::move(message)}; }
  bool panicked() const { return !panic.empty(); }
};

}  // namespace quarn
