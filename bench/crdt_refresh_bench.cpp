// A data refresh accepted in the shared document store, on the
// 500-slide deck of crdt_bench.cpp (one program; this registers after its own):
//
//   BM_AcceptRefresh500 one data refresh (a bound text and its binding) accepted on that deck
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "deck_500.hpp"
#include "lumivale/core/bundle/deck_document.hpp"
#include "lumivale/core/commands/command.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/json/data_source_json.hpp"
#include "lumivale/crdt/data_refresh.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace {

using namespace lumivale;

using bench_decks::bench_deck;
using bench_decks::padded_id;

// Bindings read with the target codec, the commands prepared, the deck's JSON as its canonical text.
struct BenchRefresh final : crdt::DataRefreshServices {
  std::vector<core::Command> commands;
  std::optional<std::vector<crdt::DataBinding>> read_data_sources_entry(const core::Deck&,
                                                                        const core::AssetMap& assets) override {
    auto entries = crdt::split_data_sources_file(assets.at(std::string(crdt::data_sources_asset_path)));
    if (!entries) return std::nullopt;
    std::vector<crdt::DataBinding> bindings;
    for (const crdt::DataSourceBinding& binding : entries->bindings) {
      auto target = core::parse_data_target_text(binding.object.at("target").text());
      if (!target) return std::nullopt;
      bindings.push_back({*ulid::from_text(binding.id), std::move(*target)});
    }
    return bindings;
  }
  std::expected<std::vector<core::Command>, crdt::DataRefreshError> compute_refresh_commands(
      const crdt::PreparedDataRefresh&, const core::Deck&, const core::AssetMap&, core::ElementHook&) override {
    return commands;
  }
  std::optional<std::string> canonical_deck_json(const core::Deck& deck) override { return core::deck_json_text(deck); }
};

std::string bench_data_sources(const core::Element& target, const char* column) {
  return R"({"bindings":[{"id":")" + ulid::to_text(padded_id("01HB", 1)) + R"(","target":{"kind":"text","slide":")" +
         ulid::to_text(padded_id("01HZ", 0)) + R"(","element":")" + ulid::to_text(target.id.value) +
         R"(","aggregate":{"column":")" + column +
         R"(","operation":"sum","format":{"decimals":0,"decimal":"point"}}}}],"schema_version":1})";
}

void BM_AcceptRefresh500(benchmark::State& state) {
  const core::Deck deck = bench_deck();
  const core::Element& target = deck.slides[0].elements[0];
  const core::AssetMap assets{{std::string(crdt::data_sources_asset_path), bench_data_sources(target, "v")}};
  BenchRefresh services;
  crdt::PreparedDataRefresh refresh{deck, bench_data_sources(target, "w"), false};
  core::TextElement text = *target.kind.as<core::TextElement>();
  text.content = "42";
  refresh.deck.slides[0].elements[0].kind = text;
  services.commands = {core::cmd::SetElementKind{deck.slides[0].id, target.id, text}};
  for (auto _ : state) {
    state.PauseTiming();
    crdt::SharedDocument document = crdt::seed_document(deck);
    (void)crdt::seed_data_sources(document, assets);
    const crdt::DataSourceState expected = crdt::DataSourceState::of_bytes(assets.begin()->second);
    state.ResumeTiming();
    auto accepted = crdt::accept_data_refresh_unmeasured(document, expected, assets, refresh, services);
    if (!accepted || !*accepted) state.SkipWithError("refresh refused");
  }
}
BENCHMARK(BM_AcceptRefresh500)->Unit(benchmark::kMillisecond);

}  // namespace
