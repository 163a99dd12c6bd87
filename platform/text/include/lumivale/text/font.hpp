// One face of a font file opened for drawing and measuring: glyph lookup,
// metrics, unhinted outlines and advances at a size and normalised variation
// coordinates, and whether a glyph is drawn from colour layers or a bitmap.
//
//   auto font = text::Font::open(data);                  // FontError when unreadable
//   auto at_24 = font->instance(24.0, coords);           // coords from normalize_variation_location
//   auto outline = at_24.outline(*font->glyph_for(U'H'));
//
// A Font is cheap to copy and may be read from any thread; an instance belongs
// to one thread at a time. Sizes are in the caller's units per em (points);
// outlines and positions have y pointing up from the baseline, as in the font.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "lumivale/text/font_data.hpp"
#include "lumivale/text/font_file.hpp"

namespace lumivale::text {

struct FontMetrics {
  double units_per_em = 0;
  double ascent = 0;   // above the baseline (typographic values when OS/2 asks for them, else hhea)
  double descent = 0;  // below the baseline, positive
  double line_gap = 0;
  double underline_position = 0;  // post: the underline's top, negative below the baseline
  double underline_thickness = 0;
  std::optional<double> cap_height;  // OS/2 version 2 or later with MVAR; only when positive and finite
};

struct OutlinePoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const OutlinePoint&, const OutlinePoint&) = default;
};

struct OutlineBounds {
  double x_min = 0;
  double y_min = 0;
  double x_max = 0;
  double y_max = 0;
  friend bool operator==(const OutlineBounds&, const OutlineBounds&) = default;
};

// A glyph's outline as path verbs with their points: move 1, line 1, quad 2
// (control, end), cubic 3 (control, control, end), close 0.
struct GlyphOutline {
  enum class Verb : std::uint8_t { Move, Line, Quad, Cubic, Close };
  std::vector<Verb> verbs;
  std::vector<OutlinePoint> points;

  bool empty() const { return verbs.empty(); }
  // The box of every point, control points included; nothing for an empty outline.
  std::optional<OutlineBounds> bounds() const;
};

// One layer of a COLR version 0 glyph, drawn bottom first: the layer glyph's
// outline filled with a colour of palette 0, or with the text's own colour.
struct ColorLayer {
  struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
  };
  std::uint32_t glyph = 0;
  std::optional<Rgba> color;  // nothing: the text colour (palette index 0xFFFF)
  friend bool operator==(const ColorLayer&, const ColorLayer&) = default;
};

// A string of the `name` table with the language of its record as HarfBuzz
// gives it (a tag such as "en" or "de"; empty when the record names none).
struct FontName {
  std::uint16_t name_id = 0;
  std::string language;
  std::string text;
  friend bool operator==(const FontName&, const FontName&) = default;
};

class FontInstance;

class Font {
 public:
  // Unreadable when the face's table directory or its `head` table cannot be read.
  [[nodiscard]] static std::expected<Font, FontError> open(const FontData& data);

  const FontData& data() const;
  std::uint16_t units_per_em() const;
  std::uint32_t glyph_count() const;
  // The nominal glyph of a character, or nothing when the face does not map it.
  std::optional<std::uint32_t> glyph_for(char32_t c) const;
  bool has_outlines() const;  // glyf, CFF or CFF2
  // Drawn from colour layers: a COLR version 0 base glyph with layers, or a
  // version 1 base glyph paint record.
  bool is_color_glyph(std::uint32_t glyph) const;
  // The COLR version 0 layers of a glyph (empty when it has none). A palette
  // index past palette 0 reads as the text colour.
  std::vector<ColorLayer> color_layers(std::uint32_t glyph) const;
  // Drawn from a bitmap at this many pixels per em: a CBLC, EBLC or sbix strike
  // of that ppem holds the glyph; in a face without outlines any strike that
  // holds it serves (renderers scale the nearest strike).
  bool has_bitmap(std::uint32_t glyph, std::uint32_t ppem) const;
  // The records HarfBuzz reads, one per name id and language in its order,
  // then the Unicode-platform records (which name no language) in file order.
  std::vector<FontName> names() const;

  // The face at `size` units per em and these normalised coordinates, exactly
  // as given (they are not clamped or mapped again).
  FontInstance instance(double size, std::span<const std::int16_t> coords = {}) const;

  struct Shared;

 private:
  explicit Font(std::shared_ptr<const Shared> shared) : shared_(std::move(shared)) {}
  std::shared_ptr<const Shared> shared_;
};

class FontInstance {
 public:
  FontInstance(FontInstance&&) noexcept;
  FontInstance& operator=(FontInstance&&) noexcept;
  ~FontInstance();

  double size() const { return size_; }
  FontMetrics metrics() const;
  // The unhinted outline at the instance's size. GlyphNotFound beyond the
  // glyph count; BadOutline when a point is not finite. A glyph without
  // contours (a space, a bitmap glyph) has an empty outline.
  [[nodiscard]] std::expected<GlyphOutline, FontError> outline(std::uint32_t glyph) const;
  // The horizontal advance at the instance's size (0 beyond the glyph count).
  double advance(std::uint32_t glyph) const;

 private:
  friend class Font;
  FontInstance(std::shared_ptr<const Font::Shared> shared, double size, std::span<const std::int16_t> coords);
  std::shared_ptr<const Font::Shared> shared_;
  double size_ = 0;
  struct HarfBuzzFont;
  std::unique_ptr<HarfBuzzFont> font_;
};

}  // namespace lumivale::text
