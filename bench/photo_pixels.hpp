// A smooth photo-like picture with some grain, for the rendering benchmarks.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace lumivale::bench_images {

// Straight RGBA, opaque, rows from the top; the same pixels every time.
inline std::vector<std::uint8_t> photo_pixels(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
  std::uint32_t seed = 12345;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int grain = static_cast<int>(seed >> 28) - 8;
      const double u = double(x) / width, v = double(y) / height;
      std::uint8_t* p = pixels.data() + (std::size_t{y} * width + x) * 4;
      p[0] = static_cast<std::uint8_t>(std::clamp(int(90 + 120 * u * v) + grain, 0, 255));
      p[1] = static_cast<std::uint8_t>(std::clamp(int(120 + 80 * std::sin(6 * u) * v) + grain, 0, 255));
      p[2] = static_cast<std::uint8_t>(std::clamp(int(170 - 90 * v) + grain, 0, 255));
      p[3] = 255;
    }
  }
  return pixels;
}

}  // namespace lumivale::bench_images
