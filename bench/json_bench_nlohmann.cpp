// nlohmann-json's side of the JSON benchmarks: parsing the same document as
// json_bench.cpp into an nlohmann-json tree and printing it, in a file of its
// own.
#if LUMIVALE_HAVE_NLOHMANN
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "json_bench.hpp"

namespace bench {
namespace {

void BM_ParseTree_Nlohmann(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    auto value = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(value);
  }
  set_bytes(state, text.size());
}
BENCHMARK(BM_ParseTree_Nlohmann)->Unit(benchmark::kMillisecond);

void BM_PrintTree_Nlohmann(benchmark::State& state) {
  const nlohmann::json value = nlohmann::json::parse(document());
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = value.dump();
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  set_bytes(state, bytes);
}
BENCHMARK(BM_PrintTree_Nlohmann)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
#endif
