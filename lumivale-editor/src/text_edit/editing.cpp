#include "lumivale/editor/text_edit/editing.hpp"

#include <algorithm>
#include <utility>

#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/crop/crop.hpp"
#include "lumivale/editor/linked/template_aware.hpp"
#include "lumivale/editor/text_edit/element_text.hpp"
#include "lumivale/editor/text_edit/operations.hpp"

namespace lumivale::editor {

bool begin_text_edit(EditorState& state, render::TextContext& context, const core::ElementId& id) {
  if (pointer_interaction_active(state)) return false;
  end_text_edit(state);
  const core::Slide* slide = current_slide(state);
  if (!slide) return false;
  const auto element = std::ranges::find(slide->elements, id, &core::Element::id);
  if (element == slide->elements.end() || element->locked) return false;
  const auto* text = element->kind.as<core::TextElement>();
  if (!text) return false;
  const core::Transform& box = element->transform;
  TextEditSession session = new_text_edit_session(context, id, *text, box.w);
  session.frame = ElementFrame{box.x, box.y, box.w, box.h, box.rotation};
  text_edit_select_all(session, context);
  state.text_edit = std::move(session);
  state.selected_ids = {id};
  state.table_cell_selection.reset();
  return true;
}

void end_text_edit(EditorState& state) {
  finish_gesture(state);
  state.text_selecting = false;
  if (!state.text_edit) return;
  const TextEditSession session = std::move(*state.text_edit);
  state.text_edit.reset();
  auto stored = text_edit_to_element_text(session, session.initial);
  if (!stored) return;
  // Found by the element, not the current index: slides a collaborator
  // inserted or removed meanwhile must not send the text to another slide.
  const auto& slides = state.deck.slides;
  const auto slide = std::ranges::find_if(slides, [&](const core::Slide& s) {
    return std::ranges::find(s.elements, session.target_id, &core::Element::id) != s.elements.end();
  });
  if (slide == slides.end()) return;
  core::Command command = template_aware_command(
      state, std::size_t(slide - slides.begin()),
      core::cmd::SetElementKind{slide->id, session.target_id, core::ElementKind{core::KnownElementKind{*stored}}});
  if (const auto* batch = std::get_if<core::cmd::Batch>(&command); batch && batch->commands.empty()) return;
  commit_command(state, std::move(command));
}

bool open_text_has_changes(const EditorState& state) {
  return state.text_edit && text_edit_has_changes(*state.text_edit);
}

}  // namespace lumivale::editor
