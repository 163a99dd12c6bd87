// The three-way deck merge on the 500-slide deck (20 elements each), with one
// element edited on each side, beside what it costs to prepare the three
// decks' merge values alone:
//
//   BM_MergeDecksThreeWay500   merge_decks_three_way(base, ours, theirs)
//   BM_ThreeMergeValues500     deck_merge_value of base, ours and theirs
#include <benchmark/benchmark.h>

#include "deck_500.hpp"
#include "lumivale/editor/session/deck_merge.hpp"

namespace {

using namespace lumivale;

struct Decks {
  core::Deck base = bench_decks::bench_deck();
  core::Deck ours = base;
  core::Deck theirs = base;
  Decks() {
    ours.slides[100].elements[3].transform.x += 10.0;
    theirs.slides[400].elements[5].opacity = 0.5f;
  }
};

void BM_MergeDecksThreeWay500(benchmark::State& state) {
  const Decks decks;
  for (auto _ : state) {
    auto merged = editor::merge_decks_three_way(decks.base, decks.ours, decks.theirs);
    if (!merged) state.SkipWithError("the merge found a conflict");
    benchmark::DoNotOptimize(merged);
  }
}
BENCHMARK(BM_MergeDecksThreeWay500)->Unit(benchmark::kMillisecond);

void BM_ThreeMergeValues500(benchmark::State& state) {
  const Decks decks;
  for (auto _ : state) {
    for (const core::Deck* deck : {&decks.base, &decks.ours, &decks.theirs}) {
      auto value = editor::deck_merge_value(*deck);
      benchmark::DoNotOptimize(value);
    }
  }
}
BENCHMARK(BM_ThreeMergeValues500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
