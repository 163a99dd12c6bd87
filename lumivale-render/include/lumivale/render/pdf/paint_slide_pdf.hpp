// How the PDF export paints one slide onto its page.
#pragma once

#include <vector>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/render/slide_link.hpp"

namespace lumivale::render::pdf {

class PdfPagePainter;

// Paints the slide through the page painter and gives its links in painting
// order. For now only the background: the square from (0, 0) to (100000,
// 100000) in the slide's background colour, which the page cuts to its size;
// no links.
std::vector<SlideLink> paint_slide_pdf(const core::Slide& slide, PdfPagePainter& page);

}  // namespace lumivale::render::pdf
