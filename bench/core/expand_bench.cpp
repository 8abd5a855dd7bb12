// The reader and the generator: whole expansions of the entry attributes through the C
// entry point, over inputs encoded once up front, so only the core's work is timed.
#include <benchmark/benchmark.h>

#include <string>

#include "encoded_input.h"
#include "sources.h"
#include "wire.h"

namespace quarn::bench {
namespace {

// Expands `item` under `which` with `args` once per iteration. Throughput counts the
// tokens the core was handed (the two top levels and every group it entered); the item's
// tokens at every depth are shown beside them.
void expand(benchmark::State& state, QuarnMacro which, const std::string& args,
            const std::string& item) {
  EncodedInput encoded(args, item);
  size_t read = 0;
  for (auto _ : state) {
    const QuarnInput input = encoded.input(which);
    QuarnResult* result = quarn_expand(&input);
    QuarnOutput output{};
    quarn_result_view(result, &output);
    const bool panicked = output.panicked != 0;
    const std::string message(reinterpret_cast<const char*>(output.text), output.text_len);
    benchmark::DoNotOptimize(output.records);
    quarn_result_free(result);
    if (panicked) {
      state.SkipWithError(("the macro panicked: " + message).c_str());
      return;
    }
    read = encoded.tokens_read();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(read));
  state.counters["read"] = static_cast<double>(read);
  state.counters["item"] = static_cast<double>(encoded.item_tokens());
}

void BM_ExpandMain(benchmark::State& state) {
  expand(state, QUARN_MAIN, "worker_threads = 2", realistic_function());
}
BENCHMARK(BM_ExpandMain);

void BM_ExpandTest(benchmark::State& state) {
  expand(state, QUARN_TEST, "flavor = \"multi_thread\", worker_threads = 2", realistic_function());
}
BENCHMARK(BM_ExpandTest);

void BM_ExpandWide(benchmark::State& state) {
  expand(state, QUARN_MAIN, "", wide_function(static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_ExpandWide)->Arg(1'000)->Arg(10'000)->Arg(100'000);

void BM_ExpandNested(benchmark::State& state) {
  expand(state, QUARN_MAIN, "", nested_function(static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_ExpandNested)->Arg(1'000)->Arg(10'000)->Arg(100'000);

}  // namespace
}  // namespace quarn::bench
