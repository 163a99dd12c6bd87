// Moving between slides and backing out of what is in progress (the Escape
// key). A change of slide first commits an open crop and then empties the
// selection, which belongs to one slide.
//
//   next_slide(state);          // nothing on the last slide
//   cancel_interaction(state);  // one level per call
#pragma once

#include <cstddef>

namespace lumivale::editor {

struct EditorState;

// Clamped to the last slide; nothing while busy or on a deck without slides.
void go_to_slide(EditorState& state, std::size_t index);
void next_slide(EditorState& state);
void previous_slide(EditorState& state);

// The innermost of: the crop gesture (closed, nothing committed), the text
// edit (its unsaved text dropped), the pointer interaction (its changes to
// the deck dropped, an area selection's selection restored), the cell
// selection, the selection.
void cancel_interaction(EditorState& state);

// The slide chosen in the navigator becomes current (the last one past the
// end) and keeps the focus with no element selected; nothing while busy.
void focus_slide_at(EditorState& state, std::size_t index);

}  // namespace lumivale::editor
