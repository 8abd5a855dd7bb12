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

// `args` is empty for function-like macros. Throws InternalError on an impossible state.
Expansion expand(Context& ctx, Macro which, const TokenStream& args, TokenStream input);

}  // namespace quarn
