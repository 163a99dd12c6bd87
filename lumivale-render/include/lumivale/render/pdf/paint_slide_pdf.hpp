// How the PDF export paints one slide onto its page.
#pragma once

#include <vector>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/render/paint/link_area.hpp"

namespace lumivale::render::pdf {

class PdfPagePainter;

// The whole slide through the page painter, as every painter receives it
// (`render::paint_slide_pdf`), and its links in painting order.
std::vector<LinkArea> paint_slide_pdf(const core::Slide& slide, PdfPagePainter& page);

}  // namespace lumivale::render::pdf
