#include "lumivale/editor/session/state.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "lumivale/core/model/json/values_json.hpp"
#include "lumivale/core/model/table_edit.hpp"
#include "lumivale/core/model/template_store.hpp"
#include "lumivale/crdt/data_sources.hpp"
#include "lumivale/crdt/outline_register.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "lumivale/editor/session/undo.hpp"

namespace lumivale::editor {

const core::Element* find_element(const core::Slide& slide, const core::ElementId& id) {
  auto it = std::ranges::find(slide.elements, id, &core::Element::id);
  return it == slide.elements.end() ? nullptr : &*it;
}

void apply_revision_rule(EditorState& state, std::size_t steps_before) {
  if (state.undo_manager->undo_stack().size() <= steps_before) return;
  clear_redo_history(state.history);
  const HistoryDepth depth = history_depth(state);
  std::erase_if(state.selection_snapshots, [&](const SelectionSnapshot& s) { return s.revision >= depth; });
  if (auto& bootstrap = state.sync_mode.bootstrapped;
      bootstrap && bootstrap->bootstrap_position && *bootstrap->bootstrap_position >= depth) {
    bootstrap->bootstrap_position.reset();
  }
  if (state.saved_revision && *state.saved_revision >= depth) state.saved_revision.reset();
}

void clear_redo_history(EditorHistory& history) { history.redo.clear(); }

EditorState new_editor_state(core::Deck deck, core::AssetMap assets) {
  auto document = std::make_shared<crdt::SharedDocument>(crdt::seed_document(deck));
  (void)crdt::seed_outline(*document, assets);
  (void)crdt::seed_data_sources(*document, assets);
  EditorState state;
  state.undo_manager = new_undo_manager(*document);
  state.document = std::move(document);
  state.deck = std::move(deck);
  state.assets = std::move(assets);
  return state;
}

EditorState open_editor(core::Deck deck, core::AssetMap assets) {
  return new_editor_state(std::move(deck), std::move(assets));
}

HistoryDepth history_depth(const DocumentSession& state) {
  const std::size_t steps = state.undo_manager ? state.undo_manager->undo_stack().size() : 0;
  return steps + state.history.undo.size();
}

bool interaction_busy(const CanvasState& state) {
  return !std::holds_alternative<pointer::Idle>(state.pointer_interaction) || state.text_edit.has_value() ||
         !state.gesture.idle();
}

bool can_edit(const CanvasState& state) { return !interaction_busy(state); }

bool pointer_interaction_active(const CanvasState& state) {
  return !std::holds_alternative<pointer::Idle>(state.pointer_interaction);
}

bool modified_since_saved(const DocumentSession& state) {
  if (state.pending_batch && !state.pending_batch->empty()) return true;
  return !state.saved_revision || *state.saved_revision != history_depth(state);
}

const core::Slide* current_slide(const EditorState& state) {
  if (state.current_slide >= state.deck.slides.size()) return nullptr;
  return &state.deck.slides[state.current_slide];
}

std::optional<core::SlideId> current_slide_id(const EditorState& state) {
  const core::Slide* slide = current_slide(state);
  if (!slide) return std::nullopt;
  return slide->id;
}

void reread_deck(EditorState& state) {
  state.deck = crdt::read_document(*state.document);
  const std::size_t count = state.deck.slides.size();
  if (count == 0) {
    state.current_slide = 0;
  } else if (state.current_slide >= count) {
    state.current_slide = count - 1;
  }
}

json::Value transform_to_json_value_or_null(const core::Transform& transform) {
  for (double v : {transform.x, transform.y, transform.w, transform.h, transform.rotation}) {
    if (!std::isfinite(v)) return json::Value();
  }
  return json::to_value(transform);
}

std::optional<TableCellSelection> selected_table_cell_range(const EditorState& state) {
  const auto& selection = state.table_cell_selection;
  if (!selection || state.selected_ids.size() != 1 || state.selected_ids.front() != selection->table) {
    return std::nullopt;
  }
  const core::Slide* slide = current_slide(state);
  const core::Element* element = slide ? find_element(*slide, selection->table) : nullptr;
  const auto* table = element ? element->kind.as<core::TableElement>() : nullptr;
  if (!table) return std::nullopt;
  const auto inside = [&](const core::CellPosition& cell) {
    return cell.row < table->rows.size() && cell.column < table->columns.size();
  };
  if (!inside(selection->anchor) || !inside(selection->focus)) return std::nullopt;
  const core::CellRange drawn{std::min(selection->anchor.row, selection->focus.row),
                              std::min(selection->anchor.column, selection->focus.column),
                              std::max(selection->anchor.row, selection->focus.row),
                              std::max(selection->anchor.column, selection->focus.column)};
  const core::CellRange widened = core::table_merged_range(*table, selection->anchor, selection->focus);
  if (widened == drawn) return selection;
  return TableCellSelection{selection->table, {widened.top, widened.left}, {widened.bottom, widened.right}};
}

}  // namespace lumivale::editor
