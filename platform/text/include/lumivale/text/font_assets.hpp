// Font files as documents and painters hand them over: which deck assets are
// fonts, and the font data a glyph run is drawn with.
#pragma once

#include <string_view>

#include "lumivale/text/font_data.hpp"

namespace lumivale::text {

// True for a path under "assets/fonts/" (exact case, sub-folders allowed) whose
// last "." is followed by exactly "otf" or "ttf" in any letter case.
bool is_deck_font_asset(std::string_view path) noexcept;

// The font a glyph run is drawn and measured with: the input itself, or a copy
// with a new blob id in which every face that has outlines (glyf, CFF, CFF2)
// has its EBLC and EBDT tags renamed EBLc and EBDt, so that renderers draw
// outlines rather than bitmap strikes. Answers are cached for the process per
// blob id (at most 32; a full cache is emptied before the next insertion).
// Never fails: what cannot be read is left as it is.
FontData font_outline_facts(const FontData& font);

}  // namespace lumivale::text
