// The pages as PDF readers draw them: poppler and MuPDF render a fixture
// slide at 72 dpi (one pixel a point), probed inside fills, outside a clip,
// on a half-transparent fill and at an arrow's tip.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lumivale/pdf/testing/pdf_file.hpp"
#include "lumivale/render/line_markers.hpp"
#include "lumivale/render/pdf/document.hpp"
#include "lumivale/render/pdf/page_painter.hpp"

namespace lumivale::render::pdf {
namespace {

using Rgb = std::array<int, 3>;

// A binary PPM (P6, 8 bits) as rows of RGB pixels.
struct Raster {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  Rgb at(int x, int y) const {
    const auto i = static_cast<std::size_t>((y * width + x) * 3);
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

Raster read_ppm(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int max = 0;
  Raster raster;
  in >> magic >> raster.width >> raster.height >> max;
  in.get();
  EXPECT_EQ(magic, "P6") << path;
  EXPECT_EQ(max, 255) << path;
  raster.rgb.assign(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(raster.rgb.size(), static_cast<std::size_t>(raster.width * raster.height * 3)) << path;
  return raster;
}

// The first page rendered by one of the readers.
Raster render(const lumivale::pdf::testing::PdfFile& file, std::string_view reader) {
  const std::string pdf = "'" + file.path().string() + "'";
  const std::filesystem::path out = file.folder() / (std::string(reader) + ".ppm");
  const std::string command =
      reader == "poppler" ? "pdftoppm -r 72 -singlefile " + pdf + " '" + (file.folder() / "poppler").string() + "'"
                          : "mutool draw -q -r 72 -o '" + out.string() + "' " + pdf + " 1";
  EXPECT_EQ(std::system((command + " 2>&1").c_str()), 0) << command;
  return read_ppm(out);
}

std::vector<SlideLink> paint_fixture(const core::Slide&, PdfPagePainter& page) {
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

TEST(PdfPixels, readers_draw_fills_clips_transparency_and_markers_where_they_are) {
  core::Deck deck;
  deck.slides.push_back(core::new_slide(200, 100));
  ImageStore images;
  auto result = write_pdf_document(deck, images, "Pixels", {}, paint_fixture);
  ASSERT_TRUE(result);
  const lumivale::pdf::testing::PdfFile file(result->bytes);
  lumivale::pdf::testing::expect_qpdf_clean(file);
  const struct {
    const char* name;
    int x, y;
    Rgb expected;
    int tolerance;
  } probes[] = {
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
  for (const char* reader : {"poppler", "mupdf"}) {
    const Raster raster = render(file, reader);
    ASSERT_EQ(raster.width, 200) << reader;
    ASSERT_EQ(raster.height, 100) << reader;
    for (const auto& probe : probes) {
      const Rgb seen = raster.at(probe.x, probe.y);
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(seen[static_cast<std::size_t>(i)], probe.expected[static_cast<std::size_t>(i)], probe.tolerance)
            << reader << ": " << probe.name << " channel " << i;
      }
    }
  }
}

}  // namespace
}  // namespace lumivale::render::pdf
