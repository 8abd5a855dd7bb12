// Declares the output enum of a select: one generic variant per branch, then `Disabled`.
#include "select/output_enum.h"

#include "base/str.h"
#include "select/messages.h"
#include "token/quote.h"

namespace quarn::select {
namespace {

constexpr size_t kMaxBranches = 64;

// The templates, lexed when the core is compiled.
constexpr auto kOutputEnum =
    QUARN_TEMPLATE("pub ( super ) enum Out < {params} > { {variants} Disabled , }");
constexpr auto kVariant = QUARN_TEMPLATE("{name} ( {parameter} ) ,");
constexpr auto kMask = QUARN_TEMPLATE("pub ( super ) type Mask = {type} ;");

// The narrowest unsigned type with a bit per branch. Precondition: branches <= 64.
const char* mask_type(size_t branches) {
  if (branches <= 8) return "u8";
  if (branches <= 16) return "u16";
  if (branches <= 32) return "u32";
  return "u64";
}

// `_0`, `_1`, ...: the name of a branch's variant and of the type parameter it carries.
TokenTree variant_name(Context& ctx, size_t branch) {
  return Context::ident(ctx.intern("_" + decimal(branch)), kCallSite);
}

// `pub(super) enum Out<_0, _1> { _0(_0), _1(_1), Disabled, }`
TokenStream output_enum(Context& ctx, const TokenStream& names) {
  Quote params(ctx, kCallSite);
  Quote variants(ctx, kCallSite);
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) params.tree(Context::punct(',', Spacing::Alone, kCallSite));
    params.tree(names[i]);
    variants.text(kVariant, {{"{name}", names[i]}, {"{parameter}", names[i]}});
  }
  return Quote(ctx, kCallSite)
      .text(kOutputEnum, {{"{params}", params.finish()}, {"{variants}", variants.finish()}})
      .finish();
}

}  // namespace

Expansion declare_output_enum(Context& ctx, const TokenStream& input) {
  if (input.empty() || !input.front().is_group()) {
    return Expansion::panicking(String::of_static(msg::kUnexpectedMacroInput));
  }
  const size_t branches = ctx.contents(input.front()).size();
  if (branches > kMaxBranches)
    return Expansion::panicking(String::of_static(msg::kTooManyBranches));
  TokenStream names;
  names.reserve(branches);
  for (size_t i = 0; i < branches; ++i) names.push_back(variant_name(ctx, i));
  if (names.lost()) return Expansion{};
  Quote out(ctx, kCallSite);
  out.stream(output_enum(ctx, names));
  out.text(kMask, {{"{type}", Context::ident(mask_type(branches), kCallSite)}});
  return Expansion{out.finish(), {}};
}

}  // namespace quarn::select
