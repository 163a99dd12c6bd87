// Pixels as a scene receives them: shared RGBA8 bytes with a 64-bit identity,
// their size, how alpha is stored and how the renderer samples them. The image
// store hands these out and image brushes hold them; copies share the bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "lumivale/blob/blob.hpp"

namespace lumivale::render {

// A colour byte premultiplied by `alpha`, divided back and rounded; 0 when alpha is 0.
constexpr std::uint8_t unpremultiply_byte(std::uint32_t value, std::uint32_t alpha) {
  if (alpha == 0) return 0;
  const std::uint32_t straight = (value * 255 + alpha / 2) / alpha;
  return static_cast<std::uint8_t>(straight < 255 ? straight : 255);
}

// Where a texture-backed image's pixels come from (cached_image.hpp).
struct ImageSource;

enum class AlphaMode : std::uint8_t {
  Straight,       // colours not multiplied by alpha: decoded and processed images
  Premultiplied,  // colours already multiplied: rendered textures
};

enum class ImageQuality : std::uint8_t {
  Low,     // nearest pixel
  Medium,  // bilinear: the default of every image we make
  High,    // the renderer's best filter
};

struct ImageData {
  // Rows top to bottom, 4 bytes a pixel, each row exactly 4 x width bytes; empty
  // for a texture-backed image, whose pixels the renderer holds.
  blob::Blob pixels;
  // The pixels' blob id, or for a texture-backed image an id of its own from
  // the same counter.
  std::uint64_t id = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  AlphaMode alpha = AlphaMode::Straight;
  ImageQuality quality = ImageQuality::Medium;
  bool texture_backed = false;
  // A texture-backed image keeps its source alive while any copy of it is held,
  // so that the renderer can fill the texture again after evicting it.
  std::shared_ptr<const ImageSource> source;

  // Wraps straight RGBA8 pixels; the id is the blob's.
  static ImageData rgba(blob::Blob pixels, std::uint32_t width, std::uint32_t height) {
    ImageData image;
    image.id = pixels.id();
    image.pixels = std::move(pixels);
    image.width = width;
    image.height = height;
    return image;
  }

  // Identity, not content: two images are the same when they share one buffer.
  friend bool operator==(const ImageData& x, const ImageData& y) {
    return x.id == y.id && x.width == y.width && x.height == y.height && x.alpha == y.alpha && x.quality == y.quality &&
           x.texture_backed == y.texture_backed;
  }
};

}  // namespace lumivale::render
