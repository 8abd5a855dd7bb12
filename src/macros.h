// The macros as the core runs them: one function from input trees to an expansion.
#pragma once

#include "token/str.h"
#include "token/token.h"
#include "token/wire.h"

namespace quarn {

// What a macro gives back: trees, or the message of a panic the host reports.
struct Expansion {
  TokenStream tokens;
  String panic;  // non-empty: the macro panicked

  static Expansion panicking(String message) { return Expansion{{}, std::move(message)}; }
  bool panicked() const { return !panic.empty(); }
};

// `args` is empty for function-like macros. An impossible state or running out of memory
// fails `ctx`, and the expansion is then to be dropped.
Expansion expand(Context& ctx, QuarnMacro which, const TokenStream& args, TokenStream input);

}  // namespace quarn
