// Font subsetting and variable-font instancing: a new font file holding only
// the glyphs a document shows, numbered in the caller's order, with every
// variation axis fixed. The PDF export embeds such files.
//
//   const std::uint32_t used[] = {0, 36, 4000};        // glyph 0 (.notdef) first
//   const AxisValue bold[] = {{tag("wght"), 700.0f}};
//   auto file = text::subset_font_file(font, bold, used);
//   // glyph 1 of *file is glyph 36 of the font, drawn at weight 700
//
// Glyphs that the kept glyphs need (composite components, accents) follow the
// caller's glyphs. The result is a static TrueType file (version 1.0, "glyf")
// or a CFF-flavoured OpenType file ("OTTO") without layout, colour, bitmap or
// character-map tables; a font that cannot be brought to that form (CFF2, an
// axis left free) is an error.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "lumivale/text/font_data.hpp"
#include "lumivale/text/variation.hpp"

namespace lumivale::text {

struct FontSubsetError {
  enum class Kind {
    Unreadable,     // no face at that index, or HarfBuzz cannot read it
    BadGlyphList,   // empty, not starting with glyph 0, a repeated glyph or one past the glyph count
    BadAxis,        // an axis value names an axis the face does not have
    SubsetFailed,   // HarfBuzz refused the subset or instance
    Unsupported,    // outlines that stay variable (CFF2, gvar), or tables the reordering cannot read
    TooManyGlyphs,  // more than 65535 glyphs with the ones the kept glyphs need
  };
  Kind kind = Kind::Unreadable;
  std::string detail;

  // "font cannot be subset: CFF2 outlines".
  std::string display() const;
  // "Unsupported(CFF2 outlines)".
  std::string debug() const;
  friend bool operator==(const FontSubsetError&, const FontSubsetError&) = default;
};

// The subset of face `font.index` whose glyph i is glyphs[i], instanced at
// `axes` (user-space values; axes not named stay at their default).
[[nodiscard]] std::expected<std::vector<std::uint8_t>, FontSubsetError> subset_font_file(
    const FontData& font, std::span<const AxisValue> axes, std::span<const std::uint32_t> glyphs);

}  // namespace lumivale::text
