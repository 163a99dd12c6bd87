// The other libraries' side of the JSON benchmarks: parsing the same document
// as json_bench.cpp into RapidJSON, simdjson and nlohmann-json trees and
// printing those trees, in a file of its own so that json_bench.cpp does not
// compile their templates. Linked after json_bench.cpp, these run after its
// benchmarks.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#if LUMIVALE_HAVE_NLOHMANN
#include <nlohmann/json.hpp>
#endif
#if LUMIVALE_HAVE_RAPIDJSON
#if defined(__SSE2__)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#endif
#if LUMIVALE_HAVE_SIMDJSON
#include <simdjson.h>
#endif

#include "json_bench.hpp"

namespace bench {
namespace {

#if LUMIVALE_HAVE_RAPIDJSON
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
#endif

#if LUMIVALE_HAVE_SIMDJSON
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
#endif

#if LUMIVALE_HAVE_NLOHMANN
void BM_ParseTree_Nlohmann(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    auto value = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(value);
  }
  set_bytes(state, text.size());
}
BENCHMARK(BM_ParseTree_Nlohmann)->Unit(benchmark::kMillisecond);
#endif

#if LUMIVALE_HAVE_RAPIDJSON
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
#endif

#if LUMIVALE_HAVE_NLOHMANN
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
#endif

}  // namespace
}  // namespace bench
