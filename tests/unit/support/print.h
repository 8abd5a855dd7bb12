// A readable text form of token trees, for test failures.
#pragma once

#include <string>

#include "token/token.h"

namespace quarn {

// Trees separated by single spaces, none after a joint punct (`::`, `=>`); groups inside
// their delimiters (`(a , b)`), invisible groups as their contents alone. Literals as their
// source text: a String value quoted and escaped as the host writes it, a Usize with its
// `usize` suffix. Host groups are read through `ctx`.
std::string print_tokens(Context& ctx, const TokenStream& trees);

}  // namespace quarn
