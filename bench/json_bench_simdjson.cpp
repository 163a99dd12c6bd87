// simdjson's side of the JSON benchmarks: parsing the same document as
// json_bench.cpp into a simdjson DOM, in a file of its own.
#if LUMIVALE_HAVE_SIMDJSON
#include <benchmark/benchmark.h>

#include <string>

#include <simdjson.h>

#include "json_bench.hpp"

namespace bench {
namespace {

// The parse builds the whole DOM (a tape of every value); nothing is left to
// materialise by walking it.
void BM_ParseTree_Simdjson(benchmark::State& state) {
  const simdjson::padded_string text(document());
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element root;
    if (parser.parse(text).get(root) != simdjson::SUCCESS) state.SkipWithError("simdjson refused the text");
    benchmark::DoNotOptimize(root);
  }
  set_bytes(state, text.size());
  state.SetLabel(std::string(simdjson::get_active_implementation()->name()));
}
BENCHMARK(BM_ParseTree_Simdjson)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
#endif
