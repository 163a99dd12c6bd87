#include "lumivale/editor/text_edit/editing.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "lumivale/core/geometry/local_point.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/linked/template_aware.hpp"
#include "lumivale/editor/text_edit/element_text.hpp"
#include "lumivale/editor/text_edit/operations.hpp"

namespace lumivale::editor {
namespace {

// Found by the element, not the current index: slides a collaborator
// inserted or removed meanwhile must not send the text to another slide.
std::optional<std::size_t> slide_holding(const EditorState& state, const core::ElementId& id) {
  const auto& slides = state.deck.slides;
  const auto slide = std::ranges::find_if(slides, [&](const core::Slide& s) {
    return std::ranges::find(s.elements, id, &core::Element::id) != s.elements.end();
  });
  if (slide == slides.end()) return std::nullopt;
  return std::size_t(slide - slides.begin());
}

const core::Element* element_on(const core::Slide& slide, const core::ElementId& id) {
  const auto element = std::ranges::find(slide.elements, id, &core::Element::id);
  return element == slide.elements.end() ? nullptr : &*element;
}

const core::TextElement* stored_text(const EditorState& state, std::size_t slide_index, const core::ElementId& id) {
  const core::Element* element = element_on(state.deck.slides[slide_index], id);
  return element ? element->kind.as<core::TextElement>() : nullptr;
}

// One `set_element_kind`, as slot and override writes where the template
// makes the element; a batch that writes nothing is dropped.
void commit_text_element(EditorState& state, std::size_t slide_index, const core::ElementId& id,
                         core::TextElement text) {
  const core::SlideId slide_id = state.deck.slides[slide_index].id;
  core::Command command = template_aware_command(
      state, slide_index,
      core::cmd::SetElementKind{slide_id, id, core::ElementKind{core::KnownElementKind{std::move(text)}}});
  if (const auto* batch = std::get_if<core::cmd::Batch>(&command); batch && batch->commands.empty()) return;
  commit_command(state, std::move(command));
}

// The open session's element on the current slide and the window point in its
// unrotated frame; nothing for another slide's element or a point or view that
// measures nothing.
std::optional<std::pair<const core::Element*, Point>> press_in_element(const EditorState& state, Point window,
                                                                       const ViewTransform& view) {
  const core::Slide* slide = current_slide(state);
  const core::Element* element = slide ? element_on(*slide, state.text_edit->target_id) : nullptr;
  if (!element) return std::nullopt;
  if (!std::isfinite(window.x) || !std::isfinite(window.y) || !std::isfinite(view.offset_x) ||
      !std::isfinite(view.offset_y) || !std::isfinite(view.scale) || !(view.scale > 0.0))
    return std::nullopt;
  const Point on_slide{(window.x - view.offset_x) / view.scale, (window.y - view.offset_y) / view.scale};
  return std::pair{element, core::slide_point_to_local(element->transform, on_slide)};
}

}  // namespace

bool begin_text_edit(EditorState& state, render::TextContext& context, const core::ElementId& id) {
  if (pointer_interaction_active(state)) return false;
  end_text_edit(state);
  const core::Slide* slide = current_slide(state);
  if (!slide) return false;
  const core::Element* element = element_on(*slide, id);
  if (!element || element->locked) return false;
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
  close_gestures(state);
  state.text_selecting = false;
  if (!state.text_edit) return;
  const TextEditSession session = std::move(*state.text_edit);
  state.text_edit.reset();
  auto stored = text_edit_to_element_text(session, session.initial);
  if (!stored) return;
  if (const auto slide = slide_holding(state, session.target_id))
    commit_text_element(state, *slide, session.target_id, std::move(*stored));
}

bool open_text_has_changes(const EditorState& state) {
  return state.text_edit && text_edit_has_changes(*state.text_edit);
}

void open_text_backspace(EditorState& state, render::TextContext& context) {
  if (state.text_edit) text_edit_backspace(*state.text_edit, context);
}

void open_text_delete_forward(EditorState& state, render::TextContext& context) {
  if (state.text_edit) text_edit_delete_forward(*state.text_edit, context);
}

void open_text_commit_input(EditorState& state, render::TextContext& context, std::string_view text) {
  if (state.text_edit) text_edit_commit_input(*state.text_edit, context, text);
}

void open_text_set_preedit(EditorState& state, render::TextContext& context, std::string_view text,
                           std::optional<text::TextRange> cursor) {
  if (state.text_edit) text_edit_set_preedit(*state.text_edit, context, text, cursor);
}

void open_text_select_all(EditorState& state, render::TextContext& context) {
  if (state.text_edit) text_edit_select_all(*state.text_edit, context);
}

bool text_edit_takes_point(TextEditSession& session, render::TextContext& context, const core::Transform& frame,
                           Point local) {
  const bool in_box = local.x >= 0.0 && local.x <= frame.w && local.y >= 0.0 && local.y <= frame.h;
  return in_box || text_edit_contains_point(session, context, local.x, local.y);
}

bool text_edit_pointer_down(EditorState& state, render::TextContext& context, Point window_point,
                            const ViewTransform& view, bool extend) {
  if (!state.text_edit) return false;
  const auto press = press_in_element(state, window_point, view);
  if (!press) return false;
  const auto& [element, local] = *press;
  TextEditSession& session = *state.text_edit;
  if (!text_edit_takes_point(session, context, element->transform, local)) {
    end_text_edit(state);
    return false;
  }
  const auto x = static_cast<float>(local.x), y = static_cast<float>(local.y);
  if (extend) {
    text_edit_drag_to(session, context, x, y);
  } else {
    text_edit_click_at(session, context, x, y);
  }
  state.text_selecting = true;
  return true;
}

void text_edit_pointer_drag(EditorState& state, render::TextContext& context, Point window_point,
                            const ViewTransform& view) {
  if (!state.text_selecting || !state.text_edit) return;
  const auto press = press_in_element(state, window_point, view);
  if (!press) return;
  text_edit_drag_to(*state.text_edit, context, static_cast<float>(press->second.x),
                    static_cast<float>(press->second.y));
}

bool set_text_tracking(EditorState& state, std::optional<float> tracking) {
  if (tracking && !std::isfinite(*tracking)) return false;
  if (pointer_interaction_active(state) || !state.gesture.idle()) return false;
  if (!state.text_edit) {
    const core::Slide* slide = current_slide(state);
    if (!slide || state.selected_ids.size() != 1) return false;
    const core::ElementId id = state.selected_ids.front();
    const core::Element* element = element_on(*slide, id);
    const auto* text = element ? element->kind.as<core::TextElement>() : nullptr;
    if (!text) return false;
    core::TextElement changed = *text;
    if (!apply_text_tracking(changed, tracking)) return false;
    commit_text_element(state, state.current_slide, id, std::move(changed));
    return true;
  }
  // Out of the state while committing, so that the commits see no open text edit.
  TextEditSession session = std::move(*state.text_edit);
  state.text_edit.reset();
  const core::ElementId id = session.target_id;
  auto typed = text_edit_to_element_text(session, session.initial);
  const bool changed = text_edit_apply_tracking(session, tracking);
  const bool committed = changed && slide_holding(state, id).has_value();
  if (committed) {
    if (typed) commit_text_element(state, *slide_holding(state, id), id, std::move(*typed));
    // The template may store the typing differently: the tracking goes onto what is stored now.
    if (const auto slide = slide_holding(state, id)) {
      if (const auto* stored = stored_text(state, *slide, id)) {
        if (auto spaced = text_edit_to_element_text(session, *stored))
          commit_text_element(state, *slide, id, std::move(*spaced));
      }
    }
    if (const auto slide = slide_holding(state, id)) {
      if (const auto* stored = stored_text(state, *slide, id)) text_edit_rebase(session, *stored);
    }
  }
  state.text_edit = std::move(session);
  return committed;
}

}  // namespace lumivale::editor
