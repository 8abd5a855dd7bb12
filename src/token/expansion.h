// What a macro gives back: trees, or the message of a panic the host reports.
#pragma once

#include <string>
#include <utility>

#include "token/token.h"

namespace quarn {

struct Expansion {
  TokenStream tokens;
  std::string panic;  // non-empty: the macro panicked

  static Expansion panicking(std::string message) { return Expansion{{}, std::move(message)}; }
  bool panicked() const { return !panic.empty(); }
};

}  // namespace quarn
