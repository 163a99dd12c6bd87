// The 100-slide deck of the PDF benchmarks, described once: each slide has a
// title, three bullets, a rounded card with a gradient and a shadow holding a
// bar chart, an ellipse, an arrow line, a 4 x 4 table, a 256 x 256 PNG with
// alpha of its own and the JPEG photo all slides share. The same description
// gives the .deck and, as JSON for bench/pptx/make_pptx.mjs, the PowerPoint
// twin that LibreOffice converts.
#pragma once

#include <string>

#include "lumivale/core/bundle/bundle.hpp"

namespace lumivale::bench_decks {

inline constexpr int pdf_deck_slides = 100;

// The deck with its assets ("assets/photo.jpg", "assets/badge-NNN.png").
core::DeckBundle pdf_bench_deck();

// The same slides as JSON: boxes in slide units on a 1920 x 1080 page, texts,
// table cells, chart series and asset paths, for the PowerPoint writer.
std::string pdf_bench_description();

}  // namespace lumivale::bench_decks
