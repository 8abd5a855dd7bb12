// Declares the output enum of a select: one generic variant per branch, then `Disabled`.
#include "select/output_enum.h"

#include "base/str.h"
#include "select/messages.h"
#include "token/quote.h"

namespace quarn::select {
namespace {

constexpr size_t kMaxBranches = 64;

// The templates, lexed when the core is compiled.
constexpr Template kPub = compiled("pub");
constexpr Template kSuper = compiled("super");
constexpr Template kEnumOut = compiled("enum Out <");
constexpr Template kComma = compiled(",");
constexpr Template kCloseAngle = compiled(">");
constexpr Template kDisabled = compiled("Disabled ,");
constexpr Template kTypeMask = compiled("type Mask =");
constexpr Template kSemicolon = compiled(";");
constexpr Template kU8 = compiled("u8");
constexpr Template kU16 = compiled("u16");
constexpr Template kU32 = compiled("u32");
constexpr Template kU64 = compiled("u64");

// The narrowest unsigned type with a bit per branch. Precondition: branches <= 64.
const Template& mask_type(size_t branches) {
  if (branches <= 8) return kU8;
  if (branches <= 16) return kU16;
  if (branches <= 32) return kU32;
  return kU64;
}

// `_0`, `_1`, ...: the name of a branch's variant and of the type parameter it carries.
TokenTree variant_name(Context& ctx, size_t branch) {
  return Context::ident(ctx.intern("_" + decimal(branch)), kCallSite);
}

void quote_output_enum(Quote& out, const TokenStream& names) {
  out.text(kPub).open(Delimiter::Parenthesis).text(kSuper).close();
  out.text(kEnumOut);
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out.text(kComma);
    out.tree(names[i]);
  }
  out.text(kCloseAngle).open(Delimiter::Brace);
  for (const TokenTree& name : names) {
    out.tree(name).open(Delimiter::Parenthesis).tree(name).close().text(kComma);
  }
  out.text(kDisabled).close();
}

void quote_mask(Quote& out, size_t branches) {
  out.text(kPub).open(Delimiter::Parenthesis).text(kSuper).close();
  out.text(kTypeMask).text(mask_type(branches)).text(kSemicolon);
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
  quote_output_enum(out, names);
  quote_mask(out, branches);
  return Expansion{out.finish(), {}};
}

}  // namespace quarn::select
