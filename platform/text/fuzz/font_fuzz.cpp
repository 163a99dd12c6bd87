// Reads arbitrary bytes as a deck's font file: registering it, every fact of
// every face and the first 64 glyph outlines must never crash, whatever the
// file claims about itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "lumivale/text/font.hpp"
#include "lumivale/text/font_assets.hpp"
#include "lumivale/text/font_collection.hpp"
#include "lumivale/text/font_file.hpp"
#include "lumivale/text/freetype_face.hpp"
#include "lumivale/text/variation.hpp"

using namespace lumivale;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const blob::Blob bytes = blob::Blob::copy_of(std::span(data, size));
  text::FontCollection fonts(text::FontCollection::Options{.system_fonts = false});
  for (text::FamilyId id : fonts.register_font_data(bytes)) {
    auto family = fonts.family(id);
    if (!family || family->faces.empty()) std::abort();
    for (auto style : {text::FontStyle::Normal, text::FontStyle::Italic}) {
      if (!fonts.match(id, {.weight = 700, .style = style})) std::abort();
    }
  }
  const std::uint32_t faces = text::face_count(bytes.bytes());
  for (std::uint32_t index = 0; index < faces && index < 4; ++index) {
    const text::FontData font{bytes, index};
    (void)text::read_face_facts(font);
    (void)text::face_names(font);
    const text::AxisValue settings[] = {{text::tag("wght"), 700.0f}, {text::tag("slnt"), -14.0f}};
    const auto coords = text::normalize_variation_location(font, settings);
    (void)text::font_outline_facts(font);
    (void)text::thread_freetype_face(font, coords);
    auto opened = text::Font::open(font);
    if (!opened) continue;
    const auto instance = opened->instance(12.0, coords);
    (void)instance.metrics();
    const std::uint32_t glyphs = std::min<std::uint32_t>(opened->glyph_count(), 64);
    for (std::uint32_t glyph = 0; glyph < glyphs; ++glyph) {
      (void)instance.outline(glyph);
      (void)instance.advance(glyph);
      (void)opened->is_color_glyph(glyph);
      (void)opened->has_bitmap(glyph, 12);
    }
    (void)opened->glyph_for(U'A');
  }
  return 0;
}
