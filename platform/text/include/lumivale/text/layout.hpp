// Text layout: styled UTF-8 text shaped into runs of glyphs (bidirectional,
// with per-character font fallback), broken into lines at a width and aligned.
//
//   text::LayoutBuilder builder;                  // keep it: it caches shaping between layouts
//   builder.push_default(text::FontSize{24});
//   builder.push(text::FontWeight{700}, 4, 7);    // bytes 4 to 7
//   text::Layout layout = builder.build(fonts, "one two three");
//   layout.break_lines(200);                      // again at any width, without shaping again
//   layout.align(text::Alignment::Center);
//   for (std::size_t i = 0; i < layout.lines().size(); ++i)
//     for (const text::GlyphRun& run : layout.glyph_runs(i)) ...
//
// Runs are shaped once at em scale without hinting and cached in the builder
// by text, face, coordinates and features, so a layout at another size or
// width costs no shaping. Positions are in points with y down: x from the
// layout's left edge, y from its top. Byte offsets index the built text.
// A builder and its layouts belong to one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/text/font_collection.hpp"
#include "lumivale/text/font_data.hpp"
#include "lumivale/text/text_style.hpp"

namespace lumivale::text {

struct TextRange {
  std::size_t start = 0;
  std::size_t end = 0;
  friend bool operator==(const TextRange&, const TextRange&) = default;
};

enum class BreakReason : std::uint8_t {
  None,       // the text ends on this line
  Regular,    // at a line break opportunity, for lack of room
  Explicit,   // after a line feed
  Emergency,  // inside a word too wide for the line, at a grapheme boundary
};

enum class Alignment : std::uint8_t { Left, Center, Right, Justify };

struct Line {
  TextRange range;    // bytes, the line feed that ends it included
  float start = 0;    // left edge before alignment; lines have no indent
  float advance = 0;  // trailing whitespace and justification included
  float trailing_whitespace = 0;
  float ascent = 0;    // the largest of its runs
  float descent = 0;   // the largest of its runs, positive
  float leading = 0;   // height − ascent − descent, half above and half below
  float height = 0;    // from the line height styles of its runs (the largest)
  float baseline = 0;  // from the layout's top: line top + leading / 2 + ascent
  float alignment_offset = 0;
  float alignment_width = 0;  // the break width; when unlimited, the widest line
  BreakReason break_reason = BreakReason::None;
};

// A glyph's position in layout coordinates (its origin on the baseline).
struct Glyph {
  std::uint32_t id = 0;
  float x = 0;
  float y = 0;
  friend bool operator==(const Glyph&, const Glyph&) = default;
};

// Characters shaped together: a grapheme, or more where a ligature joins them.
struct Cluster {
  TextRange range;
  std::uint32_t glyph_count = 0;
  bool rtl = false;
  friend bool operator==(const Cluster&, const Cluster&) = default;
};

// Font metrics of a run at its size and coordinates.
struct RunMetrics {
  float ascent = 0;
  float descent = 0;  // positive
  float line_gap = 0;
  float underline_offset = 0;  // negative below the baseline
  float underline_size = 0;
};

// Glyphs of one face, size, style and direction on one line.
struct GlyphRun {
  FontData font;
  float size = 0;
  std::vector<std::int16_t> coords;        // normalised, one per axis; empty for a static face
  std::optional<float> synthetic_oblique;  // degrees of slant to synthesise
  std::size_t style = 0;                   // index into Layout::styles()
  TextRange range;
  bool rtl = false;
  float offset = 0;  // x of its left edge, alignment included
  float advance = 0;
  float baseline = 0;
  RunMetrics metrics;
  std::vector<Glyph> glyphs;      // visual order
  std::vector<Cluster> clusters;  // logical order

  // The cluster holding the byte, or nothing.
  const Cluster* cluster_at(std::size_t byte) const;
};

// A cluster's place on its line.
struct ClusterPosition {
  std::size_t line = 0;
  Cluster cluster;
  float x = 0;  // left edge, alignment included
  float advance = 0;
  bool whitespace = false;
  bool left_half = false;  // for a hit at x: the point lies on the cluster's left half
};

struct LayoutContent;

class Layout {
 public:
  Layout();
  Layout(const Layout&);
  Layout(Layout&&) noexcept;
  Layout& operator=(const Layout&);
  Layout& operator=(Layout&&) noexcept;
  ~Layout();

  std::string_view text() const;
  std::span<const TextStyle> styles() const;

  // Greedy breaking at line break opportunities (UAX #14), by force after
  // every line feed only, and inside a word at grapheme boundaries when it
  // does not fit alone. A width that is not positive and finite is unlimited.
  // Lines start left-aligned.
  void break_lines(float width);
  // Left, centre and right as written. Justify widens the word separators of
  // lines ended by a regular or emergency break; other lines start at the
  // paragraph's start side. A line wider than its alignment width starts at 0.
  void align(Alignment alignment);
  // For callers that align several layouts to one width; align again after.
  void set_alignment_width(std::size_t line, float width);

  std::span<const Line> lines() const;
  // The glyph runs of a line in visual order.
  std::vector<GlyphRun> glyph_runs(std::size_t line) const;

  float width() const;   // the widest line without its trailing whitespace
  float height() const;  // the sum of the line heights

  // The cluster holding a byte; nothing at or past the end of the text.
  std::optional<ClusterPosition> cluster_at_byte(std::size_t byte) const;
  // The cluster of a line under x, or the nearest at either end; nothing for
  // a line without clusters.
  std::optional<ClusterPosition> cluster_at_x(std::size_t line, float x) const;
  // The clusters of a line from left to right, as drawn.
  std::vector<ClusterPosition> visual_clusters(std::size_t line) const;

 private:
  friend class LayoutBuilder;
  struct LineRun;
  explicit Layout(std::shared_ptr<const LayoutContent> content);
  void place_runs(std::size_t line);
  ClusterPosition position(std::size_t line, std::size_t cluster, double x, double advance) const;
  template <typename Visit>
  void visit_clusters(std::size_t line, Visit&& visit) const;

  std::shared_ptr<const LayoutContent> content_;
  std::vector<Line> lines_;
  std::vector<TextRange> line_clusters_;  // cluster index ranges, per line
  std::vector<TextRange> line_runs_;      // index ranges into runs_, per line
  std::vector<LineRun> runs_;
  std::vector<float> extra_;  // justification per cluster; empty when none
  float width_ = 0;
  float height_ = 0;
};

class LayoutBuilder {
 public:
  LayoutBuilder();
  LayoutBuilder(LayoutBuilder&&) noexcept;
  LayoutBuilder& operator=(LayoutBuilder&&) noexcept;
  ~LayoutBuilder();

  // A property for the whole text; of the same property, the last pushed wins.
  void push_default(StyleProperty property);
  // A property over bytes [start, end) of the next text, over the defaults;
  // where ranges of one property overlap, the last pushed wins.
  void push(StyleProperty property, std::size_t start, std::size_t end);

  // Lays the text out with the pushed styles, then forgets them; caches stay.
  // Ill-formed UTF-8 reads as U+FFFD per maximal subpart. The layout has one
  // line of the whole text until it is broken.
  Layout build(const FontCollection& fonts, std::string_view text);

  // How many runs were shaped, not found in the cache, since construction.
  std::uint64_t shaping_count() const;

  struct Caches;

 private:
  struct Pushed;
  std::vector<Pushed> pushed_;
  std::unique_ptr<Caches> caches_;
};

}  // namespace lumivale::text
