// Joining a relay's document with a local history of 20 steps on a 50-slide
// deck (20 elements each), beside one fork of the same document, in one run:
//
//   BM_FirstExchange20Steps   apply_sync_payload: the history rebuilt, the 20
//                             steps replayed and verified, the result installed
//   BM_ForkDocument50         fork_document of the editor's document
//
// The exchange's "per_step" counter is its time divided by the replayed steps;
// a step should cost at most ten forks.
#include <benchmark/benchmark.h>

#include "deck_500.hpp"
#include "lumivale/crdt/adapter.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/initial_sync/first_exchange.hpp"
#include "lumivale/editor/net/editor_sync.hpp"
#include "lumivale/editor/session/document_history.hpp"
#include "lumivale/editor/session/state.hpp"

namespace {

using namespace lumivale;

constexpr int history_steps = 20;

core::Deck deck_50() {
  core::Deck deck = bench_decks::bench_deck();
  deck.slides.resize(50);
  return deck;
}

// Each step moves another element of another slide.
editor::EditorState editor_with_history(const core::Deck& deck) {
  editor::EditorState state = editor::open_editor(deck, {});
  for (int i = 0; i < history_steps; ++i) {
    const core::Slide& slide = deck.slides[static_cast<std::size_t>(i * 2)];
    core::Transform moved = slide.elements[static_cast<std::size_t>(i % 20)].transform;
    moved.x += 7.0;
    editor::commit_command(
        state, core::cmd::SetTransform{slide.id, slide.elements[static_cast<std::size_t>(i % 20)].id, moved});
  }
  editor::start_initial_sync(state);
  return state;
}

// The relay's document: the same deck with one change of a peer.
ydoc::Bytes relay_payload(const core::Deck& deck) {
  crdt::SharedDocument relay = crdt::seed_document(deck);
  (void)crdt::apply_command_to_document_plain(relay, core::cmd::SetNotes{deck.slides[49].id, "peer"});
  return relay.doc().read()->encode_state_as_update_v1();
}

void BM_FirstExchange20Steps(benchmark::State& state) {
  const core::Deck deck = deck_50();
  const ydoc::Bytes payload = relay_payload(deck);
  for (auto _ : state) {
    state.PauseTiming();
    editor::EditorState editor = editor_with_history(deck);
    state.ResumeTiming();
    editor::apply_sync_payload(editor, payload);
    if (editor.sync->initial_sync_pending) state.SkipWithError("the first exchange did not complete");
    state.PauseTiming();
    { editor::EditorState gone = std::move(editor); }
    state.ResumeTiming();
  }
  state.counters["per_step"] = benchmark::Counter(static_cast<double>(state.iterations()) * history_steps,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FirstExchange20Steps)->Unit(benchmark::kMillisecond);

void BM_ForkDocument50(benchmark::State& state) {
  editor::EditorState editor = editor_with_history(deck_50());
  for (auto _ : state) {
    auto fork = editor::fork_document(*editor.document);
    if (!fork) state.SkipWithError("the fork failed");
    benchmark::DoNotOptimize(fork);
  }
}
BENCHMARK(BM_ForkDocument50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
