// The local history as whole states, and the state before the last undoable step.
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "lumivale/core/model/template_store.hpp"
#include "lumivale/crdt/document.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/editor/initial_sync/first_exchange.hpp"
#include "lumivale/editor/session/document_history.hpp"
#include "lumivale/ydoc/doc.hpp"
#include "lumivale/ydoc/undo.hpp"

namespace lumivale::editor {

std::optional<HistoryTimeline> history_timeline(EditorState& state) {
  auto copy = fork_document(*state.document);
  if (!copy) return std::nullopt;
  const core::TemplateStore templates = crdt::read_document(*copy).templates;
  auto txn = copy->doc().read();
  if (!txn) return std::nullopt;

  std::vector<ydoc::Snapshot> snapshots;
  const auto undo_items = state.undo_manager->undo_stack();
  const auto redo_items = state.undo_manager->redo_stack();
  for (const ydoc::StackItem& item : undo_items) {
    if (!item.before()) return std::nullopt;
    snapshots.push_back(*item.before());
  }
  snapshots.push_back(txn->snapshot());
  for (auto it = redo_items.rbegin(); it != redo_items.rend(); ++it) {
    if (!it->before()) return std::nullopt;
    snapshots.push_back(*it->before());
  }

  HistoryTimeline timeline{.current = undo_items.size()};
  for (const ydoc::Snapshot& snapshot : snapshots) {
    auto restored = restore_snapshot(*txn, *state.document, templates, state.assets, snapshot);
    if (!restored) return std::nullopt;
    timeline.states.push_back(std::move(*restored));
  }
  return timeline;
}

std::optional<HistoryState> copy_document_state(EditorState& state) {
  const auto undo_items = state.undo_manager->undo_stack();
  if (undo_items.empty() || !undo_items.back().before()) return std::nullopt;
  auto copy = fork_document(*state.document);
  if (!copy) return std::nullopt;
  auto txn = copy->doc().read();
  if (!txn) return std::nullopt;
  auto restored = restore_snapshot(*txn, *state.document, state.deck.templates, state.assets,
                                   *undo_items.back().before(), /*strict=*/true);
  if (!restored) return std::nullopt;
  return restored;
}

}  // namespace lumivale::editor
