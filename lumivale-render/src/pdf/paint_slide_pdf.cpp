#include "lumivale/render/pdf/paint_slide_pdf.hpp"

#include "lumivale/render/pdf/page_painter.hpp"
#include "lumivale/render/slide/scene.hpp"

namespace lumivale::render::pdf {

std::vector<LinkArea> paint_slide_pdf(const core::Slide& slide, PdfPagePainter& page) {
  return render::paint_slide_pdf(slide, static_cast<Painter&>(page));
}

}  // namespace lumivale::render::pdf
