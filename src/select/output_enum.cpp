// Declares the output enum of a select: one generic variant per branch, then `Disabled`.
#include "select/output_enum.h"

#include "select/messages.h"
#include "token/quote.h"
#include "token/str.h"

namespace quarn::select {
namespace {

constexpr size_t kMaxBranches = 64;

// The narrowest unsigned type with a bit per branch. Precondition: branches <= 64.
StringView mask_type(size_t branches) {
  if (branches <= 8) return "u8";
  if (branches <= 16) return "u16";
  if (branches <= 32) return "u32";
  return "u64";
}

// `_0`, `_1`, ...: the name of a branch's variant and of the type parameter it carries.
TokenTree variant_name(Context& ctx, size_t branch) {
  return Context::ident(ctx.intern("_" + decimal(branch)), kCallSite);
}

void quote_output_enum(Quote& out, const TokenStream& names) {
  out.text("pub").open(Delimiter::Parenthesis).text("super").close();
  out.text("enum Out <");
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out.text(",");
    out.tree(names[i]);
  }
  out.text(">").open(Delimiter::Brace);
  for (const TokenTree& name : names) {
    out.tree(name).open(Delimiter::Parenthesis).tree(name).close().text(",");
  }
  out.text("Disabled ,").close();
}

void quote_mask(Quote& out, size_t branches) {
  out.text("pub").open(Delimiter::Parenthesis).text("super").close();
  out.text("type Mask =").text(mask_type(branches)).text(";");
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
  if (!ctx.check(names)) return Expansion{};
  Quote out(ctx, kCallSite);
  quote_output_enum(out, names);
  quote_mask(out, branches);
  return Expansion{out.finish(), {}};
}

}  // namespace quarn::select
