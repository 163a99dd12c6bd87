// The editor's road of one change on a 500-slide deck (20 elements each):
//
//   BM_CommitUndo500        one set_transform written into the document and
//                           undone by the editor's undo manager (snapshots on)
//   BM_EditorCommitUndo500  the same through commit_command and undo, each
//                           with its whole-deck read back
//   BM_DragStep500          one pointer_drag step of a pressed element of a
//                           20-element slide, snapping to the other 19; it
//                           changes the in-memory deck only. Bar: median
//                           under 1 ms.
//   BM_RemoteUpdate500      one peer's set_transform received as a sync
//                           update: applied, the deck read back
#include <cstdint>
#include <variant>

#include <benchmark/benchmark.h>

#include "deck_500.hpp"
#include "lumivale/crdt/adapter.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/find/find.hpp"
#include "lumivale/editor/initial_sync/receive.hpp"
#include "lumivale/editor/pointer/pointer.hpp"
#include "lumivale/editor/session/state.hpp"
#include "lumivale/editor/session/undo.hpp"
#include "lumivale/ydoc/sync_message.hpp"

namespace {

using namespace lumivale;

core::Command nudge(const core::Deck& deck, int round) {
  const core::Slide& slide = deck.slides[bench_decks::deck_slides / 2];
  const core::Element& element = slide.elements[3];
  core::Transform moved = element.transform;
  moved.x += 1.0 + round % 7;
  return core::cmd::SetTransform{slide.id, element.id, moved};
}

// BM_ReplaceAll500: replace all of a word found once on each slide of the
// 500-slide deck, every other slide bound to a template whose title shows the
// word through a slot (a slot write each), the others holding it in a free
// text (a kind change each); one batch and its whole-deck read back.
void BM_ReplaceAll500(benchmark::State& state) {
  editor::EditorState editor = editor::open_editor(bench_decks::replace_deck(), {});
  const std::string_view words[] = {"Milestone", "Checkpoint"};
  int round = 0;
  for (auto _ : state) {
    // Back and forth, so that every round finds the word on every slide.
    const auto done = editor::replace_all(editor, words[round % 2], words[(round + 1) % 2], true);
    ++round;
    if (done.replaced != bench_decks::deck_slides || done.skipped != 0) state.SkipWithError("not every slide");
  }
}
BENCHMARK(BM_ReplaceAll500)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CommitUndo500(benchmark::State& state) {
  const core::Deck deck = bench_decks::bench_deck();
  crdt::SharedDocument document = crdt::seed_document(deck);
  const auto manager = editor::new_undo_manager(document);
  int round = 0;
  for (auto _ : state) {
    if (!crdt::apply_command_to_document_plain(document, nudge(deck, ++round))) state.SkipWithError("refused");
    if (manager->undo_stack().size() != 1) state.SkipWithError("no undo step");
    if (!manager->undo().value_or(false)) state.SkipWithError("nothing undone");
  }
}
BENCHMARK(BM_CommitUndo500)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_EditorCommitUndo500(benchmark::State& state) {
  editor::EditorState editor = editor::open_editor(bench_decks::bench_deck(), {});
  int round = 0;
  for (auto _ : state) {
    editor::commit_command(editor, nudge(editor.deck, ++round));
    editor::undo(editor);
    if (editor::history_depth(editor) != 0) state.SkipWithError("not undone");
  }
}
BENCHMARK(BM_EditorCommitUndo500)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DragStep500(benchmark::State& state) {
  editor::EditorState editor = editor::open_editor(bench_decks::bench_deck(), {});
  editor.current_slide = bench_decks::deck_slides / 2;
  const core::Transform& frame = editor.deck.slides[editor.current_slide].elements[3].transform;
  const double x = frame.x + frame.w / 2.0, y = frame.y + frame.h / 2.0;
  const editor::ViewTransform view{0, 0, 1};
  editor::pointer_down(editor, x, y, view, 1.0, false);
  if (!std::holds_alternative<editor::pointer::Move>(editor.pointer_interaction)) state.SkipWithError("no move");
  // Two places among the other elements' edges: every step moves and snaps.
  int round = 0;
  std::int64_t snapped = 0;
  for (auto _ : state) {
    const bool there = ++round % 2 == 0;
    editor::pointer_drag(editor, x + (there ? 103.0 : 57.0), y + (there ? 211.0 : 94.0), view, 1.0, false, false);
    snapped += editor.guides.empty() ? 0 : 1;
  }
  if (editor.pending_batch->size() != static_cast<std::size_t>(round)) state.SkipWithError("a step moved nothing");
  state.counters["snapped"] = benchmark::Counter(static_cast<double>(snapped) / round);
}
BENCHMARK(BM_DragStep500)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RemoteUpdate500(benchmark::State& state) {
  editor::EditorState editor = editor::open_editor(bench_decks::bench_deck(), {});
  editor::attach_sync_observer(editor);
  crdt::SharedDocument peer = *editor.document->scratch_copy();
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const ydoc::StateVector known = editor.document->doc().read()->state_vector();
    if (!crdt::apply_command_to_document_plain(peer, nudge(editor.deck, ++round))) state.SkipWithError("refused");
    const ydoc::Bytes message =
        ydoc::encode_message(ydoc::SyncUpdate{peer.doc().read()->encode_state_as_update_v1(known)});
    const std::uint64_t generation = editor.deck_generation;
    state.ResumeTiming();
    (void)editor::receive_sync_message(editor, message);
    if (editor.deck_generation != generation + 1) state.SkipWithError("not applied");
  }
}
BENCHMARK(BM_RemoteUpdate500)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
