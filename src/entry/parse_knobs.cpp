// The wrapper generator: the builder chain, the pinned body and the final block.
#include "entry/parse_knobs.h"

#include <utility>

#include "token/quote.h"

namespace quarn::entry {
namespace {

// The templates, lexed when the core is compiled.
constexpr Template kRuntimeBuilder = compiled(":: runtime :: Builder ::");
constexpr Template kNewCurrentThread = compiled("new_current_thread");
constexpr Template kNewMultiThread = compiled("new_multi_thread");
constexpr Template kWorkerThreads = compiled(". worker_threads");
constexpr Template kStartPaused = compiled(". start_paused");
constexpr Template kUnhandledPanic = compiled(". unhandled_panic");
constexpr Template kPound = compiled("#");
constexpr Template kPreludeTest = compiled(":: core :: prelude :: v1 :: test");
constexpr Template kAllow = compiled("allow");
constexpr Template kLints = compiled(
    "clippy :: expect_used , clippy :: diverging_sub_expression , clippy :: needless_return");
constexpr Template kReturn = compiled("return");
constexpr Template kEnableAll = compiled(". enable_all");
constexpr Template kBuild = compiled(". build");
constexpr Template kExpect = compiled(". expect");
constexpr Template kBlockOn = compiled(". block_on");
constexpr Template kSemicolon = compiled(";");
constexpr Template kLetBodyAsync = compiled("let body = async");
constexpr Template kPin = compiled(":: pin !");
constexpr Template kBody = compiled("body");
constexpr Template kLetBodyPinned = compiled("let body : :: core :: pin :: Pin <");
constexpr Template kFutureOutput = compiled("& mut dyn :: core :: future :: Future < Output =");
constexpr Template kIsBody = compiled(">> = body ;");

TokenStream crate_path_of(const FinalConfig& config, Span start) {
  TokenStream path;
  if (config.crate_path) {
    config.crate_path->print(path);
  } else {
    path.push_back(Context::ident("quarn", start));
  }
  return path;
}

// `{crate}::runtime::Builder::new_current_thread()` and the option calls, in a fixed order.
TokenStream builder_of(Context& ctx, const FinalConfig& config, const TokenStream& crate_path,
                       Span start) {
  Quote q(ctx, start);
  q.stream(crate_path).text(kRuntimeBuilder);
  q.text(config.flavor == RuntimeFlavor::CurrentThread ? kNewCurrentThread : kNewMultiThread);
  q.open(Delimiter::Parenthesis).close();
  if (config.worker_threads) {
    q.text(kWorkerThreads).open(Delimiter::Parenthesis);
    q.tree(ctx.usize_literal(*config.worker_threads, kCallSite)).close();
  }
  if (config.start_paused) {
    q.text(kStartPaused).open(Delimiter::Parenthesis);
    q.tree(Context::ident(*config.start_paused ? "true" : "false", kCallSite)).close();
  }
  if (config.unhandled_panic) {
    q.text(kUnhandledPanic).open(Delimiter::Parenthesis);
    q.stream(config.unhandled_panic->into_tokens(crate_path)).close();
  }
  return q.finish();
}

TokenStream test_attribute(Context& ctx) {
  Quote q(ctx, kCallSite);
  q.text(kPound).open(Delimiter::Bracket).text(kPreludeTest).close();
  return q.finish();
}

// `#[allow(...)] { return {builder}.enable_all().build().expect("...").block_on(body); }`
TokenStream final_block_of(Context& ctx, const TokenStream& builder, Span end) {
  Quote q(ctx, end);
  q.text(kPound).open(Delimiter::Bracket).text(kAllow).open(Delimiter::Parenthesis);
  q.text(kLints);
  q.close().close();
  q.open(Delimiter::Brace).text(kReturn).stream(builder);
  q.text(kEnableAll).open(Delimiter::Parenthesis).close();
  q.text(kBuild).open(Delimiter::Parenthesis).close();
  q.text(kExpect).open(Delimiter::Parenthesis);
  q.tree(ctx.string_literal("Failed building the Runtime", end)).close();
  q.text(kBlockOn).open(Delimiter::Parenthesis).tree(Context::ident("body", kCallSite)).close();
  q.text(kSemicolon).close();
  return q.finish();
}

// `let body = async {body};`, and in a test the future pinned behind a `dyn Future` of the
// function's return type, so the test's output type is checked where it is written.
TokenStream body_statements_of(Context& ctx, const ItemFn& item, EntryKind entry,
                               const TokenStream& crate_path) {
  TokenStream body_block;
  item.body().print(ctx, body_block);
  Quote q(ctx, kCallSite);
  q.text(kLetBodyAsync).stream(body_block).text(kSemicolon);
  if (entry != EntryKind::Test) return q.finish();
  q.stream(crate_path).text(kPin).open(Delimiter::Parenthesis).text(kBody).close().text(kSemicolon);
  q.text(kLetBodyPinned).text(kFutureOutput);
  if (const TokenStream* output = item.signature.return_type_tokens()) {
    q.stream(*output);
  } else {
    q.open(Delimiter::Parenthesis).close();
  }
  q.text(kIsBody);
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
