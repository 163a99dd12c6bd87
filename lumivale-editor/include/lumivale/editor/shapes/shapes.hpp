// Shape booleans, masking and theme colour cycling on the selected elements
// of the current slide. Each does nothing while the editor is busy, and each
// commits one batch: one user action, one undo step.
//
//   combine_selected_shapes(state, core::PathBooleanOp::Union);  // "Unite"
//   mask_with_shape(state);   // the front shape clips the element behind it
#pragma once

#include "lumivale/core/geometry/path_boolean.hpp"
#include "lumivale/editor/session/state.hpp"

namespace lumivale::editor {

// Two or more free shapes with outlines become one path shape in the
// back-most one's place and style. Nothing when one selected element is
// anything else, or the result is empty or flat.
void combine_selected_shapes(EditorState& state, core::PathBooleanOp op);
// Exactly two free elements, the front one a shape with an outline: it
// becomes the back element's clip and goes.
void mask_with_shape(EditorState& state);
// Text and icon colours and shape fills step through the theme's background,
// surface, text and accent; any other colour (or no fill) goes to accent.
// Other kinds are skipped.
void cycle_selection_color(EditorState& state);

}  // namespace lumivale::editor
