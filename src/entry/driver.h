// The drivers of the entry attributes: read the function, check it, read and validate the
// options, rewrite. Whatever fails, the output holds the item and exactly one compile error.
#pragma once

#include "diag/error.h"
#include "entry/config.h"
#include "syntax/attr.h"
#include "token/token.h"

namespace quarn::entry {

// The configuration a function is rewritten with when a check or the options fail: the
// current-thread flavor and nothing else, so the output still compiles as far as it can.
inline FinalConfig fallback_config() {
  return FinalConfig{RuntimeFlavor::CurrentThread, {}, {}, {}, {}};
}

// `main` and `main_rt`: a function named `main` must take no parameters.
TokenStream main(Context& ctx, const TokenStream& args, TokenStream item, Flavors flavors);

// `test` and `test_rt`: the function must not carry a test attribute of its own.
TokenStream test(Context& ctx, const TokenStream& args, TokenStream item, Flavors flavors);

// `test`, or `core::prelude::*::test` / `std::prelude::*::test` with or without a leading
// `::`, written as a bare path.
bool is_test_attribute(const syntax::Attribute& attribute);

// `tokens` followed by the compile error of `error`.
TokenStream token_stream_with_error(Context& ctx, TokenStream tokens, const Error& error);

}  // namespace quarn::entry
