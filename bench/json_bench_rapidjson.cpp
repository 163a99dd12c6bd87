// RapidJSON's side of the JSON benchmarks: parsing the same document as
// json_bench.cpp into a RapidJSON tree and printing it, in a file of its own so
// that json_bench.cpp does not compile its templates. Linked after
// json_bench.cpp, these run after its benchmarks.
#if LUMIVALE_HAVE_RAPIDJSON
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#if defined(__SSE2__)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "json_bench.hpp"

namespace bench {
namespace {

template <unsigned Flags>
void parse_rapidjson(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    rapidjson::Document dom;
    dom.Parse<Flags>(text.data(), text.size());
    if (dom.HasParseError()) state.SkipWithError("RapidJSON refused the text");
    benchmark::DoNotOptimize(dom);
  }
  set_bytes(state, text.size());
}

// Default flags: numbers may be off by an ulp, UTF-8 is not checked.
void BM_ParseTree_RapidJson(benchmark::State& state) { parse_rapidjson<rapidjson::kParseDefaultFlags>(state); }
BENCHMARK(BM_ParseTree_RapidJson)->Unit(benchmark::kMillisecond);

// What ours does too: exact numbers, UTF-8 checked.
void BM_ParseTree_RapidJsonExact(benchmark::State& state) {
  parse_rapidjson<rapidjson::kParseFullPrecisionFlag | rapidjson::kParseValidateEncodingFlag>(state);
}
BENCHMARK(BM_ParseTree_RapidJsonExact)->Unit(benchmark::kMillisecond);

void BM_PrintTree_RapidJson(benchmark::State& state) {
  rapidjson::Document dom;
  dom.Parse(document().data(), document().size());
  std::size_t bytes = 0;
  for (auto _ : state) {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    dom.Accept(writer);
    bytes = out.GetSize();
    benchmark::DoNotOptimize(out);
  }
  set_bytes(state, bytes);
}
BENCHMARK(BM_PrintTree_RapidJson)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
#endif
