// The shared document store's bootstrap from a bundle, on the 500-slide deck
// of crdt_bench.cpp (one program; this registers after its own):
//
//   BM_Bootstrap500     bootstrap_from_bundle of the deck's bundle bytes
#include <benchmark/benchmark.h>

#include "deck_500.hpp"
#include "lumivale/core/bundle/bundle.hpp"
#include "lumivale/crdt/bundle_bootstrap.hpp"

namespace {

using namespace lumivale;

using bench_decks::bench_deck;
using bench_decks::deck_slides;

void BM_Bootstrap500(benchmark::State& state) {
  core::DeckBundle bundle;
  bundle.deck = bench_deck();
  const auto bytes = core::write_bundle(bundle, 0);
  if (!bytes) return state.SkipWithError("no bundle");
  for (auto _ : state) {
    auto boot = crdt::bootstrap_from_bundle(*bytes);
    if (!boot || boot->deck.slides.size() != deck_slides) state.SkipWithError("bootstrap failed");
  }
  state.counters["bundle_bytes"] = static_cast<double>(bytes->size());
}
BENCHMARK(BM_Bootstrap500)->Unit(benchmark::kMillisecond);

}  // namespace
