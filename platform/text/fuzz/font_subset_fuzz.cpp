// Cuts arbitrary bytes as a font file into a subset: HarfBuzz's subset and
// instance, then our glyph reordering, and the reordering alone on the raw
// bytes. Neither may crash, and every subset made must open again with the
// listed glyphs first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "font_reorder.hpp"
#include "lumivale/text/font.hpp"
#include "lumivale/text/font_subset.hpp"

using namespace lumivale;

namespace {

void check_reopens(std::span<const std::uint8_t> file, std::size_t listed) {
  const text::FontData subset{blob::Blob::copy_of(file), 0};
  auto font = text::Font::open(subset);
  if (!font || font->glyph_count() < listed) std::abort();
  const auto instance = font->instance(font->units_per_em());
  for (std::uint32_t glyph = 0; glyph < listed; ++glyph) (void)instance.outline(glyph);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const blob::Blob bytes = blob::Blob::copy_of(std::span(data, size));
  const text::FontData font{bytes, 0};
  // .notdef first, then the later glyphs before the earlier ones.
  const std::vector<std::uint32_t> glyphs{0, 5, 3, 1, 2};
  for (std::size_t count : {std::size_t(1), glyphs.size()}) {
    const std::span listed(glyphs.data(), count);
    const text::AxisValue bold[] = {{text::tag("wght"), 700.0f}};
    for (std::span<const text::AxisValue> axes :
         {std::span<const text::AxisValue>(), std::span<const text::AxisValue>(bold)}) {
      if (auto file = text::subset_font_file(font, axes, listed)) check_reopens(*file, count);
    }
    if (auto file = text::reorder_glyphs(bytes.bytes(), listed)) check_reopens(*file, count);
  }
  return 0;
}
