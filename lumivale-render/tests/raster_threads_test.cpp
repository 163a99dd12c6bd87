#include "lumivale/render/cairo/raster.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "lumivale/pdf/testing/pdf_file.hpp"
#include "lumivale/render/pdf/document.hpp"
#include "pdf/pdf_reader_support.hpp"
#include "raster_test_support.hpp"
#include "render_test_support.hpp"
#include "slide_test_support.hpp"

namespace lumivale::render {
namespace {

using testing::element_of;
using namespace raster_testing;
using Known = core::ShapeKind::Known;

// ---- The same slide as the PDF export ----

TEST(RasterPixels, a_shapes_slide_matches_its_pdf_drawn_by_poppler) {
  const core::Gradient gradient{core::LinearGradient{30}, {{0.0f, red}, {1.0f, {0, 0, 200, 40}}}};
  auto card = shape_of(Known::Rectangle);
  card.fill = core::Color{255, 255, 255, 255};
  card.corner_radius = 16;
  card.shadow = core::Shadow{{20, 30, 80, 90}, 10, 0, 6};
  auto banded = shape_of(Known::Rectangle);
  banded.fill_gradient = gradient;
  auto ring = shape_of(Known::Ellipse);
  ring.fill = core::Color{0, 150, 90, 160};
  ring.stroke = core::Stroke{{30, 30, 30, 255}, 3};
  auto star = shape_of(Known::Star);
  star.fill = core::Color{240, 180, 0, 255};
  auto arrow = shape_of(Known::Line);
  arrow.stroke = core::Stroke{blue, 4};
  arrow.marker_end = core::Marker{core::MarkerKind::of(core::MarkerKind::Known::Arrow), 1.0};
  auto dashed = shape_of(Known::Triangle);
  dashed.stroke = core::Stroke{red, 2};
  core::Deck deck;
  deck.slides = {slide_of({element_of(card, {20, 20, 160, 110}), element_of(banded, {200, 20, 180, 110, 12}),
                           element_of(ring, {30, 160, 120, 110}), element_of(star, {170, 150, 110, 120, 20}),
                           element_of(arrow, {290, 170, 90, 60, 30}), element_of(dashed, {300, 240, 80, 50})},
                          {236, 240, 246, 255}, {400, 300})};
  const auto exported = pdf::write_pdf_document(deck, {}, "shapes");
  ASSERT_TRUE(exported) << exported.error().display();
  const lumivale::pdf::testing::PdfFile file(exported->bytes);
  const testing::PpmImage poppler = testing::render_first_page(file, "poppler");
  ASSERT_EQ(poppler.width, 400);
  ASSERT_EQ(poppler.height, 300);

  const Pixels ours = raster(deck.slides.front());
  double total = 0.0;
  for (std::size_t i = 0, j = 0; i < poppler.rgb.size(); i += 3, j += 4) {
    for (std::size_t c = 0; c < 3; ++c) total += std::abs(int(poppler.rgb[i + c]) - int(ours.image.pixels[j + c]));
  }
  const double mean = total / double(poppler.rgb.size());
  EXPECT_LE(mean, 3.0) << "mean difference per channel";
  EXPECT_GT(mean, 0.0);  // two renderers: never byte for byte
}

// ---- Threads ----

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RasterThreads, fonts_loaded_on_one_thread_are_unknown_to_another) {
  const core::AssetMap assets{
      {"assets/fonts/Overhang.ttf", file_bytes(std::string(LUMIVALE_FIXTURES) + "/fonts/overhang.ttf")}};
  bool here = false, there = true;
  std::thread([&] {
    TextContext text = new_text_context();
    load_text_fonts(text, assets);
    here = font_family_available(text, "Overhang");
  }).join();
  std::thread([&] {
    TextContext text = new_text_context();
    there = font_family_available(text, "Overhang");
  }).join();
  EXPECT_TRUE(here);
  EXPECT_FALSE(there);
}

TEST(RasterThreads, four_threads_render_their_own_decks_at_once) {
  std::vector<core::Slide> slides;
  std::vector<ImageStore> stores;
  std::vector<core::Color> colors = {{200, 0, 0, 255}, {0, 160, 0, 255}, {0, 0, 200, 255}, {90, 90, 0, 255}};
  for (const core::Color color : colors) {
    auto card = shape_of(Known::Rectangle);
    card.fill = color;
    card.shadow = core::Shadow{{0, 0, 0, 80}, 6, 2, 2};
    core::TextElement text;
    text.content = "Quarterly figures";
    text.font_family = "DejaVu Sans";
    text.font_size = 18;
    text.color = color;
    const core::Element image = image_element("assets/p.png", {150, 50, 40, 40}, core::ImageFilter{core::Grayscale{}});
    slides.push_back(slide_of({element_of(card, {10, 10, 60, 40, 15}), element_of(text, {80, 10, 110, 30}), image}));
    stores.push_back(store_with("assets/p.png", 16, 16, color));
  }
  std::vector<RasterImage> results(4);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < 4; ++i) {
    threads.emplace_back([&, i] {
      TextContext text = new_text_context();
      for (int round = 0; round < 3; ++round) {
        auto image = raster_slide(slides[i], stores[i], 1.5, text);
        if (image) results[i] = std::move(*image);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t i = 0; i < 4; ++i) {
    ASSERT_EQ(results[i].pixels.size(), 300u * 150 * 4) << i;
    // Each thread's card in its own colour, the same as a render alone.
    const Pixels alone = raster(slides[i], stores[i], 1.5);
    EXPECT_EQ(results[i].pixels, alone.image.pixels) << i;
    EXPECT_EQ(alone.at(60, 45), colors[i]) << i;
  }
}

}  // namespace
}  // namespace lumivale::render
