// The editing half of the text layout: a plain-text editor (buffer,
// selection, IME composition, deletion by clusters) and the caret queries on
// one paragraph layout of `layout_text_element` (hit tests, caret rectangles,
// visual caret steps, words). Carets are placed on the layout the slide is
// painted with, so they sit on the drawn glyphs.
//
//   editor::TextEditor editor(24.0f);
//   editor.set_text("héllo");
//   editor.select_byte_range(0, 1);
//   editor.insert_or_replace_selection("H");
//   render::TextLayout laid = render::layout_text_element(element, width, context);
//   auto caret = editor::cursor_geometry(laid.paragraphs[0], {3, editor::Affinity::Downstream}, 1.0f);
//
// Positions are byte offsets of UTF-8 text on character boundaries; the
// editor's offsets index its whole buffer, composition included, and the
// paragraph queries take offsets from the paragraph layout's start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lumivale/render/text/text_paragraph.hpp"
#include "lumivale/text/layout.hpp"
#include "lumivale/text/text_style.hpp"

namespace lumivale::editor {

enum class Affinity : std::uint8_t {
  Downstream,  // the caret belongs with the text after it
  Upstream,    // with the text before it: the end of a wrapped line, or a direction boundary
};

struct Cursor {
  std::size_t index = 0;
  Affinity affinity = Affinity::Downstream;
  friend bool operator==(const Cursor&, const Cursor&) = default;
};

class TextEditor {
 public:
  explicit TextEditor(float font_size);

  // Replaces the whole buffer; the composition ends and the selection is clamped.
  void set_text(std::string_view text);
  // A width that is absent or not positive does not wrap.
  void set_width(std::optional<float> width);
  void set_alignment(text::Alignment alignment);
  void set_default_style(const text::StyleProperty& property);

  std::optional<float> width() const { return width_; }
  text::Alignment alignment() const { return alignment_; }
  const text::TextStyle& default_style() const { return style_; }

  // The buffer with the composition.
  std::string_view text() const { return buffer_; }
  std::string text_without_composition() const;

  Cursor anchor() const { return anchor_; }
  Cursor focus() const { return focus_; }
  std::optional<float> remembered_x() const { return remembered_x_; }
  // The selection from its smaller to its larger end.
  text::TextRange selection_range() const;

  void select_all();
  // Nothing happens (false) unless both offsets start characters of the buffer.
  bool select_byte_range(std::size_t anchor, std::size_t focus);
  // As select_byte_range, keeping the cursors' affinities and a remembered x.
  bool set_selection(Cursor anchor, Cursor focus, std::optional<float> remembered_x = std::nullopt);

  // Replaces the selection (or, while composing, the composition) by the
  // text; the caret goes after it.
  void insert_or_replace_selection(std::string_view text);
  // The selection, or else the whole grapheme cluster after the caret.
  void delete_forward();
  // The selection, or else the last character before the caret; the whole
  // cluster when it starts with a hard line break or an emoji.
  void delete_backward();

  // Replaces the composition, or without one the selection, by the text and
  // marks it as the composition; the selection becomes `cursor` inside it (its
  // start when absent) and the caret shows only when a cursor was given. An
  // empty text clears the composition.
  void set_composition(std::string_view text, std::optional<text::TextRange> cursor);
  // Removes the composition text; the caret collapses where it stood.
  void clear_composition();
  std::optional<text::TextRange> composition() const { return composition_; }
  bool caret_visible() const { return caret_visible_; }

  // Counts every change of the text, the selection or the composition.
  std::uint64_t generation() const { return generation_; }
  // Set by every change that moves text; positions come from a layout of the
  // current text, so callers lay out again and then refresh.
  bool layout_dirty() const { return layout_dirty_; }
  void refresh_layout() { layout_dirty_ = false; }

 private:
  void replace(text::TextRange range, std::string_view text);
  bool delete_selection();
  void changed(bool text_moved);

  std::string buffer_;
  Cursor anchor_;
  Cursor focus_;
  std::optional<float> remembered_x_;
  std::optional<text::TextRange> composition_;
  bool caret_visible_ = true;
  std::optional<float> width_;
  text::Alignment alignment_ = text::Alignment::Left;
  text::TextStyle style_;
  std::uint64_t generation_ = 0;
  bool layout_dirty_ = true;
};

// Whether the character at the offset is a hard line break (LF, CR, U+2028, U+2029).
bool hard_break_at(std::string_view text, std::size_t offset);

// Caret queries on one paragraph layout. Only its visible lines count.

struct CaretRect {
  double x0 = 0.0;  // layout coordinates: the paragraph's top included
  double y0 = 0.0;
  double x1 = 0.0;
  double y1 = 0.0;
  friend bool operator==(const CaretRect&, const CaretRect&) = default;
};

// The top of a line in layout coordinates (the paragraph's top included).
double line_top(const render::ParagraphLayout& paragraph, std::size_t line);

// The cluster holding the offset, or nothing at or past the end.
std::optional<text::ClusterPosition> cluster_at_offset(const render::ParagraphLayout& paragraph, std::size_t offset);

// The caret of a visible line under x: the nearer edge of the cluster there.
Cursor cursor_from_x(const render::ParagraphLayout& paragraph, std::size_t line, double x);
// The first visible line whose bottom lies below y (the last one when none
// does); y in layout coordinates.
std::size_t line_at_y(const render::ParagraphLayout& paragraph, double y);

// One caret stop to the right or left in drawing order, through the runs of
// both directions; past a line's end the caret goes to the next or previous
// visible line; at the paragraph's ends it stays.
Cursor next_visual_cursor(const render::ParagraphLayout& paragraph, Cursor cursor);
Cursor previous_visual_cursor(const render::ParagraphLayout& paragraph, Cursor cursor);

// The word, space run or mark around the offset; at the end, the empty range there.
text::TextRange word_around(const render::ParagraphLayout& paragraph, std::size_t offset);

// The caret rectangle at the cursor, `caret_width` wide from its edge;
// nothing when the paragraph has no visible line.
std::optional<CaretRect> cursor_geometry(const render::ParagraphLayout& paragraph, Cursor cursor, float caret_width);

// The clusters drawn left and right of the caret on its line.
struct ClustersBeside {
  std::optional<text::ClusterPosition> left;
  std::optional<text::ClusterPosition> right;
};
ClustersBeside visual_clusters_beside(const render::ParagraphLayout& paragraph, Cursor cursor);

}  // namespace lumivale::editor
