#include "lumivale/editor/slides/background.hpp"

#include <algorithm>
#include <cstddef>

#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/crop/crop.hpp"
#include "lumivale/editor/navigation/navigation.hpp"
#include "lumivale/render/slide/quality.hpp"

namespace lumivale::editor {

void set_slide_background(EditorState& state, const core::Color& color) {
  const core::Slide* slide = current_slide(state);
  if (!can_edit(state) || slide == nullptr) return;
  if (slide->background == core::Background(color)) return;
  commit_command(state, core::cmd::SetBackground{slide->id, core::Background(color)});
}

bool reveal_quality_issue(EditorState& state, const core::SlideId& slide_id, const core::ElementId& element_id,
                          std::string_view fingerprint) {
  if (!can_edit(state)) return false;
  // A report made on another state of the deck may name elements that moved or changed.
  if (render::typographic_fit_fingerprint(state.deck, state.assets) != fingerprint) return false;
  const auto& slides = state.deck.slides;
  const auto slide = std::ranges::find(slides, slide_id, &core::Slide::id);
  if (slide == slides.end() ||
      std::ranges::find(slide->elements, element_id, &core::Element::id) == slide->elements.end()) {
    return false;
  }
  const auto index = static_cast<std::size_t>(slide - slides.begin());
  close_gestures(state);
  if (can_edit(state)) go_to_slide(state, index);
  state.slide_focus = false;
  state.selected_ids = {element_id};
  state.table_cell_selection.reset();
  state.guides.clear();
  return true;
}

}  // namespace lumivale::editor
