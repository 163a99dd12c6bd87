// Opening and closing the text edit of a slide's text element. Closing writes
// the edited text back as one undoable `set_element_kind`, turned into slot
// and override writes where the element comes from the slide's template.
//
//   if (begin_text_edit(state, context, element.id)) ...   // the whole text selected
//   text_edit_commit_input(*state.text_edit, context, "x");
//   end_text_edit(state);                                  // one undo step, or none when unchanged
//
// UI thread only, inside the editor state.
#pragma once

#include "lumivale/core/model/element.hpp"
#include "lumivale/editor/editor/state.hpp"
#include "lumivale/render/text_context.hpp"

namespace lumivale::editor {

// Closes (and commits) any open session first, even when the new one cannot
// open; false during a pointer interaction, or for an element of the current
// slide that is absent, locked or not text.
bool begin_text_edit(EditorState& state, render::TextContext& context, const core::ElementId& id);
// Always closes the session; commits on the slide that holds the element.
void end_text_edit(EditorState& state);
// Whether the open session would store anything; false when none is open.
bool open_text_has_changes(const EditorState& state);

}  // namespace lumivale::editor
