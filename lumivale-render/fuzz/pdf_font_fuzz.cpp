// Reads arbitrary bytes as the font of a glyph run on a PDF page: the outline
// preference, the registry's reading of names, licence bits and glyphs, and
// the embedded subsets and Type3 fonts written at the end must never crash,
// whatever the file claims about itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "lumivale/render/pdf/document.hpp"
#include "lumivale/render/pdf/fonts.hpp"
#include "lumivale/render/pdf/page_painter.hpp"
#include "lumivale/text/font_assets.hpp"
#include "lumivale/text/font_file.hpp"

using namespace lumivale;
using namespace lumivale::render::pdf;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const blob::Blob bytes = blob::Blob::copy_of(std::span(data, size));
  render::ImageStore images;
  PdfDocument document(images);
  PdfPagePainter page(document, {200, 100});
  const std::uint32_t faces = std::max<std::uint32_t>(text::face_count(bytes.bytes()), 1);
  for (std::uint32_t index = 0; index < faces && index < 2; ++index) {
    const text::FontData font = text::font_outline_facts(text::FontData{bytes, index});
    std::vector<render::Glyph> glyphs;
    std::vector<std::string_view> texts;
    for (std::uint32_t glyph = 0; glyph < 300; ++glyph) {
      glyphs.push_back({glyph, float(glyph % 20) * 10, float(glyph / 20) * 6});
      texts.push_back(glyph % 3 == 0 ? std::string_view("fi") : std::string_view());
    }
    const std::int16_t coords[] = {8192};
    render::GlyphRunDraw run;
    run.font = font;
    run.coords = coords;
    run.glyphs = glyphs;
    run.texts = texts;
    run.transform = {0, 0, 200, 100, 0};
    run.font_size = 12;
    run.color = {0, 0, 0, 255};
    page.draw_glyph_run(run);
    (void)user_axis_values(font, coords);
  }
  if (!write_pdf_fonts(document)) std::abort();
  return 0;
}
