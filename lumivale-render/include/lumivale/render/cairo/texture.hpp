// Textures: what the renderer draws into, premultiplied pixels on the CPU
// (a Cairo image surface), shared by every copy of the handle. The renderer
// keeps one for each texture-backed image it draws (paint/cached_image.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "lumivale/core/model/values.hpp"
#include "lumivale/render/paint/cached_image.hpp"
#include "lumivale/render/paint/image_data.hpp"

namespace lumivale::render {

// Cairo's image surfaces stop at 32767 pixels a side.
inline constexpr std::uint32_t max_texture_side = 32767;

struct TextureSurface;

class Texture {
 public:
  // A transparent texture; none when a side is 0 or above max_texture_side, or
  // when the memory is not there.
  static std::optional<Texture> create(std::uint32_t width, std::uint32_t height);

  std::uint32_t width() const;
  std::uint32_t height() const;
  // Rows of `stride` bytes, each pixel a native-endian 32-bit word holding
  // premultiplied alpha, red, green and blue from the top byte down.
  std::span<const std::uint8_t> bytes() const;
  std::size_t stride() const;

  // The pixel as straight RGBA (colours divided by alpha, rounded).
  core::Color pixel(std::uint32_t x, std::uint32_t y) const;
  // Every pixel as straight RGBA8, rows top to bottom, 4 x width bytes a row.
  std::vector<std::uint8_t> read_rgba() const;

  // Copies share the pixels.
  friend bool operator==(const Texture& a, const Texture& b) { return a.surface_ == b.surface_; }

 private:
  friend TextureSurface& surface_of(const Texture& texture);
  explicit Texture(std::shared_ptr<TextureSurface> surface) : surface_(std::move(surface)) {}
  std::shared_ptr<TextureSurface> surface_;
};

// Replaces the texture's pixels with RGBA8 rows of 4 x width bytes, straight or
// premultiplied as `alpha` says; false (texture unchanged) when `pixels` is
// shorter than the texture.
bool upload_pixels(Texture& texture, std::span<const std::uint8_t> pixels, AlphaMode alpha);
// Copies target.width() x target.height() pixels from (x, y) of `source` to the
// origin of `target`; what lies outside `source` becomes transparent.
void copy_texture_region(const Texture& source, std::uint32_t x, std::uint32_t y, Texture& target);

// PNG files of straight RGBA, for goldens and their review.
bool write_png(const Texture& texture, const std::string& path);
std::optional<Texture> read_png(const std::string& path);

}  // namespace lumivale::render
