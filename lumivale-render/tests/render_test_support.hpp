// Small helpers of the renderer's pixel tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lumivale/render/gpu_renderer.hpp"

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

}  // namespace lumivale::render::testing
