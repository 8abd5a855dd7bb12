// Running the core on one item and reading its compile errors back.
#include "expand_item.h"

#include <string>
#include <string_view>
#include <utility>

#include "macros.h"
#include "path_sep.h"

namespace quarn::tool {
namespace {

constexpr std::string_view kPanicked = "custom attribute panicked";
constexpr std::string_view kOutOfMemory = "quarn-macros ran out of memory";

// `::core::compile_error!{"message"}` starting at `index`: the message, if it is one.
std::optional<std::string_view> compile_error_at(Context& ctx, const TokenStream& trees,
                                                 size_t index) {
  if (index + 8 > trees.size()) return std::nullopt;
  if (!is_path_sep(trees, index) || !trees[index + 2].is_ident("core") ||
      !is_path_sep(trees, index + 3) || !trees[index + 5].is_ident("compile_error") ||
      !trees[index + 6].is_punct('!') || !trees[index + 7].is_group(Delimiter::Brace)) {
    return std::nullopt;
  }
  const TokenStream& inside = ctx.contents(trees[index + 7]);
  if (inside.size() != 1 || !inside[0].is_literal() ||
      inside[0].literal_form() != LiteralForm::String) {
    return std::nullopt;
  }
  return inside[0].text;
}

}  // namespace

ItemExpansion expand_item(Context& ctx, const SpanTable& spans, EntryItem item) {
  const ByteRange call_site = spans.range(item.attribute_start, item.attribute_end, {});
  ItemExpansion result;
  std::string panic;
  // The file's items share one Context, so a failure (an impossible state, or no memory)
  // fails every item after it too; the tool then reports it for each.
  Expansion expansion = expand(ctx, item.which, item.args, std::move(item.item));
  if (ctx.ran_out_of_memory()) {
    panic = kOutOfMemory;
  } else if (ctx.failed()) {
    // As the compiler's entry point words it.
    panic = "quarn-macros internal error: " + std::string(ctx.failure());
  } else if (expansion.panicked()) {
    panic = std::string(expansion.panic);
  } else {
    result.tokens = std::move(expansion.tokens);
  }
  if (!result.tokens) {
    result.errors.push_back(Diagnostic{std::string(kPanicked), call_site, "message: " + panic});
    return result;
  }
  const TokenStream& tokens = *result.tokens;
  for (size_t index = 0; index < tokens.size(); ++index) {
    if (std::optional<std::string_view> message = compile_error_at(ctx, tokens, index)) {
      const ByteRange range = spans.range(tokens[index].span, tokens[index + 7].span, call_site);
      result.errors.push_back(Diagnostic{std::string(*message), range, {}});
      index += 7;
    }
  }
  return result;
}

}  // namespace quarn::tool
