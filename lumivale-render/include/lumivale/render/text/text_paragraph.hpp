// Text elements laid out into lines of glyphs: the plain text split into
// paragraphs at line feeds, styled by the element and its runs, broken at the
// box width and aligned. One layout serves the whole text unless a paragraph
// has its own line spacing; then each paragraph gets its own.
//
//   render::TextLayout laid = render::layout_text_element(text, element.transform.w, context);
//   for (const auto& paragraph : laid.paragraphs) ...   // paragraph.layout, its byte range
//
// Units are slide points; offsets are bytes of the element's plain text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "lumivale/core/model/element.hpp"
#include "lumivale/render/text/text_context.hpp"
#include "lumivale/text/layout.hpp"

namespace lumivale::render {

// The line height handed to the layout for a range.
enum class LineHeightKind : std::uint8_t {
  None,        // the font's natural line height
  Points,      // value points
  Proportion,  // value × the font's natural line height
  FontSize,    // value × the font size
};

struct LineHeightChoice {
  LineHeightKind kind = LineHeightKind::None;
  float value = 0.0f;
  friend bool operator==(const LineHeightChoice&, const LineHeightChoice&) = default;
};

struct ParagraphLayout {
  text::Layout layout;
  std::size_t start = 0;  // the range includes the line feed that ends it, if any
  std::size_t end = 0;
  std::size_t visible_lines = 0;  // the empty line after a final line feed shows only in the last layout
  // Each layout places its lines from y = 0; this is where its first line sits in the
  // text: the visible line heights of the layouts before it, so paragraphs stack.
  double top = 0.0;
};

// One source paragraph: the text between line feeds.
struct ParagraphBox {
  std::size_t start = 0;  // without its line feed
  std::size_t end = 0;
  std::size_t index = 0;
  std::size_t first_line = 0;  // visible lines, counted over all paragraph layouts
  std::size_t end_line = 0;
  double top = 0.0;
  double height = 0.0;
  double left = 0.0;
  double width = 0.0;
};

struct TextLayout {
  std::vector<ParagraphLayout> paragraphs;
  std::vector<ParagraphBox> boxes;
  bool trailing_override = false;  // the last visible line takes trailing_height
  float trailing_height = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};

// A width of 0 or less does not wrap.
TextLayout layout_text_element(const core::TextElement& element, double width, TextContext& context);

// One styled, unbroken layout of text[start, end); both offsets must start characters.
text::Layout build_text_range_layout(const core::TextElement& element, std::string_view text, std::size_t start,
                                     std::size_t end, LineHeightChoice line_height, TextContext& context);

struct ParagraphRange {
  std::size_t start = 0;
  std::size_t end = 0;
  LineHeightChoice line_height;
};

// The layout of each range, all lines visible.
std::vector<ParagraphLayout> layout_paragraph_ranges(const core::TextElement& element, std::string_view text,
                                                     std::span<const ParagraphRange> ranges, TextContext& context);

enum class BreakMode : std::uint8_t {
  Normal,      // break at the width
  FixedWidth,  // no limit; every line aligns in line_width
};

// The layout alignment of `align`.
text::Alignment text_alignment(core::TextAlign align);
// The element's alignment: justified when `justify` is set, else its `align`.
text::Alignment text_alignment(const core::TextElement& element);

// Breaks and aligns each layout; returns the widest line over all of them.
float break_and_align_paragraphs(std::span<ParagraphLayout> paragraphs, float width, BreakMode mode, float line_width,
                                 text::Alignment alignment);

std::pair<std::size_t, std::size_t> paragraph_text_range(const ParagraphLayout& paragraph);

}  // namespace lumivale::render
