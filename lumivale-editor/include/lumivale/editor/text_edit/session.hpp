// The editing state of one styled text while the user types: the slide's text
// element being edited on the canvas, or a panel's text field over a
// throw-away element. A session keeps a plain-text editor (buffer, selection,
// composition), a working copy of the element whose runs and paragraphs
// follow every change, and a cached layout made by the slide renderer's own
// `layout_text_element`, so that carets and hit tests land on the glyphs the
// slide draws.
//
//   auto session = new_text_edit_session(context, id, element, element_width);
//   session.frame = ElementFrame{x, y, w, h, rotation};
//   const TextEditLayout& laid = text_edit_layout(session, context);   // built once per text
//   core::Rect caret = text_edit_caret_rect(session, context);
//
// Points are in the element's unrotated local frame, rectangles in layout
// coordinates shifted down by the vertical offset. UI thread only.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lumivale/core/model/element.hpp"
#include "lumivale/editor/text_edit/text_editor.hpp"
#include "lumivale/render/text/text_context.hpp"
#include "lumivale/render/text/text_paragraph.hpp"

namespace lumivale::editor {

// The edited element's unrotated box on the slide; rotation in degrees about its centre.
struct ElementFrame {
  double x = 0.0;
  double y = 0.0;
  double width = 0.0;
  double height = 0.0;
  double rotation = 0.0;
  friend bool operator==(const ElementFrame&, const ElementFrame&) = default;
};

// One laid-out state of the session, reused while the text, the composition
// and the display colour stay the same.
struct TextEditLayout {
  std::optional<text::TextRange> composition;
  std::string text;  // composition included
  render::TextLayout layout;
  double vertical_offset = 0.0;  // how far the text block sits below the frame's top
  core::Color display_color;
};

// One change of the text: old[start, old_end) became `inserted`.
struct TextEditRecord {
  std::size_t start = 0;
  std::size_t old_end = 0;
  std::string inserted;
  friend bool operator==(const TextEditRecord&, const TextEditRecord&) = default;
};

// The text (composition excluded) and the selection when a composition began.
struct CompositionSnapshot {
  std::string text;
  text::TextRange selection;
};

// The last selection the session set itself, valid while the editor's focus
// offset still equals `focus.index`.
struct SelectionMemory {
  std::optional<float> remembered_x;
  Cursor anchor;
  Cursor focus;
  std::optional<std::pair<Cursor, Cursor>> word_anchor;
};

struct TextEditSession {
  std::optional<ElementFrame> frame;  // absent for panel fields
  std::optional<TextEditLayout> cached_layout;
  core::TextElement initial;  // as opened or last rebased
  core::TextElement working;  // runs and paragraphs kept in step with the text
  core::ElementId target_id;
  TextEditor editor;
  std::vector<TextEditRecord> edits;
  std::optional<CompositionSnapshot> composition;
  std::optional<SelectionMemory> selection_memory;
  double wrap_width = 0.0;
  core::Color display_color;
  core::Color highlight_color{231, 162, 58, 77};
  bool tracks_runs = false;
};

// Double and triple clicks of one window.
struct ClickCounter {
  std::optional<std::chrono::steady_clock::time_point> last_press;
  double x = 0.0;
  double y = 0.0;
  std::uint32_t count = 0;
};

enum class EditMode : std::uint8_t {
  Insert,    // typing, paste, line breaks, cut, composition
  Backward,  // Backspace
  Forward,   // Delete
};

// The caret collapsed at the end of the text.
TextEditSession new_text_edit_session(render::TextContext& context, core::ElementId target_id,
                                      const core::TextElement& element, double wrap_width);

// The offset starts a character of the text or is its end.
bool starts_character(std::string_view text, std::size_t offset);

// The text without the composition.
std::string text_edit_text(const TextEditSession& session);
const TextEditLayout& text_edit_layout(TextEditSession& session, render::TextContext& context);
double text_edit_layout_height(TextEditSession& session, render::TextContext& context);
// Wraps at the width when it is positive, else not at all.
void text_edit_set_width(TextEditSession& session, double width);

// At the focus, one unit wide; all zeros when the layout gives no caret.
core::Rect text_edit_caret_rect(TextEditSession& session, render::TextContext& context);
// The area the IME candidate window must leave visible: the composition (or
// the selection) with a margin around it.
core::Rect text_edit_ime_area(TextEditSession& session, render::TextContext& context);
// `text_length` is the laid-out text's length.
std::optional<CaretRect> text_cursor_geometry(const render::TextLayout& layout, std::size_t text_length, Cursor cursor,
                                              float caret_width);
// The point lies on the text block: 0 ≤ x ≤ wrap width, 0 ≤ y ≤ layout height.
bool text_edit_contains_point(TextEditSession& session, render::TextContext& context, double x, double y);
// A point of the element's unrotated frame in layout coordinates.
std::pair<double, double> text_edit_layout_point(const TextEditLayout& layout, double x, double y);
// The caret under a point of the element's unrotated frame: the paragraph
// whose last line reaches below the point, its line under the point, then the
// cluster edge nearest to it; nothing without paragraphs.
std::optional<Cursor> text_edit_hit_test(const TextEditLayout& layout, double x, double y);
// The paragraph layout that shows the cursor; null when there are none.
const render::ParagraphLayout* paragraph_for_cursor(std::span<const render::ParagraphLayout> paragraphs, Cursor cursor);

// The click count of this press: one more than the last when it came within
// 400 ms and `max_distance` of it, else 1.
std::uint32_t register_click(ClickCounter& counter, double x, double y, std::chrono::steady_clock::time_point time,
                             double max_distance);

// The element as it shows `text`: `working` with the pending composition
// change, then any remaining difference; the records of both are appended.
core::TextElement text_edit_element_for(const TextEditSession& session, std::string_view text,
                                        std::vector<TextEditRecord>* records);

// Carries the change from `old_text` to `new_text` into the element's runs
// and paragraphs. The hint (the selection before the change) attributes the
// change to the caret where a plain difference could not tell where it was;
// nothing when the texts are equal.
std::optional<TextEditRecord> apply_text_change(core::TextElement& element, std::string_view old_text,
                                                std::string_view new_text, std::optional<text::TextRange> hint,
                                                EditMode mode);

}  // namespace lumivale::editor
