// HarfBuzz faces shared by every thread of the process, one per font file and
// face index, over the blob's bytes (never copied). A face and its default
// font are only read after creation, which HarfBuzz allows from any thread.
// Private to this component: shaping and the font facts both stand on it.
#pragma once

#include <hb.h>

#include <memory>

#include "lumivale/text/font_data.hpp"
#include "sfnt.hpp"

namespace lumivale::text {

struct HarfBuzzFace {
  FontData data;
  sfnt::Face directory;  // over data's bytes
  hb_face_t* face = nullptr;
  // At a scale of units_per_em × 64, default instance: cmap lookups.
  hb_font_t* font = nullptr;
  unsigned units_per_em = 0;
  unsigned glyph_count = 0;

  HarfBuzzFace() = default;
  HarfBuzzFace(const HarfBuzzFace&) = delete;
  HarfBuzzFace& operator=(const HarfBuzzFace&) = delete;
  ~HarfBuzzFace();
};

// Positions of our HarfBuzz fonts are in 1/64 font units.
inline constexpr int harfbuzz_units_scale = 64;

// The shared face of a font, from a small process-wide cache; nothing when the
// face's directory or `head` cannot be read.
std::shared_ptr<const HarfBuzzFace> harfbuzz_face(const FontData& font);

// A new font over the shared face at 64 × units_per_em with these normalised
// coordinates (none: the default instance); the caller owns it.
hb_font_t* create_harfbuzz_font(const HarfBuzzFace& face, std::span<const std::int16_t> coords);

}  // namespace lumivale::text
