// Small helpers of the renderer's pixel tests.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lumivale/render/cairo/gpu_renderer.hpp"

namespace lumivale::render::testing {

inline constexpr core::Color transparent{0, 0, 0, 0};
inline constexpr core::Color white{255, 255, 255, 255};

// The scene drawn over `base` by a fresh renderer.
inline Texture render_scene(const VectorScene& scene, std::uint32_t width, std::uint32_t height,
                            core::Color base = transparent) {
  GpuRenderer renderer = create_gpu_renderer(RenderDevice{}, Antialiasing::Area);
  Texture target = *Texture::create(width, height);
  auto done = render_with_cached_images(renderer, scene, target, width, height, base);
  EXPECT_TRUE(done) << (done ? "" : done.error().debug());
  return target;
}

inline bool near(core::Color a, core::Color b, int tolerance = 1) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
         std::abs(a.a - b.a) <= tolerance;
}

inline std::string text(core::Color c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
         std::to_string(c.a) + ")";
}

inline blob::Blob file_blob(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return blob::Blob::from_bytes({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

// Straight RGBA pixels of one colour.
inline ImageData solid_image(std::uint32_t width, std::uint32_t height, core::Color c) {
  std::vector<std::uint8_t> pixels;
  for (std::uint32_t i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
  return ImageData::rgba(blob::Blob::from_bytes(std::move(pixels)), width, height);
}

inline const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const std::string inter = "/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf";
inline const std::string emoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
inline const std::string colr = std::string(LUMIVALE_FIXTURES) + "/fonts/colrv0.ttf";

// What the tests need of a font file: its bytes, glyph ids and outline boxes.
class TestFont {
 public:
  explicit TestFont(const std::string& path) : font_{file_blob(path), 0} {
    FT_Init_FreeType(&library_);
    FT_New_Memory_Face(library_, font_.blob.data(), static_cast<FT_Long>(font_.blob.size()), 0, &face_);
  }
  TestFont(const TestFont&) = delete;
  TestFont& operator=(const TestFont&) = delete;
  ~TestFont() {
    if (face_) FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }

  const text::FontData& font() const { return font_; }
  std::uint32_t glyph(char32_t c) const { return FT_Get_Char_Index(face_, c); }
  // The outline's box in pixels at `size`, y down, relative to the origin.
  core::Rect box(std::uint32_t glyph, double size) const {
    FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE);
    FT_BBox b;
    FT_Outline_Get_CBox(&face_->glyph->outline, &b);
    const double s = size / face_->units_per_EM;
    auto at = [&](FT_Pos v) { return static_cast<double>(v) * s; };
    return {at(b.xMin), -at(b.yMax), at(b.xMax - b.xMin), at(b.yMax - b.yMin)};
  }

 private:
  text::FontData font_;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

}  // namespace lumivale::render::testing
