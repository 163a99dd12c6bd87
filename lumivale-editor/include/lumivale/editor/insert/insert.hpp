// New elements on the current slide: an icon, the default text box, a shape,
// the default table, a decor motif and plain text from the clipboard. Each is
// built from the deck's theme (colours copied as they are now) and the current
// slide's own size, centred on it (a box larger than the slide gets negative
// coordinates), committed as one `insert_element` in front of the others and
// selected alone. Nothing happens while the editor is busy or has no slide.
//
//   insert_shape(state, core::ShapeKind::of(core::ShapeKind::Known::Ellipse));
//   if (!paste_text_as_element(state, clipboard_text, context)) ...   // blank text
//
// Also the caret entry points that reach an open text box. UI thread only.
#pragma once

#include <string>
#include <string_view>

#include "lumivale/core/model/style.hpp"
#include "lumivale/editor/session/state.hpp"
#include "lumivale/editor/text_edit/operations.hpp"

namespace lumivale::editor {

// 96 × 96 in the accent colour; the name is kept as given, known or not.
void insert_icon(EditorState& state, std::string name);
// "Texte", 420 × 44.8.
void insert_text_box(EditorState& state);
// A line is 480 × 24, stroked 3 wide in the text colour; any other kind
// 480 × 270, filled with the surface colour.
void insert_shape(EditorState& state, core::ShapeKind shape);
// Three columns, a header row and two rows, 960 × 360.
void insert_table(EditorState& state);
// The "topo" motif over half the slide's width and height.
void insert_decor(EditorState& state);
// The text cleaned as a multi-line paste, without leading or trailing line
// feeds, in a box 60 % of the slide wide (at least 420, at most the slide) and
// as high as it lays out (at least 44.8). False, with nothing inserted, for a
// blank text or when refused. Focus moves to the canvas and the guides go.
bool paste_text_as_element(EditorState& state, std::string_view text, render::TextContext& context);

// Into the open text box, in place of its selection; nothing without one.
void insert_text_at_caret(EditorState& state, render::TextContext& context, std::string_view text);
void insert_line_break_at_caret(EditorState& state, render::TextContext& context);
void move_text_caret(EditorState& state, render::TextContext& context, CaretDirection direction, bool extend);

}  // namespace lumivale::editor
