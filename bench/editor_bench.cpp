// The editor's road of one change on a 500-slide deck (20 elements each):
//
//   BM_CommitUndo500        one set_transform written into the document and
//                           undone by the editor's undo manager (snapshots on)
//   BM_EditorCommitUndo500  the same through commit_command and undo, each
//                           with its whole-deck read back
#include <benchmark/benchmark.h>

#include "deck_500.hpp"
#include "lumivale/crdt/adapter.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "lumivale/editor/editor/state.hpp"
#include "lumivale/editor/editor/undo.hpp"

namespace {

using namespace lumivale;

core::Command nudge(const core::Deck& deck, int round) {
  const core::Slide& slide = deck.slides[bench_decks::deck_slides / 2];
  const core::Element& element = slide.elements[3];
  core::Transform moved = element.transform;
  moved.x += 1.0 + round % 7;
  return core::cmd::SetTransform{slide.id, element.id, moved};
}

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

}  // namespace

BENCHMARK_MAIN();
