// The seam alone: decoding host levels, fetching groups, encoding output, in tokens per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "token/token.h"
#include "wire.h"
#include "wire_codec.h"

namespace quarn {
namespace {

// One level as the Rust shell encodes it: `let value = { … } ;` repeated, so a fifth of
// the tokens are groups whose contents stay on the host side.
struct WireLevel {
  std::vector<QuarnWireToken> tokens;
  std::string text = "letvalue";

  explicit WireLevel(size_t statements) {
    tokens.reserve(statements * 5);
    uint32_t span = 1;
    for (size_t i = 0; i < statements; ++i) {
      tokens.push_back({QUARN_IDENT, 0, 0, 0, span++, 0, 3, kNoHandle, 0, 0});
      tokens.push_back({QUARN_IDENT, 0, 0, 0, span++, 3, 5, kNoHandle, 0, 0});
      tokens.push_back({QUARN_PUNCT, 0, '=', 0, span++, 0, 0, kNoHandle, 0, 0});
      tokens.push_back(
          {QUARN_GROUP, 1, 0, 0, span, 0, 0, static_cast<uint32_t>(i), span + 1, span + 2});
      span += 3;
      tokens.push_back({QUARN_PUNCT, 0, ';', 0, span++, 0, 0, kNoHandle, 0, 0});
    }
  }

  QuarnLevel view() const {
    return QuarnLevel{tokens.data(), tokens.size(), reinterpret_cast<const uint8_t*>(text.data()),
                      text.size()};
  }
};

// A host whose every group holds the same level, fetched through the C callback as the
// Rust shell's groups are.
int32_t fetch_same_level(void* host, uint32_t /*handle*/, uint32_t /*flags*/, QuarnLevel* out) {
  *out = static_cast<const WireLevel*>(host)->view();
  return 0;
}

void BM_DecodeLevel(benchmark::State& state) {
  const WireLevel level(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    TokenStream trees;
    decode_level(level.view(), trees);
    benchmark::DoNotOptimize(trees.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(level.tokens.size()));
}
BENCHMARK(BM_DecodeLevel)->Arg(100)->Arg(10'000);

// Entering groups: the callback into the host, the decoding and the Context's bookkeeping.
void BM_FetchGroups(benchmark::State& state) {
  const WireLevel outer(static_cast<size_t>(state.range(0)));
  const WireLevel inner(4);
  TokenStream top;
  decode_level(outer.view(), top);
  for (auto _ : state) {
    HostGroupSource host(const_cast<WireLevel*>(&inner), fetch_same_level);
    const GroupSource source = host.source();
    Context ctx(&source);
    size_t fetched = 0;
    for (const TokenTree& tree : top) {
      if (tree.is_group()) fetched += ctx.contents(tree).size();
    }
    benchmark::DoNotOptimize(fetched);
  }
  const auto groups = static_cast<int64_t>(state.range(0));
  state.SetItemsProcessed(state.iterations() * groups * static_cast<int64_t>(inner.tokens.size()));
}
BENCHMARK(BM_FetchGroups)->Arg(100)->Arg(10'000);

// Output as the generator leaves it: made tokens and made groups around host groups.
void BM_EncodeStream(benchmark::State& state) {
  const WireLevel level(static_cast<size_t>(state.range(0)));
  Context ctx;
  TokenStream statements;
  decode_level(level.view(), statements);
  TokenStream out;
  out.push_back(Context::ident("fn", kCallSite));
  out.push_back(Context::ident("main", kCallSite));
  out.push_back(ctx.make_group(Delimiter::Parenthesis, {}, kCallSite));
  out.push_back(ctx.make_group(Delimiter::Brace, statements, kCallSite));
  const auto tokens = static_cast<int64_t>(statements.size() + 4);
  for (auto _ : state) {
    Vec<QuarnWireOut> records;
    String pool;
    encode_stream(ctx, out, records, pool);
    benchmark::DoNotOptimize(records.data());
  }
  state.SetItemsProcessed(state.iterations() * tokens);
}
BENCHMARK(BM_EncodeStream)->Arg(100)->Arg(10'000);

}  // namespace
}  // namespace quarn
