// Glyph outlines for text measurement, kept in em units per (font file, face,
// variation coordinates, glyph) on the calling thread, so that a font-size
// search only rescales what the first candidate read. Faces come through
// font_outline_facts, as painters draw them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "lumivale/text/font.hpp"
#include "lumivale/text/font_data.hpp"

namespace lumivale::render {

enum class GlyphInkKind : std::uint8_t {
  Outline,     // an outline, possibly empty
  Painted,     // a colour or bitmap glyph: only outline glyphs are measured
  NoOutline,   // the face has no outlines
  Unreadable,  // the outline could not be drawn
};

struct GlyphInkShape {
  GlyphInkKind kind = GlyphInkKind::Unreadable;
  const text::GlyphOutline* outline = nullptr;  // em units, y up; for Outline only
  std::optional<text::OutlineBounds> bounds;    // of the outline's points; none when empty
};

class GlyphInkFace {
 public:
  // Cap height in em units, when the face states a usable one.
  std::optional<double> cap_height_em() const;
  // The glyph at `size` points (bitmap strikes are looked up at that size).
  GlyphInkShape glyph(std::uint32_t id, double size) const;

  struct Entry;
  explicit GlyphInkFace(Entry* entry) : entry_(entry) {}

 private:
  Entry* entry_;
};

// The calling thread's face for a run; nothing when the font cannot be read.
// Valid until the next call on this thread.
std::optional<GlyphInkFace> glyph_ink_face(const text::FontData& font, std::span<const std::int16_t> coords);

}  // namespace lumivale::render
