// What a LayoutBuilder makes once per text and every line breaking of the
// layout reads: faces, shaped items and clusters in logical order.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lumivale/text/font.hpp"
#include "lumivale/text/layout.hpp"

namespace lumivale::text {

// One glyph as HarfBuzz placed it, in ems.
struct ShapedGlyph {
  std::uint32_t id = 0;
  std::uint32_t cluster = 0;  // byte offset in the shaped text
  float advance = 0;
  float x_offset = 0;
  float y_offset = 0;  // up
};

// A shaped text in HarfBuzz's output order (visual: right to left text reversed).
struct ShapedText {
  std::vector<ShapedGlyph> glyphs;
};

struct LayoutFace {
  FontData font;
  std::vector<std::int16_t> coords;
  std::optional<float> synthetic_oblique;
  FontMetrics em;  // at size 1
};

inline constexpr std::uint32_t no_face = std::numeric_limits<std::uint32_t>::max();

// A run of one bidi level, script and face, shaped as a whole.
struct LayoutItem {
  TextRange range;
  std::uint8_t level = 0;
  std::uint8_t paragraph_level = 0;
  std::uint32_t face = no_face;
  std::shared_ptr<const ShapedText> shaped;  // null for a line feed or without a face
  std::size_t first_cluster = 0;
  std::size_t end_cluster = 0;
};

struct LayoutCluster {
  enum Flag : std::uint8_t {
    Whitespace = 1,      // hangs at a line end
    Separator = 2,       // widened by justification
    BreakBefore = 4,     // a line break opportunity at its start
    LineFeed = 8,        // a line ends after it
    GraphemeStart = 16,  // starts at a grapheme boundary
  };
  TextRange range;
  std::uint32_t item = 0;
  std::uint32_t style = 0;
  std::uint32_t glyph_start = 0;  // into the item's shaped glyphs
  std::uint32_t glyph_count = 0;
  // The end of the clusters after it of the same item and style, which share
  // its metrics and may share a glyph run.
  std::uint32_t segment_end = 0;
  float em_advance = 0;  // of its glyphs, in ems
  float advance = 0;     // at its style's size, letter spacing included
  float ascent = 0;
  float descent = 0;
  float line_height = 0;
  std::uint8_t flags = 0;

  bool has(Flag flag) const { return (flags & flag) != 0; }
};

// The metrics of a line without clusters.
struct EmptyLineMetrics {
  float ascent = 0;
  float descent = 0;
  float line_height = 0;
};

struct LayoutContent {
  std::string text;
  std::vector<TextStyle> styles;
  std::vector<LayoutFace> faces;
  std::vector<LayoutItem> items;
  std::vector<LayoutCluster> clusters;
  std::vector<double> advance_before{0.0};  // per cluster and one past the end: the sum of the advances before it
  // An empty text's line takes the metrics of this face and style.
  std::uint32_t empty_text_face = no_face;
  std::uint32_t empty_text_style = 0;
  EmptyLineMetrics empty_line;
};

}  // namespace lumivale::text
