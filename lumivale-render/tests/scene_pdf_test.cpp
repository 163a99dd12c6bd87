// Cairo's PDF of a replayed scene: every page is the same drawing, and MuPDF
// draws it with the renderer's pixels.
#include "lumivale/render/cairo/scene_pdf.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "lumivale/pdf/testing/pdf_file.hpp"
#include "lumivale/render/cairo/headless.hpp"

namespace lumivale::render {
namespace {

namespace stdfs = std::filesystem;
using lumivale::pdf::testing::PdfFile;

std::string file_text(const stdfs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Page `page` drawn by MuPDF at one pixel a point, as RGB rows.
std::vector<std::uint8_t> mupdf_page(const PdfFile& file, int page, int width, int height) {
  const stdfs::path out = file.folder() / "page.pnm";
  const std::string command = "mutool draw -q -r 72 -c rgb -F pnm -o '" + out.string() + "' '" + file.path().string() +
                              "' " + std::to_string(page) + " 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  const std::string pnm = file_text(out);
  const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  EXPECT_TRUE(pnm.starts_with(header)) << pnm.substr(0, 20);
  return {pnm.begin() + static_cast<std::ptrdiff_t>(std::min(header.size(), pnm.size())), pnm.end()};
}

TEST(ScenePdf, every_page_draws_the_rendered_pixels) {
  VectorScene scene;
  scene.fill(Affine::identity(), RectShape{10, 10, 50, 40}, core::Color{200, 30, 40, 255});
  scene.fill(Affine::identity(), EllipseShape{70, 30, 20, 15}, core::Color{0, 160, 0, 128});
  const core::Color base{240, 240, 250, 255};

  const stdfs::path scratch = stdfs::temp_directory_path() / ("lumivale-scene-pdf-" + std::to_string(::getpid()));
  stdfs::create_directories(scratch);
  ASSERT_TRUE(write_scene_pdf(scene, base, 100, 60, 3, scratch / "scene.pdf"));
  const PdfFile file(file_text(scratch / "scene.pdf"));
  stdfs::remove_all(scratch);
  lumivale::pdf::testing::expect_qpdf_clean(file);
  EXPECT_EQ(file.run("qpdf --show-npages").output, "3\n");

  HeadlessDevice device = headless_device();
  const std::vector<std::uint8_t> rendered = render_offscreen(device, scene, base, 100, 60).value();
  for (int page : {1, 3}) {
    SCOPED_TRACE("page " + std::to_string(page));
    const std::vector<std::uint8_t> drawn = mupdf_page(file, page, 100, 60);
    ASSERT_EQ(drawn.size(), 100u * 60 * 3);
    // Inside shapes and on the base, away from edges that each rasteriser smooths its own way.
    for (auto [x, y] : {std::pair{30, 25}, {70, 30}, {5, 5}, {95, 55}, {60, 12}}) {
      const std::size_t at = static_cast<std::size_t>(y * 100 + x);
      for (std::size_t channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(drawn[at * 3 + channel], rendered[at * 4 + channel], 3) << x << "," << y << " channel " << channel;
      }
    }
  }
}

}  // namespace
}  // namespace lumivale::render
