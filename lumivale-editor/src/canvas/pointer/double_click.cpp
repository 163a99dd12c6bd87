#include "lumivale/editor/pointer/double_click.hpp"

#include "canvas.hpp"
#include "lumivale/core/geometry/local_point.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/session/state.hpp"
#include "lumivale/editor/text_edit/editing.hpp"
#include "lumivale/editor/text_edit/operations.hpp"

namespace lumivale::editor {

namespace {

void select_word(TextEditSession& session, render::TextContext& context, Point local) {
  text_edit_select_word_at(session, context, static_cast<float>(local.x), static_cast<float>(local.y));
}

// The topmost unlocked element of the current slide under the pointer.
const core::Element* element_under_pointer(const EditorState& state, double x, double y, const ViewTransform& view) {
  if (pointer_interaction_active(state) || !canvas::usable(x, y, view, 1.0)) return nullptr;
  const core::Slide* slide = current_slide(state);
  if (slide == nullptr) return nullptr;
  const auto hit = core::hit_test_element(*slide, canvas::to_slide(x, y, view));
  return hit ? canvas::find(*slide, *hit) : nullptr;
}

template <typename Kind>
std::optional<core::ElementId> kind_under_pointer(const EditorState& state, double x, double y,
                                                  const ViewTransform& view) {
  const core::Element* element = element_under_pointer(state, x, y, view);
  if (element == nullptr || element->kind.as<Kind>() == nullptr) return std::nullopt;
  return element->id;
}

}  // namespace

bool edit_text_at_point(EditorState& state, render::TextContext& context, double x, double y,
                        const ViewTransform& view) {
  if (pointer_interaction_active(state) || !canvas::usable(x, y, view, 1.0)) return false;
  const Point p = canvas::to_slide(x, y, view);
  const core::Slide* slide = current_slide(state);
  if (state.text_edit && slide != nullptr) {
    // An edit whose element is not on this slide stays open.
    if (const core::Element* edited = canvas::find(*slide, state.text_edit->target_id)) {
      const Point local = core::slide_point_to_local(edited->transform, p);
      if (text_edit_takes_point(*state.text_edit, context, edited->transform, local)) {
        select_word(*state.text_edit, context, local);
        return true;
      }
      end_text_edit(state);
    }
  }
  const core::Element* target = element_under_pointer(state, x, y, view);
  if (target == nullptr) return false;
  // Opening re-reads the deck, so the frame is noted first.
  const core::Transform frame = target->transform;
  if (!begin_text_edit(state, context, target->id)) return false;
  if (state.text_edit) select_word(*state.text_edit, context, core::slide_point_to_local(frame, p));
  return true;
}

std::optional<core::ElementId> chart_under_pointer(const EditorState& state, double x, double y,
                                                   const ViewTransform& view) {
  return kind_under_pointer<core::ChartElement>(state, x, y, view);
}

std::optional<core::ElementId> table_under_pointer(const EditorState& state, double x, double y,
                                                   const ViewTransform& view) {
  return kind_under_pointer<core::TableElement>(state, x, y, view);
}

}  // namespace lumivale::editor
