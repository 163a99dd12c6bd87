// The nlohmann-json side of the JSON benchmarks: parsing and printing the same
// document as json_bench.cpp, in a file of its own so that neither file pays
// for both libraries' templates.
#include <benchmark/benchmark.h>

#include <cstdint>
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
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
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
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_PrintTree_Nlohmann)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
