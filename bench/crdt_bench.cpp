// The shared document store on the editor's main road: a 500-slide deck (20
// elements each) written into a new document and read back whole. The same
// work runs in the real yjs in bench/crdt/yjs_deck_bench.mjs (same layout, the
// same JSON texts); bench/crdt_vs_yjs.sh puts the two medians side by side.
//
//   BM_SeedAndRead500   seed_document + read_document of the deck
//   BM_SlotValue500     one set_slot_value regenerating a template slide of that deck
//   BM_ZIndexKeyGrowth  1,000 alternating set_z_index between two neighbours:
//                       the longest order key (digits) and the time to read the slide back
// (BM_SlotValue500, BM_Bootstrap500 and BM_AcceptRefresh500: crdt_slot_bench.cpp,
// crdt_bootstrap_bench.cpp, crdt_refresh_bench.cpp.)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "deck_500.hpp"
#include "lumivale/core/commands/command.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/crdt/adapter.hpp"
#include "lumivale/crdt/element_order.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace {

using namespace lumivale;

using bench_decks::bench_deck;
using bench_decks::deck_elements;
using bench_decks::deck_slides;
using bench_decks::padded_id;

void BM_SeedAndRead500(benchmark::State& state) {
  const core::Deck deck = bench_deck();
  std::size_t doc_bytes = 0;
  for (auto _ : state) {
    crdt::SharedDocument document = crdt::seed_document(deck);
    const core::Deck back = crdt::read_document(document);
    if (back.slides.size() != deck.slides.size() || back.slides.back().elements.size() != deck_elements) {
      state.SkipWithError("the deck did not read back whole");
    }
    state.PauseTiming();
    doc_bytes = document.doc().read()->encode_state_as_update_v1().size();
    state.ResumeTiming();
  }
  state.counters["doc_bytes"] = static_cast<double>(doc_bytes);
}
BENCHMARK(BM_SeedAndRead500)->Unit(benchmark::kMillisecond);

void BM_ZIndexKeyGrowth(benchmark::State& state) {
  const core::Deck deck = bench_deck();
  const core::SlideId slide = deck.slides[0].id;
  const core::ElementId first = deck.slides[0].elements[0].id;
  const core::ElementId second = deck.slides[0].elements[1].id;
  std::size_t longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    crdt::SharedDocument document = crdt::seed_document(deck);
    state.ResumeTiming();
    for (int i = 0; i < 1000; ++i) {
      const core::ElementId& moved = i % 2 == 0 ? first : second;
      (void)crdt::apply_command_to_document_plain(document, core::cmd::SetZIndex{slide, moved, 1});
    }
    state.PauseTiming();
    auto txn = document.doc().read();
    const auto array = txn->find_map("slides")->get(*txn, ulid::to_text(slide.value))->as_map()->get(*txn, "elements");
    for (const crdt::OrderedElementEntry& entry : crdt::ordered_element_entries(*txn, *array->as_array())) {
      longest = std::max(longest, entry.key.size());
    }
    const auto started = std::chrono::steady_clock::now();
    const core::Deck back = crdt::read_deck(*txn, document.fallback_deck_id());
    state.counters["reread_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (back.slides[0].elements.size() != deck_elements) state.SkipWithError("elements lost");
    state.ResumeTiming();
  }
  state.counters["longest_key_digits"] = static_cast<double>(longest);
}
BENCHMARK(BM_ZIndexKeyGrowth)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
