#include "lumivale/editor/navigation/navigation.hpp"

#include <algorithm>
#include <limits>
#include <utility>
#include <variant>

#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/session/state.hpp"

namespace lumivale::editor {
namespace {

void move_to_slide(EditorState& state, std::size_t target) {
  (void)close_gestures(state);
  if (interaction_busy(state)) return;
  const std::size_t count = state.deck.slides.size();
  if (count == 0) return;
  target = std::min(target, count - 1);
  if (target == state.current_slide) return;
  state.current_slide = target;
  state.selected_ids.clear();
  state.table_cell_selection.reset();
  state.guides.clear();
}

}  // namespace

void go_to_slide(EditorState& state, std::size_t index) { move_to_slide(state, index); }

void next_slide(EditorState& state) {
  const std::size_t current = state.current_slide;
  move_to_slide(state, current == std::numeric_limits<std::size_t>::max() ? current : current + 1);
}

void previous_slide(EditorState& state) {
  const std::size_t current = state.current_slide;
  move_to_slide(state, current == 0 ? 0 : current - 1);
}

void cancel_interaction(EditorState& state) {
  if (!state.gesture.idle()) {
    state.gesture = Gesture{};
    return;
  }
  if (state.text_edit) {
    state.text_edit.reset();
    state.text_selecting = false;
    return;
  }
  if (std::holds_alternative<pointer::Idle>(state.pointer_interaction)) {
    const bool had_cells = selected_table_cell_range(state).has_value();
    state.table_cell_selection.reset();
    if (!had_cells) state.selected_ids.clear();
    return;
  }
  const PointerInteraction interaction = std::exchange(state.pointer_interaction, pointer::Idle{});
  if (const auto* area = std::get_if<pointer::AreaSelect>(&interaction)) {
    state.selected_ids = area->press_selection;
    state.table_cell_selection.reset();
    return;
  }
  // Back to the deck of the press: the drag's steps lived only in memory.
  state.guides.clear();
  state.pending_batch.reset();
  reread_deck(state);
  ++state.deck_generation;
}

void focus_slide_at(EditorState& state, std::size_t index) {
  close_gestures(state);
  if (interaction_busy(state) || state.deck.slides.empty()) return;
  state.slide_focus = true;
  state.selected_ids.clear();
  state.table_cell_selection.reset();
  state.current_slide = std::min(index, state.deck.slides.size() - 1);
}

}  // namespace lumivale::editor
