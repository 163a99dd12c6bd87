#include <optional>
#include <span>
#include <utility>
#include <variant>

#include "canvas.hpp"
#include "lumivale/base/overloaded.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/commit/override_values.hpp"
#include "lumivale/editor/pointer/pointer.hpp"
#include "lumivale/editor/resolution/resolve.hpp"
#include "lumivale/editor/session/state.hpp"
#include "lumivale/editor/table/table.hpp"

namespace lumivale::editor {
namespace {

const core::Element* find_on_slide(const EditorState& state, const core::ElementId& id) {
  const core::Slide* slide = current_slide(state);
  return slide ? canvas::find(*slide, id) : nullptr;
}

// The drag's steps never reach the document; the deck goes back to it.
void discard_batch(EditorState& state) {
  state.pending_batch.reset();
  reread_deck(state);
  ++state.deck_generation;
}

// A drag that brought every element back where it was writes nothing: the
// deck goes back to the document's, which still holds those frames.
bool returned_to_start(EditorState& state, std::span<const core::ElementId> ids) {
  const core::Slide* slide = current_slide(state);
  if (!slide || !state.pending_batch || state.pending_batch->empty()) return false;
  core::Deck stored = crdt::read_document(*state.document);
  const auto stored_slide = std::ranges::find(stored.slides, slide->id, &core::Slide::id);
  if (stored_slide == stored.slides.end()) return false;
  for (const core::ElementId& id : ids) {
    const core::Element* now = canvas::find(*slide, id);
    const core::Element* before = canvas::find(*stored_slide, id);
    if (!now || !before || !(now->transform == before->transform)) return false;
  }
  state.pending_batch.reset();
  state.deck = std::move(stored);
  ++state.deck_generation;
  return true;
}

void write_batch(EditorState& state) {
  close_command_batch(state);
  reread_deck(state);
}

// A free element's steps reach the document as one batch; a template
// element's result becomes its "transform" override instead, since the next
// instantiation would rebuild the element from the template.
void end_single(EditorState& state, const core::ElementId& id) {
  const auto key = current_slide(state) ? resolve_element(state, state.current_slide, id) : std::nullopt;
  if (!key) {
    if (!returned_to_start(state, std::span(&id, 1))) write_batch(state);
    return;
  }
  const core::Element* dragged = find_on_slide(state, id);
  const std::optional<core::Transform> result = dragged ? std::optional(dragged->transform) : std::nullopt;
  discard_batch(state);
  const auto slide = current_slide_id(state);
  if (!result || !slide) return;
  const core::Element* stored = find_on_slide(state, id);
  if (stored && stored->transform == *result) return;
  json::Value value = transform_to_json_value_or_null(*result);
  if (value.is_null()) return;
  commit_command(state, core::cmd::SetOverride{*slide, core::PropOverride{*key, "transform", std::move(value)}});
}

void release(EditorState& state, const pointer::Move& move) {
  const auto& selected = state.selected_ids;
  if (selected.size() >= 2 && std::ranges::find(selected, move.element) != selected.end()) {
    if (state.pending_batch && !state.pending_batch->empty()) {
      if (!returned_to_start(state, selected)) commit_gesture_transforms(state, selected);
      return;
    }
    // A click on one member of the selection keeps that member (or its group).
    write_batch(state);
    state.selected_ids = {move.element};
    state.table_cell_selection.reset();
    const core::Slide* slide = current_slide(state);
    const core::Element* element = slide ? canvas::find(*slide, move.element) : nullptr;
    if (element && element->group) state.selected_ids = group_member_ids(slide->elements, *element->group);
    return;
  }
  if (move.deferred) {
    // A click on the one selected table selects the cell under the press.
    write_batch(state);
    if (const auto cell = table_cell_at_point(state, move.element, move.press_point)) {
      state.table_cell_selection = TableCellSelection{move.element, *cell, *cell};
    }
    return;
  }
  end_single(state, move.element);
}

void release(EditorState& state, const pointer::GroupResize& group) {
  std::vector<core::ElementId> ids;
  ids.reserve(group.press_frames.size());
  for (const auto& frame : group.press_frames) ids.push_back(frame.element);
  if (!returned_to_start(state, ids)) commit_gesture_transforms(state, ids);
}

void release(EditorState& state, const pointer::ColumnResize& column) {
  const core::Element* element = find_on_slide(state, column.element);
  const auto* table = element ? element->kind.as<core::TableElement>() : nullptr;
  if (!table || table->columns == column.press_columns) {
    discard_batch(state);
    return;
  }
  const auto key = resolve_element(state, state.current_slide, column.element);
  if (!key) {
    write_batch(state);
    return;
  }
  json::Value columns = table_columns_to_json_value_or_null(table->columns);
  discard_batch(state);
  const auto slide = current_slide_id(state);
  if (!slide) return;
  commit_command(state, core::cmd::SetOverride{*slide, core::PropOverride{*key, "columns", std::move(columns)}});
}

}  // namespace

void pointer_up(EditorState& state) {
  const PointerInteraction interaction = std::exchange(state.pointer_interaction, pointer::Idle{});
  state.guides.clear();
  std::visit(base::Overloaded{[](const pointer::Idle&) {}, [](const pointer::AreaSelect&) {},
                              [&](const pointer::Move& move) { release(state, move); },
                              [&](const pointer::Resize& resize) { end_single(state, resize.element); },
                              [&](const pointer::Rotate& rotate) { end_single(state, rotate.element); },
                              [&](const pointer::LineEndpoint& line) { end_single(state, line.element); },
                              [&](const pointer::GroupResize& group) { release(state, group); },
                              [&](const pointer::ColumnResize& column) { release(state, column); }},
             interaction);
}

}  // namespace lumivale::editor
