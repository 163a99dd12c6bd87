// Setters whose target is not a property of one element kind: an element's
// opacity, the text colours of a table's cells and header, the slide's notes,
// the deck's theme, and the return of template elements to their template.
// Each commits the fewest commands that express the change, nothing when the
// value does not change, and nothing while the editor is busy.
//
//   set_selection_opacity(state, 0.5f);
//   revert_selection_to_template(state);   // one undo step for the whole selection
#pragma once

#include <optional>
#include <string>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/values.hpp"
#include "lumivale/editor/session/state.hpp"

namespace lumivale::editor {

// Clamped to [0, 1]; NaN is refused. A template element gets an "opacity"
// override; a free one is deleted and inserted again at its index, with its
// id and content, as one batch.
void set_selection_opacity(EditorState& state, float opacity);
// The uncovered cells of the selected cell range; none removes their own colour.
void set_table_cells_text_color(EditorState& state, std::optional<core::Color> color);
void set_table_header_text_color(EditorState& state, std::optional<core::Color> color);
// Absent and empty notes differ.
void set_slide_notes(EditorState& state, std::optional<std::string> notes);
void set_deck_theme(EditorState& state, core::Theme theme);
// Clears the overrides of every selected template element that has some, as one step.
void revert_selection_to_template(EditorState& state);
// The element of the current slide is made by the slide's template, which the
// deck holds, and the slide overrides it.
bool element_has_template_overrides(EditorState& state, const core::ElementId& id);

}  // namespace lumivale::editor
