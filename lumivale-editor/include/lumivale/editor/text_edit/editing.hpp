// Opening and closing the text edit of a slide's text element. Closing writes
// the edited text back as one undoable `set_element_kind`, turned into slot
// and override writes where the element comes from the slide's template.
//
//   if (begin_text_edit(state, context, element.id)) ...   // the whole text selected
//   text_edit_commit_input(*state.text_edit, context, "x");
//   end_text_edit(state);                                  // one undo step, or none when unchanged
//
// Canvas presses arrive as window points with the view transform of the
// canvas; they are measured in the element's unrotated frame.
//
// UI thread only, inside the editor state.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "lumivale/core/model/element.hpp"
#include "lumivale/editor/session/interaction.hpp"
#include "lumivale/editor/session/state.hpp"
#include "lumivale/render/text/text_context.hpp"

namespace lumivale::editor {

// Closes (and commits) any open session first, even when the new one cannot
// open; false during a pointer interaction, or for an element of the current
// slide that is absent, locked or not text.
bool begin_text_edit(EditorState& state, render::TextContext& context, const core::ElementId& id);
// Always closes the session; commits on the slide that holds the element.
void end_text_edit(EditorState& state);
// Whether the open session would store anything; false when none is open.
bool open_text_has_changes(const EditorState& state);

// The keys and the IME while a session is open; nothing otherwise.
void open_text_backspace(EditorState& state, render::TextContext& context);
void open_text_delete_forward(EditorState& state, render::TextContext& context);
void open_text_commit_input(EditorState& state, render::TextContext& context, std::string_view text);
void open_text_set_preedit(EditorState& state, render::TextContext& context, std::string_view text,
                           std::optional<text::TextRange> cursor);
void open_text_select_all(EditorState& state, render::TextContext& context);

// A point of the element's unrotated frame inside its box or on its text,
// which may reach beyond the box.
bool text_edit_takes_point(TextEditSession& session, render::TextContext& context, const core::Transform& frame,
                           Point local);
// True when the open session took the press: inside the element's box or on
// its (possibly overflowing) text, a click or, with `extend`, a drag from the
// anchor; later drags extend the selection until the pointer is released. A
// press elsewhere closes and commits the session and is the canvas's. False,
// with the session left open, while its element is not on the current slide.
bool text_edit_pointer_down(EditorState& state, render::TextContext& context, Point window_point,
                            const ViewTransform& view, bool extend);
void text_edit_pointer_drag(EditorState& state, render::TextContext& context, Point window_point,
                            const ViewTransform& view);

// The letter spacing of the open session's text (its typing committed first),
// else of the one selected text element. True when a change was committed;
// false for a non-finite value, while composing or busy with the pointer.
bool set_text_tracking(EditorState& state, std::optional<float> tracking);

}  // namespace lumivale::editor
