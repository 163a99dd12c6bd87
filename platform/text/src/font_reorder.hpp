// The second half of subsetting: HarfBuzz keeps glyph ids, so a subset holds
// its glyphs at their old places among empty ones; this puts them in the
// caller's order and writes a compact static font file.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include "lumivale/text/font_subset.hpp"

namespace lumivale::text {

// Rebuilds face 0 of a static TrueType or name-keyed CFF file so that
// glyph i is glyphs[i]; glyphs of the file that are not empty and not listed
// (components, accents) follow in id order, with composite references
// renumbered. Keeps only the tables a viewer needs to draw the glyphs.
std::expected<std::vector<std::uint8_t>, FontSubsetError> reorder_glyphs(std::span<const std::uint8_t> file,
                                                                         std::span<const std::uint32_t> glyphs);

// Whether a TrueType face's head names a glyph data and loca format that
// exist (true for other outlines). HarfBuzz 6.0 takes such a glyf for absent
// and then crashes subsetting what refers to it.
bool glyf_header_is_sound(std::span<const std::uint8_t> file, std::uint32_t index);

// Whether every glyph of a TrueType face lies whole inside its data (true for
// other outlines). HarfBuzz 6.0's instancer trusts glyph data; a damaged
// variable font is refused before it gets there.
bool glyph_outlines_are_whole(std::span<const std::uint8_t> file, std::uint32_t index);

}  // namespace lumivale::text
