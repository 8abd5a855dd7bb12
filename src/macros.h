// The macros as the core runs them: one function from input trees to an expansion.
#pragma once

#include <cstdint>

#include "token/expansion.h"
#include "token/token.h"

namespace quarn {

// The macros the core serves. The C entry point numbers them the same way.
enum class Macro : uint32_t {
  Main,
  MainRt,
  Test,
  TestRt,
  MainFail,
  TestFail,
  SelectDeclareOutputEnum,
  SelectCleanPattern,
};

// `args` is empty for function-like macros. An impossible state or running out of memory
// fails `ctx`, and the expansion is then to be dropped.
Expansion expand(Context& ctx, Macro which, const TokenStream& args, TokenStream input);

}  // namespace quarn
