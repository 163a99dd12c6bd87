// The pages as PDF readers draw them: poppler and MuPDF render fixture
// slides at 72 dpi (one pixel a point), probed inside fills, outside a clip,
// on a half-transparent fill, at an arrow's tip, along a fading gradient and
// around a clipped photo.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "lumivale/pdf/testing/pdf_file.hpp"
#include "lumivale/render/pdf/document.hpp"
#include "lumivale/render/pdf/page_painter.hpp"
#include "lumivale/render/slide/line_markers.hpp"
#include "pdf_reader_support.hpp"

namespace lumivale::render::pdf {
namespace {

using Rgb = testing::Rgb;
using testing::render_first_page;

std::vector<LinkArea> paint_fixture(const core::Slide&, PdfPagePainter& page) {
  page.fill_rounded_rect({0, 0, 100000, 100000}, {}, {255, 255, 255, 255}, 0);
  page.fill_rounded_rect({10, 10, 40, 30}, {}, {255, 0, 0, 255}, 0);
  // Blue everywhere, seen only through a rounded window.
  page.push_clip_rounded_rect({60, 10, 40, 40}, 8);
  page.fill_rounded_rect({0, 0, 200, 100}, {}, {0, 0, 255, 255}, 0);
  page.pop_clip();
  page.fill_ellipse({110, 10, 40, 40}, {}, {0, 255, 0, 128});
  core::ShapeElement arrow;
  arrow.shape = core::ShapeKind::of(core::ShapeKind::Known::Line);
  arrow.marker_end = core::Marker{core::MarkerKind::of(core::MarkerKind::Known::Arrow), 1.0};
  paint_line_with_markers(arrow, {20, 60, 150, 20, 0}, {{0, 0, 0, 255}, 4}, page);
  return {};
}

struct Probe {
  const char* name;
  int x, y;
  Rgb expected;
  int tolerance;
};

void expect_pixels(const lumivale::pdf::testing::PdfFile& file, int width, int height, std::span<const Probe> probes) {
  lumivale::pdf::testing::expect_qpdf_clean(file);
  for (const char* reader : {"poppler", "mupdf"}) {
    const testing::PpmImage raster = render_first_page(file, reader);
    ASSERT_EQ(raster.width, width) << reader;
    ASSERT_EQ(raster.height, height) << reader;
    for (const auto& probe : probes) {
      const Rgb seen = raster.at(probe.x, probe.y);
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(seen[static_cast<std::size_t>(i)], probe.expected[static_cast<std::size_t>(i)], probe.tolerance)
            << reader << ": " << probe.name << " channel " << i;
      }
    }
  }
}

// The file of one 200 x 100 slide.
std::string export_slide(const ImageStore& images, const PdfSlidePainting& paint) {
  core::Deck deck;
  deck.slides.push_back(core::new_slide(200, 100));
  auto result = write_pdf_document(deck, images, "Pixels", {}, paint);
  EXPECT_TRUE(result);
  return result ? std::move(result->bytes) : std::string();
}

TEST(PdfPixels, readers_draw_fills_clips_transparency_and_markers_where_they_are) {
  ImageStore images;
  const lumivale::pdf::testing::PdfFile file(export_slide(images, paint_fixture));
  const Probe probes[] = {
      {"inside the red fill", 30, 25, {255, 0, 0}, 0},
      {"inside the clip", 80, 30, {0, 0, 255}, 0},
      {"left of the clip", 55, 30, {255, 255, 255}, 0},
      {"below the clip", 80, 55, {255, 255, 255}, 0},
      {"in the clip's rounded corner", 61, 11, {255, 255, 255}, 0},
      {"half-transparent green over white", 130, 30, {127, 255, 127}, 2},
      {"the stroke", 100, 70, {0, 0, 0}, 0},
      {"inside the arrow near its tip", 165, 70, {0, 0, 0}, 0},
      {"beyond the arrow's tip", 173, 70, {255, 255, 255}, 0},
      {"beside the arrow's base", 156, 58, {255, 255, 255}, 0},
  };
  expect_pixels(file, 200, 100, probes);
}

TEST(PdfPixels, a_fade_to_transparent_keeps_its_colour) {
  ImageStore images;
  const lumivale::pdf::testing::PdfFile file(export_slide(images, [](const core::Slide&, PdfPagePainter& page) {
    page.fill_rounded_rect({0, 0, 100000, 100000}, {}, {255, 255, 255, 255}, 0);
    const core::Gradient fade{core::LinearGradient{0}, {{0, {255, 0, 0, 255}}, {1, {0, 0, 255, 0}}}};
    page.fill_rounded_rect_gradient({0, 0, 200, 100}, {}, fade, 0);
    return std::vector<LinkArea>{};
  }));
  const Probe probes[] = {
      {"the middle is light red, not purple", 100, 50, {255, 128, 128}, 4},
      {"near the opaque end", 10, 50, {255, 13, 13}, 4},
      {"towards the transparent end", 170, 20, {255, 217, 217}, 4},
  };
  expect_pixels(file, 200, 100, probes);
}

TEST(PdfPixels, a_cropped_cover_fitted_photo_shows_inside_its_ellipse_only) {
  // 40 x 40: red, green above blue, yellow.
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool right = x >= 20;
      const bool bottom = y >= 20;
      const std::uint8_t r = !bottom ? (right ? 0 : 255) : (right ? 255 : 0);
      const std::uint8_t g = right ? 255 : 0;
      const std::uint8_t b = bottom && !right ? 255 : 0;
      pixels.insert(pixels.end(), {r, g, b, 255});
    }
  }
  ImageStore images;
  image_store_insert_rgba(images, "assets/photo.png", 40, 40, std::move(pixels));
  const lumivale::pdf::testing::PdfFile file(export_slide(images, [](const core::Slide&, PdfPagePainter& page) {
    page.fill_rounded_rect({0, 0, 100000, 100000}, {}, {255, 255, 255, 255}, 0);
    ImageDraw photo;
    photo.key = "assets/photo.png";
    photo.rect = {20, 20, 80, 40};
    photo.transform = {20, 20, 80, 40, 0};
    photo.crop = core::Rect{0, 0, 0.5, 1};  // the left half: red above blue
    photo.fit = core::ImageFit::Cover;      // scaled by 4, rows 15 to 25 of 40 visible
    photo.ellipse = true;
    page.draw_image_with(photo);
    return std::vector<LinkArea>{};
  }));
  const Probe probes[] = {
      {"the upper half of the ellipse", 60, 30, {255, 0, 0}, 3},
      {"the lower half of the ellipse", 60, 50, {0, 0, 255}, 3},
      {"near the crop's right edge, no green", 90, 35, {255, 0, 0}, 3},
      {"the destination's corner, outside the ellipse", 22, 22, {255, 255, 255}, 0},
      {"below the destination", 60, 65, {255, 255, 255}, 0},
  };
  expect_pixels(file, 200, 100, probes);
}

}  // namespace
}  // namespace lumivale::render::pdf
