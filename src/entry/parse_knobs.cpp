// The wrapper generator: the builder chain, the pinned body and the final block.
#include "entry/parse_knobs.h"

#include <utility>

#include "entry/messages.h"
#include "token/quote.h"

namespace quarn::entry {
namespace {

// The templates, lexed when the core is compiled. Each piece's own tokens take one span
// (see parse_knobs.h); its holes keep theirs.
constexpr auto kBuilder = QUARN_TEMPLATE("{crate} :: runtime :: Builder :: {constructor} ( )");
constexpr auto kWorkerThreads = QUARN_TEMPLATE(". worker_threads ( {count} )");
constexpr auto kStartPaused = QUARN_TEMPLATE(". start_paused ( {flag} )");
constexpr auto kUnhandledPanic = QUARN_TEMPLATE(". unhandled_panic ( {behaviour} )");

constexpr auto kTestAttribute = QUARN_TEMPLATE("# [ :: core :: prelude :: v1 :: test ]");

constexpr auto kFinalBlock = QUARN_TEMPLATE(
    "# [ allow ( clippy :: expect_used , clippy :: diverging_sub_expression ,"
    " clippy :: needless_return ) ]"
    " { return {builder} . enable_all ( ) . build ( ) . expect ( {message} )"
    " . block_on ( {body} ) ; }");

constexpr auto kLetBody = QUARN_TEMPLATE("let body = async {body_block} ;");
constexpr auto kPinnedBody = QUARN_TEMPLATE(
    "{crate} :: pin ! ( body ) ;"
    " let body : :: core :: pin :: Pin < & mut dyn :: core :: future :: Future <"
    " Output = {output} >> = body ;");

TokenStream crate_path_of(const FinalConfig& config, Span start) {
  TokenStream path;
  if (config.crate_path) {
    config.crate_path->print(path);
  } else {
    path.push_back(Context::ident(msg::kDefaultCratePath, start));
  }
  return path;
}

// `{crate}::runtime::Builder::new_current_thread()` and the option calls, in a fixed order.
TokenStream builder_of(Context& ctx, const FinalConfig& config, const TokenStream& crate_path,
                       Span start) {
  Quote q(ctx, start);
  const char* constructor =
      config.flavor == RuntimeFlavor::CurrentThread ? "new_current_thread" : "new_multi_thread";
  q.text(kBuilder,
         {{"{crate}", crate_path}, {"{constructor}", Context::ident(constructor, start)}});
  if (config.worker_threads) {
    q.text(kWorkerThreads, {{"{count}", ctx.usize_literal(*config.worker_threads, kCallSite)}});
  }
  if (config.start_paused) {
    const char* flag = *config.start_paused ? "true" : "false";
    q.text(kStartPaused, {{"{flag}", Context::ident(flag, kCallSite)}});
  }
  if (config.unhandled_panic) {
    q.text(kUnhandledPanic, {{"{behaviour}", config.unhandled_panic->into_tokens(crate_path)}});
  }
  return q.finish();
}

TokenStream test_attribute(Context& ctx) {
  return Quote(ctx, kCallSite).text(kTestAttribute).finish();
}

TokenStream final_block_of(Context& ctx, const TokenStream& builder, Span end) {
  return Quote(ctx, end)
      .text(kFinalBlock,
            {{"{builder}", builder},
             {"{message}", Context::string_literal_of_static(msg::kRuntimeBuildFailed, end)},
             {"{body}", Context::ident("body", kCallSite)}})
      .finish();
}

// `let body = async {body};`, and in a test the future pinned behind a `dyn Future` of the
// function's return type, so the test's output type is checked where it is written.
TokenStream body_statements_of(Context& ctx, const ItemFn& item, EntryKind entry,
                               const TokenStream& crate_path) {
  TokenStream body_block;
  item.body().print(ctx, body_block);
  Quote q(ctx, kCallSite);
  q.text(kLetBody, {{"{body_block}", body_block}});
  if (entry != EntryKind::Test) return q.finish();
  const TokenStream* output = item.signature.return_type_tokens();
  if (output != nullptr) {
    q.text(kPinnedBody, {{"{crate}", crate_path}, {"{output}", *output}});
  } else {
    const TokenTree unit = ctx.make_group(Delimiter::Parenthesis, {}, kCallSite);
    q.text(kPinnedBody, {{"{crate}", crate_path}, {"{output}", unit}});
  }
  return q.finish();
}

}  // namespace

TokenStream parse_knobs(Context& ctx, ItemFn item, EntryKind entry, const FinalConfig& config) {
  item.signature.clear_async();
  const LastStatement last = item.last_statement;
  const TokenStream crate_path = crate_path_of(config, last.start);
  const TokenStream builder = builder_of(ctx, config, crate_path, last.start);
  const TokenStream added_attributes =
      entry == EntryKind::Test ? test_attribute(ctx) : TokenStream{};
  const TokenStream final_block = final_block_of(ctx, builder, last.end);
  const TokenStream body_statements = body_statements_of(ctx, item, entry, crate_path);
  return std::move(item).into_tokens(ctx, added_attributes, body_statements, final_block);
}

}  // namespace quarn::entry
