// PDF pages as the readers draw them, for pixel comparisons in tests.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/pdf/testing/pdf_file.hpp"

namespace lumivale::render::testing {

using Rgb = std::array<int, 3>;

// A binary PPM (P6, 8 bits) as rows of RGB pixels.
struct PpmImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  Rgb at(int x, int y) const {
    const auto i = static_cast<std::size_t>((y * width + x) * 3);
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

inline PpmImage read_ppm(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int max = 0;
  PpmImage raster;
  in >> magic >> raster.width >> raster.height >> max;
  in.get();
  EXPECT_EQ(magic, "P6") << path;
  EXPECT_EQ(max, 255) << path;
  raster.rgb.assign(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(raster.rgb.size(), static_cast<std::size_t>(raster.width * raster.height * 3)) << path;
  return raster;
}

// The first page at 72 dpi (one pixel a point) by "poppler" (pdftoppm) or "mupdf" (mutool draw).
inline PpmImage render_first_page(const lumivale::pdf::testing::PdfFile& file, std::string_view reader) {
  const std::string pdf = "'" + file.path().string() + "'";
  const std::filesystem::path out = file.folder() / (std::string(reader) + ".ppm");
  const std::string command =
      reader == "poppler" ? "pdftoppm -r 72 -singlefile " + pdf + " '" + (file.folder() / "poppler").string() + "'"
                          : "mutool draw -q -r 72 -o '" + out.string() + "' " + pdf + " 1";
  EXPECT_EQ(std::system((command + " 2>&1").c_str()), 0) << command;
  return read_ppm(out);
}

}  // namespace lumivale::render::testing
