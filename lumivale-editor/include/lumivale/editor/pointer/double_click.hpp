// The second press of a double click on the canvas: text editing first, then
// the element whose data sheet or crop the window opens. Positions are view
// coordinates, as for a single press.
//
//   if (edit_text_at_point(state, context, x, y, view)) return;
//   if (auto chart = chart_under_pointer(state, x, y, view)) open_chart_sheet(*chart);
#pragma once

#include <optional>

#include "lumivale/core/model/values.hpp"
#include "lumivale/editor/session/interaction.hpp"

namespace lumivale::render {
struct TextContext;
}  // namespace lumivale::render

namespace lumivale::editor {

struct EditorState;

// Inside the open text edit: selects the word there and keeps the edit.
// Elsewhere the open edit is committed and the topmost unlocked element under
// the pointer opens for editing with its word selected. False when the press
// was not used: during a pointer interaction, on empty canvas or on an
// element without text.
bool edit_text_at_point(EditorState& state, render::TextContext& context, double x, double y,
                        const ViewTransform& view);
// The topmost unlocked element under the pointer when it is a chart (a
// table); none during a pointer interaction.
std::optional<core::ElementId> chart_under_pointer(const EditorState& state, double x, double y,
                                                   const ViewTransform& view);
std::optional<core::ElementId> table_under_pointer(const EditorState& state, double x, double y,
                                                   const ViewTransform& view);

}  // namespace lumivale::editor
