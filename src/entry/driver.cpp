// entry::main and entry::test: the road from the attribute's input to its output.
#include "entry/driver.h"

#include <utility>

#include "base/str.h"
#include "entry/item_fn.h"
#include "entry/messages.h"
#include "entry/parse_knobs.h"
#include "syntax/meta.h"

namespace quarn::entry {
namespace {

// The check a driver makes of the function before it reads the options.
using DriverCheck = Result<void> (*)(const ItemFn& item);

Result<void> check_main(const ItemFn& item) {
  const syntax::Signature& signature = item.signature;
  // Both conditions are needed: `main(x: u8)` is refused with the error on its name, while `run(x:
  // u8)` passes.
  if (signature.name.is_ident("main") && signature.has_params()) {
    return Error::at(signature.name.span, String::of_static(msg::kMainWithArguments));
  }
  return Result<void>::ok();
}

// The outer attributes, then the inner ones, as attrs() lists them, without making the list.
Result<void> check_test(const ItemFn& item) {
  for (const Vec<syntax::Attribute>* attributes :
       {&item.outer_attributes, &item.inner_attributes}) {
    for (const syntax::Attribute& attribute : *attributes) {
      if (is_test_attribute(attribute)) {
        return Error::over(attribute.pound.span, attribute.bracket.span,
                           String::of_static(msg::kSecondTestAttribute));
      }
    }
  }
  return Result<void>::ok();
}

// A segment with arguments never matches, even when its name does.
bool segment_is(const syntax::PathSegment& segment, StringView name) {
  return !segment.has_args() && segment.ident.is_ident(name);
}

// `core::prelude::*::test` or `std::prelude::*::test`; a leading `::` is not examined.
bool is_prelude_test(const syntax::Path& path) {
  const Vec<syntax::PathSegment>& segments = path.segments;
  // Exactly four segments, which also makes the indexing below valid. The third may have any name
  // but no arguments, so `core::prelude::v1::test` and `std::prelude::rust_2021::test` both match.
  if (segments.size() != 4) return false;
  if (!segment_is(segments[1], "prelude") || segments[2].has_args() ||
      !segment_is(segments[3], "test")) {
    return false;
  }
  return segment_is(segments[0], "core") || segment_is(segments[0], "std");
}

Result<FinalConfig> read_config(Context& ctx, const TokenStream& args, const ItemFn& item,
                                EntryKind entry, Flavors flavors) {
  // The list is parsed before build_config() looks at the function, so a syntax error in the
  // arguments is reported ahead of a missing `async`.
  Result<Vec<syntax::Meta>> list = syntax::parse_meta_list(ctx, args);
  if (!list) return list.take_error();
  return build_config(ctx, item, std::move(*list), entry, flavors);
}

TokenStream drive(Context& ctx, const TokenStream& args, TokenStream item, EntryKind entry,
                  Flavors flavors, DriverCheck check) {
  Result<ItemFn> item_fn = ItemFn::parse(ctx, item);
  // The function could not be read, so there is nothing to rewrite: the item goes back as it came,
  // followed by the error.
  if (!item_fn) return token_stream_with_error(ctx, std::move(item), item_fn.error());
  Result<void> checked = check(*item_fn);
  // The options are read only if the check passed, which keeps the output to a single error.
  if (checked) {
    Result<FinalConfig> config = read_config(ctx, args, *item_fn, entry, flavors);
    if (config) return parse_knobs(ctx, std::move(*item_fn), entry, *config);
    // The options' error takes the place of the passed check, so both kinds of failure share the
    // path below. `item_fn` is still whole here, as it is moved from only on the branch that
    // returns.
    checked = config.take_error();
  }
  // The function is still rewritten, with the fallback options, and the error is appended after
  // it.
  TokenStream rewritten = parse_knobs(ctx, std::move(*item_fn), entry, fallback_config());
  return token_stream_with_error(ctx, std::move(rewritten), checked.error());
}

}  // namespace

TokenStream main(Context& ctx, const TokenStream& args, TokenStream item, Flavors flavors) {
  return drive(ctx, args, std::move(item), EntryKind::Main, flavors, check_main);
}

TokenStream test(Context& ctx, const TokenStream& args, TokenStream item, Flavors flavors) {
  return drive(ctx, args, std::move(item), EntryKind::Test, flavors, check_test);
}

bool is_test_attribute(const syntax::Attribute& attribute) {
  // Only a bare path counts: `#[test]` may match, but `#[test(x)]` and `#[test = "x"]` do not.
  if (attribute.meta.kind != syntax::MetaKind::Path) return false;
  const syntax::Path& path = attribute.meta.path;
  if (path.is_ident()) return path.segments.front().ident.is_ident("test");
  return is_prelude_test(path);
}

TokenStream token_stream_with_error(Context& ctx, TokenStream tokens, const Error& error) {
  error.to_compile_error(ctx, tokens);
  return tokens;
}

}  // namespace quarn::entry
