// Editing on the canvas with the pointer: a press grabs a handle, a line end,
// a column boundary, an element or the empty canvas (in that order) and
// starts a `PointerInteraction`; each move while the button is held commits
// one step into the batch the press opened (the in-memory deck only); the
// release decides what reaches the document: the whole drag as one change,
// a template override in its place, or nothing for a click.
//
//   pointer_down(state, x, y, view, ui_scale, shift);
//   pointer_drag(state, x2, y2, view, ui_scale, shift, alt);
//   pointer_up(state);
//
// Positions are view coordinates; screen distances are view units times
// `ui_scale`, divided by the view scale where they meet slide units.
#pragma once

#include <span>
#include <vector>

#include "lumivale/core/model/values.hpp"
#include "lumivale/editor/session/interaction.hpp"

namespace lumivale::core {
struct Element;
}  // namespace lumivale::core

namespace lumivale::editor {

struct EditorState;

struct HoverHit {
  HandleKind kind = HandleKind::none;
  double rotation = 0.0;  // the single selected element's, when one of its handles is hit
  friend bool operator==(const HoverHit&, const HoverHit&) = default;
};

// Nothing during a text edit or a crop gesture, on a deck without slides, or
// for a view that maps nothing (scale not positive and finite).
void pointer_down(EditorState& state, double x, double y, const ViewTransform& view, double ui_scale, bool shift);
HoverHit hover_hit_kind(const EditorState& state, double x, double y, const ViewTransform& view, double ui_scale);
void pointer_drag(EditorState& state, double x, double y, const ViewTransform& view, double ui_scale, bool shift,
                  bool alt);
void pointer_up(EditorState& state);

// The transforms of the current slide's elements with these ids, in the
// order given; ids without an element are skipped.
std::vector<pointer::PressFrame> element_frames(const EditorState& state, std::span<const core::ElementId> ids);
// Slide order.
std::vector<core::ElementId> group_member_ids(std::span<const core::Element> elements, const core::Ulid& group);
// The selected ids that name an element of the current slide, in selection order.
std::vector<core::ElementId> selected_ids_on_slide(const EditorState& state);
// The group of each listed element that has one, in slide order, repeats kept.
std::vector<core::Ulid> element_group_ids(std::span<const core::Element> elements,
                                          std::span<const core::ElementId> ids);

}  // namespace lumivale::editor
