#include "lumivale/editor/text_edit/text_editor.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "lumivale/base/utf8.hpp"
#include "lumivale/core/model/text_style.hpp"
#include "lumivale/render/text/text_segments.hpp"

namespace lumivale::editor {

using render::ParagraphLayout;
using render::Segmentation;

namespace {

bool starts_character(std::string_view text, std::size_t offset) {
  return offset <= text.size() && core::utf8_floor_boundary(text, offset) == offset;
}

char32_t character_at(std::string_view text, std::size_t offset) {
  return offset < text.size() ? base::decode_utf8(text, offset).code_point : 0;
}

bool is_hard_break(char32_t c) { return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029; }

// Backspace takes these clusters whole: the emoji blocks users think of as
// one character, and every pictographic or flag sequence, so that no half of
// a ZWJ sequence or of a flag is left behind.
bool starts_emoji(char32_t c) {
  if ((c >= 0x2600 && c <= 0x27BF) || (c >= 0x1F300 && c <= 0x1F64F) || (c >= 0x1F680 && c <= 0x1F6FF)) return true;
  return u_hasBinaryProperty(UChar32(c), UCHAR_EXTENDED_PICTOGRAPHIC) ||
         u_hasBinaryProperty(UChar32(c), UCHAR_REGIONAL_INDICATOR);
}

}  // namespace

bool hard_break_at(std::string_view text, std::size_t offset) {
  return offset < text.size() && is_hard_break(character_at(text, offset));
}

TextEditor::TextEditor(float font_size) { style_.size = font_size; }

void TextEditor::changed(bool text_moved) {
  ++generation_;
  if (text_moved) layout_dirty_ = true;
}

void TextEditor::set_text(std::string_view text) {
  buffer_.assign(text);
  composition_.reset();
  caret_visible_ = true;
  remembered_x_.reset();
  auto clamp = [&](Cursor cursor) {
    return Cursor{core::utf8_floor_boundary(buffer_, std::min(cursor.index, buffer_.size())), cursor.affinity};
  };
  anchor_ = clamp(anchor_);
  focus_ = clamp(focus_);
  changed(true);
}

void TextEditor::set_width(std::optional<float> width) {
  width_ = width && *width > 0.0f ? width : std::nullopt;
  changed(true);
}

void TextEditor::set_alignment(text::Alignment alignment) {
  alignment_ = alignment;
  changed(true);
}

void TextEditor::set_default_style(const text::StyleProperty& property) {
  style_.apply(property);
  changed(true);
}

std::string TextEditor::text_without_composition() const {
  if (!composition_) return buffer_;
  std::string text = buffer_.substr(0, composition_->start);
  text.append(buffer_, composition_->end);
  return text;
}

text::TextRange TextEditor::selection_range() const {
  return {std::min(anchor_.index, focus_.index), std::max(anchor_.index, focus_.index)};
}

void TextEditor::select_all() {
  anchor_ = {0, Affinity::Downstream};
  focus_ = {buffer_.size(), Affinity::Downstream};
  remembered_x_.reset();
  changed(false);
}

bool TextEditor::select_byte_range(std::size_t anchor, std::size_t focus) {
  return set_selection({anchor, Affinity::Downstream}, {focus, Affinity::Downstream});
}

bool TextEditor::set_selection(Cursor anchor, Cursor focus, std::optional<float> remembered_x) {
  if (!starts_character(buffer_, anchor.index) || !starts_character(buffer_, focus.index)) return false;
  anchor_ = anchor;
  focus_ = focus;
  remembered_x_ = remembered_x;
  changed(false);
  return true;
}

void TextEditor::replace(text::TextRange range, std::string_view text) {
  buffer_.replace(range.start, range.end - range.start, text);
  anchor_ = focus_ = {range.start + text.size(), Affinity::Downstream};
  remembered_x_.reset();
  changed(true);
}

void TextEditor::insert_or_replace_selection(std::string_view text) {
  if (composition_) {
    const auto range = *composition_;
    composition_.reset();
    caret_visible_ = true;
    replace(range, text);
    return;
  }
  replace(selection_range(), text);
}

bool TextEditor::delete_selection() {
  const auto selected = selection_range();
  if (selected.start == selected.end) return false;
  replace(selected, {});
  return true;
}

void TextEditor::delete_forward() {
  if (composition_ || delete_selection()) return;
  const std::size_t at = focus_.index;
  if (at >= buffer_.size()) return;
  replace({at, next_boundary(buffer_, at, Segmentation::Grapheme)}, {});
}

void TextEditor::delete_backward() {
  if (composition_ || delete_selection()) return;
  const std::size_t at = focus_.index;
  if (at == 0) return;
  const std::size_t cluster = previous_boundary(buffer_, at, Segmentation::Grapheme);
  const char32_t first = character_at(buffer_, cluster);
  if (is_hard_break(first) || starts_emoji(first)) {
    replace({cluster, at}, {});
    return;
  }
  replace({core::utf8_floor_boundary(buffer_, at - 1), at}, {});
}

void TextEditor::set_composition(std::string_view text, std::optional<text::TextRange> cursor) {
  if (text.empty()) {
    clear_composition();
    return;
  }
  const auto range = composition_ ? *composition_ : selection_range();
  buffer_.replace(range.start, range.end - range.start, text);
  composition_ = text::TextRange{range.start, range.start + text.size()};
  const bool valid_cursor = cursor && cursor->start <= cursor->end && starts_character(text, cursor->start) &&
                            starts_character(text, cursor->end);
  const auto inside = valid_cursor ? *cursor : text::TextRange{};
  anchor_ = {range.start + inside.start, Affinity::Downstream};
  focus_ = {range.start + inside.end, Affinity::Downstream};
  caret_visible_ = cursor.has_value();
  remembered_x_.reset();
  changed(true);
}

void TextEditor::clear_composition() {
  if (!composition_) return;
  const auto range = *composition_;
  composition_.reset();
  caret_visible_ = true;
  replace(range, {});
}

// Paragraph queries.

namespace {

std::string_view paragraph_text(const ParagraphLayout& paragraph) { return paragraph.layout.text(); }

std::size_t visible_lines(const ParagraphLayout& paragraph) {
  return std::min(paragraph.visible_lines, paragraph.layout.lines().size());
}

double line_left(const text::Line& line) { return double(line.start) + double(line.alignment_offset); }

// Where the caret of a cursor stands: its line and x.
struct CaretPlace {
  std::size_t line = 0;
  double x = 0.0;
};

double leading_edge(const text::ClusterPosition& c) { return c.cluster.rtl ? c.x + c.advance : c.x; }
double trailing_edge(const text::ClusterPosition& c) { return c.cluster.rtl ? c.x : c.x + c.advance; }

std::optional<CaretPlace> caret_place(const ParagraphLayout& paragraph, Cursor cursor) {
  const std::size_t lines = visible_lines(paragraph);
  if (lines == 0) return std::nullopt;
  const auto text = paragraph_text(paragraph);
  const auto& layout = paragraph.layout;
  std::size_t index = std::min(cursor.index, text.size());
  // Inside a ligature the caret stands at the cluster's start.
  if (const auto holding = layout.cluster_at_byte(index)) index = holding->cluster.range.start;
  // Upstream sticks to the text before, but never to a hard break: the caret
  // after one stands at the start of the next line.
  if (cursor.affinity == Affinity::Upstream && index > 0) {
    const auto before = layout.cluster_at_byte(core::utf8_floor_boundary(text, index - 1));
    if (before && before->line < lines && !hard_break_at(text, before->cluster.range.start)) {
      return CaretPlace{before->line, trailing_edge(*before)};
    }
  }
  if (const auto after = layout.cluster_at_byte(index); after && after->line < lines) {
    return CaretPlace{after->line, leading_edge(*after)};
  }
  // Past the last cluster: the empty line after a final break, else the end of the text.
  const std::size_t last = lines - 1;
  const auto& line = layout.lines()[last];
  if (line.range.start == line.range.end) return CaretPlace{last, line_left(line)};
  if (index > 0) {
    if (const auto before = layout.cluster_at_byte(core::utf8_floor_boundary(text, index - 1))) {
      return CaretPlace{std::min(before->line, last), trailing_edge(*before)};
    }
  }
  return CaretPlace{last, line_left(line)};
}

struct Stop {
  double x = 0.0;
  Cursor cursor;
};

// The caret stops of a line from left to right: both edges of every cluster,
// except past a hard break (that caret stands on the next line).
std::vector<Stop> line_stops(const ParagraphLayout& paragraph, std::size_t line) {
  const auto text = paragraph_text(paragraph);
  std::vector<Stop> stops;
  for (const auto& c : paragraph.layout.visual_clusters(line)) {
    const Cursor start{c.cluster.range.start, Affinity::Downstream};
    const Cursor end{c.cluster.range.end, Affinity::Upstream};
    if (hard_break_at(text, c.cluster.range.start)) {
      stops.push_back({leading_edge(c), start});
      continue;
    }
    stops.push_back({c.x, c.cluster.rtl ? end : start});
    stops.push_back({c.x + c.advance, c.cluster.rtl ? start : end});
  }
  if (stops.empty()) {
    const auto& l = paragraph.layout.lines()[line];
    stops.push_back({line_left(l), {l.range.start, Affinity::Downstream}});
  }
  return stops;
}

// The stop of the cursor on its line: the one at its caret's x.
std::optional<std::size_t> stop_of(const std::vector<Stop>& stops, double x) {
  std::optional<std::size_t> best;
  for (std::size_t k = 0; k < stops.size(); ++k) {
    if (!best || std::abs(stops[k].x - x) < std::abs(stops[*best].x - x)) best = k;
  }
  return best;
}

constexpr double same_x = 1e-3;

}  // namespace

double line_top(const ParagraphLayout& paragraph, std::size_t line) {
  const auto& l = paragraph.layout.lines()[line];
  return paragraph.top + double(l.baseline) - double(l.leading) / 2 - double(l.ascent);
}

std::optional<text::ClusterPosition> cluster_at_offset(const ParagraphLayout& paragraph, std::size_t offset) {
  return paragraph.layout.cluster_at_byte(offset);
}

std::size_t line_at_y(const ParagraphLayout& paragraph, double y) {
  const std::size_t lines = visible_lines(paragraph);
  for (std::size_t i = 0; i < lines; ++i) {
    if (line_top(paragraph, i) + double(paragraph.layout.lines()[i].height) > y) return i;
  }
  return lines > 0 ? lines - 1 : 0;
}

Cursor cursor_from_x(const ParagraphLayout& paragraph, std::size_t line, double x) {
  const auto& layout = paragraph.layout;
  if (line >= layout.lines().size()) return {paragraph_text(paragraph).size(), Affinity::Downstream};
  const auto hit = layout.cluster_at_x(line, float(x));
  if (!hit) return {layout.lines()[line].range.start, Affinity::Downstream};
  const Cursor start{hit->cluster.range.start, Affinity::Downstream};
  const Cursor end{hit->cluster.range.end, Affinity::Upstream};
  if (hard_break_at(paragraph_text(paragraph), hit->cluster.range.start)) return start;
  const bool left = hit->left_half;
  return left != hit->cluster.rtl ? start : end;
}

Cursor next_visual_cursor(const ParagraphLayout& paragraph, Cursor cursor) {
  const auto place = caret_place(paragraph, cursor);
  if (!place) return cursor;
  const auto stops = line_stops(paragraph, place->line);
  const auto at = stop_of(stops, place->x);
  for (std::size_t k = *at + 1; k < stops.size(); ++k) {
    if (stops[k].x > stops[*at].x + same_x) return stops[k].cursor;
  }
  if (place->line + 1 < visible_lines(paragraph)) return line_stops(paragraph, place->line + 1).front().cursor;
  return cursor;
}

Cursor previous_visual_cursor(const ParagraphLayout& paragraph, Cursor cursor) {
  const auto place = caret_place(paragraph, cursor);
  if (!place) return cursor;
  const auto stops = line_stops(paragraph, place->line);
  const auto at = stop_of(stops, place->x);
  for (std::size_t k = *at; k-- > 0;) {
    if (stops[k].x < stops[*at].x - same_x) return stops[k].cursor;
  }
  if (place->line > 0) return line_stops(paragraph, place->line - 1).back().cursor;
  return cursor;
}

text::TextRange word_around(const ParagraphLayout& paragraph, std::size_t offset) {
  const auto text = paragraph_text(paragraph);
  if (offset >= text.size()) return {text.size(), text.size()};
  const std::size_t start =
      is_boundary(text, offset, Segmentation::Word) ? offset : previous_boundary(text, offset, Segmentation::Word);
  return {start, next_boundary(text, offset, Segmentation::Word)};
}

std::optional<CaretRect> cursor_geometry(const ParagraphLayout& paragraph, Cursor cursor, float caret_width) {
  const auto place = caret_place(paragraph, cursor);
  if (!place) return std::nullopt;
  const double top = line_top(paragraph, place->line);
  return CaretRect{place->x, top, place->x + double(caret_width),
                   top + double(paragraph.layout.lines()[place->line].height)};
}

ClustersBeside visual_clusters_beside(const ParagraphLayout& paragraph, Cursor cursor) {
  ClustersBeside beside;
  const auto place = caret_place(paragraph, cursor);
  if (!place) return beside;
  for (const auto& c : paragraph.layout.visual_clusters(place->line)) {
    if (c.x + c.advance <= place->x + same_x) beside.left = c;
    if (!beside.right && c.x >= place->x - same_x && c.advance > 0) beside.right = c;
  }
  return beside;
}

}  // namespace lumivale::editor
