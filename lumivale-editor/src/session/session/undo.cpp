#include "lumivale/editor/session/undo.hpp"

#include <algorithm>
#include <iterator>

#include "lumivale/crdt/data_sources.hpp"
#include "lumivale/crdt/element_order.hpp"
#include "lumivale/crdt/outline_register.hpp"

namespace lumivale::editor {

namespace {

// Re-read after a step of either kind: deck, outline and data sources, then
// the selection repaired. `undone_depth` is the depth the undo left.
void after_history_step(EditorState& state, std::optional<HistoryDepth> undone_depth) {
  reread_deck(state);
  (void)crdt::copy_outline_to_bundle(*state.document, state.assets);
  (void)crdt::copy_data_sources_to_bundle(*state.document, state.assets);
  const core::Slide* slide = current_slide(state);
  std::erase_if(state.selected_ids, [&](const core::ElementId& id) {
    return !slide || std::ranges::find(slide->elements, id, &core::Element::id) == slide->elements.end();
  });
  state.table_cell_selection = selected_table_cell_range(state);
  state.guides.clear();
  if (undone_depth && slide) {
    auto snapshot = std::ranges::find(state.selection_snapshots, *undone_depth, &SelectionSnapshot::revision);
    if (snapshot != state.selection_snapshots.end() && snapshot->slide_id == slide->id) {
      auto present = snapshot_elements_present(snapshot->element_ids, *slide);
      if (!present.empty()) {
        state.selected_ids = std::move(present);
        state.table_cell_selection.reset();
      }
    }
  }
  ++state.deck_generation;
}

}  // namespace

std::expected<ydoc::MapRef, ydoc::Error> scope_root_map(crdt::SharedDocument& document, std::string_view name) {
  return crdt::root_map(document, name);
}

std::expected<ydoc::ArrayRef, ydoc::Error> scope_root_array(crdt::SharedDocument& document, std::string_view name) {
  return crdt::root_array(document, name);
}

std::shared_ptr<ydoc::UndoManager> new_undo_manager(crdt::SharedDocument& document) {
  crdt::seed_element_order(document);
  auto manager = std::make_shared<ydoc::UndoManager>(
      document.doc(), ydoc::UndoManagerOptions{
                          .capture_timeout_ms = 0, .clock = [] { return std::uint64_t{0}; }, .record_snapshots = true});
  namespace roots = crdt::roots;
  // A root a peer made of the other kind stays out of the scope.
  const auto add_map = [&](std::string_view name) {
    if (auto root = scope_root_map(document, name)) (void)manager->add_to_scope(*root);
  };
  const auto add_array = [&](std::string_view name) {
    if (auto root = scope_root_array(document, name)) (void)manager->add_to_scope(*root);
  };
  add_map(roots::meta);
  add_map(roots::theme);
  add_map(roots::theme_revisions);
  add_array(roots::order);
  add_map(roots::slides);
  add_map(roots::story_outline);
  add_map(roots::data_sources);
  add_array(roots::data_source_order);
  manager->add_tracked_origin(ydoc::Origin(crdt::origins::local));
  manager->add_tracked_origin(ydoc::Origin(crdt::origins::initial_history));
  return manager;
}

void undo(EditorState& state) {
  if (interaction_busy(state)) return;
  const HistoryDepth depth = history_depth(state);
  if (!state.undo_manager->undo_stack().empty()) {
    (void)state.undo_manager->undo();
  } else if (!history_step(state, HistoryDirection::Undo)) {
    return;
  }
  after_history_step(state, depth);
}

void redo(EditorState& state) {
  if (interaction_busy(state)) return;
  if (state.history.redo.empty()) {
    (void)state.undo_manager->redo();
  } else if (!history_step(state, HistoryDirection::Redo)) {
    return;
  }
  after_history_step(state, std::nullopt);
}

bool history_step(EditorState& state, HistoryDirection direction) {
  const bool undoing = direction == HistoryDirection::Undo;
  std::vector<HistoryEntry>& from = undoing ? state.history.undo : state.history.redo;
  std::vector<HistoryEntry>& to = undoing ? state.history.redo : state.history.undo;
  if (from.empty()) return false;
  const HistoryEntry& entry = from.back();
  const DeckSnapshot& base = undoing ? entry.after : entry.before;
  const DeckSnapshot& target = undoing ? entry.before : entry.after;
  HistoryServices& services = *state.history_services;

  auto merged = services.merge_decks_three_way(base.deck, target.deck, state.deck);
  if (!merged) return false;
  core::AssetMap assets = state.assets;
  if (!services.merge_asset_three_way(base.assets, target.assets, assets, crdt::outline_asset_path)) return false;
  if (!services.merge_data_sources_three_way(base, target, *merged, assets)) return false;
  const auto update = services.document_update_for(*state.document, state.assets, state.deck, {*merged, assets});
  if (!update) return false;
  auto converted = history_to_entries(state);
  if (!converted || !converted->undo.empty()) return false;
  if (!state.document->doc().apply_update_v1(*update, ydoc::Origin(crdt::origins::upload_history))) return false;

  (void)state.undo_manager->clear();
  state.selection_snapshots.clear();
  HistoryEntry stepped = std::move(from.back());
  from.pop_back();
  state.history.redo.insert(state.history.redo.begin(), std::make_move_iterator(converted->redo.begin()),
                            std::make_move_iterator(converted->redo.end()));
  to.push_back(std::move(stepped));
  state.deck = std::move(*merged);
  state.assets = std::move(assets);
  return true;
}

std::optional<HistoryEntry> history_entry_from_item(const ydoc::ReadTxn& fork, const EditorState& state,
                                                    const ydoc::StackItem& item, bool swap) {
  if (!item.before() || !item.after()) return std::nullopt;
  HistoryServices& services = *state.history_services;
  auto first = services.state_at_snapshot(fork, state, state.deck.templates, *item.before());
  if (!first) return std::nullopt;
  auto second = services.state_at_snapshot(fork, state, state.deck.templates, *item.after());
  if (!second) return std::nullopt;
  if (swap) return HistoryEntry{std::move(*second), std::move(*first)};
  return HistoryEntry{std::move(*first), std::move(*second)};
}

std::optional<ConvertedHistory> history_to_entries(EditorState& state) {
  auto fork = state.history_services->fork_document(*state.document, /*keep_deleted=*/true);
  if (!fork) return std::nullopt;
  auto txn = fork->doc().read();
  if (!txn) return std::nullopt;
  ConvertedHistory converted;
  for (const ydoc::StackItem& item : state.undo_manager->undo_stack()) {
    auto entry = history_entry_from_item(*txn, state, item, false);
    if (!entry) return std::nullopt;
    converted.undo.push_back(std::move(*entry));
  }
  for (const ydoc::StackItem& item : state.undo_manager->redo_stack()) {
    auto entry = history_entry_from_item(*txn, state, item, true);
    if (!entry) return std::nullopt;
    converted.redo.push_back(std::move(*entry));
  }
  return converted;
}

std::vector<core::ElementId> snapshot_elements_present(const std::vector<core::ElementId>& ids,
                                                       const core::Slide& slide) {
  std::vector<core::ElementId> present;
  for (const core::ElementId& id : ids) {
    if (std::ranges::find(slide.elements, id, &core::Element::id) != slide.elements.end()) present.push_back(id);
  }
  return present;
}

}  // namespace lumivale::editor
