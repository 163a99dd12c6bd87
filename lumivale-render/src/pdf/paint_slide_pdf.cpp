#include "lumivale/render/pdf/paint_slide_pdf.hpp"

#include "lumivale/render/pdf/page_painter.hpp"

namespace lumivale::render::pdf {

std::vector<SlideLink> paint_slide_pdf(const core::Slide& slide, PdfPagePainter& page) {
  // Far larger than any page, so that no edge of the background shows.
  page.fill_rounded_rect({0.0, 0.0, 100000.0, 100000.0}, {}, slide.background.color(), 0.0);
  return {};
}

}  // namespace lumivale::render::pdf
