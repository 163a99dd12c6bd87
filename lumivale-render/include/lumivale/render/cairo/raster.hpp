// Slides as pixels on the CPU, from any thread: the pictures the assistant
// sends with its requests and the backdrop of the glass effects.
//
//   load_text_fonts(text, bundle.assets);                   // the caller's context
//   RasterImageStore images = raster_image_store(bundle.assets);
//   for (const std::string& failure : images.failures) report(failure);
//   auto image = raster_slide(slide, images.store, 1280.0 / slide.size.w, text);
//   if (!image) return fail(image.error().display());
//   auto png = encode_png_rgba(image->pixels, image->width, image->height);
//
// The caller lends the text context for each render; a context serves one
// thread at a time, and fonts loaded into one are unknown to another. A render
// reads its image store, which another thread must not use at the same time
// (filtered copies are cached in it).
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "lumivale/core/bundle/asset_map.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/render/cairo/headless.hpp"
#include "lumivale/render/paint/image_store.hpp"
#include "lumivale/render/text/text_context.hpp"

namespace lumivale::render {

// The largest side of a raster, in pixels.
inline constexpr std::uint32_t raster_max_side = 8192;

struct RasterError {
  enum class Kind : std::uint8_t {
    NotRenderable,  // a side rounds below 1 pixel or is not a number
    OverLimit,      // a side passes raster_max_side
    Render,         // the memory for the pixels is not there, or Cairo failed
    Image,          // the PNG encoder refused the pixels
  };
  Kind kind = Kind::Render;
  std::string text;  // what callers print

  const std::string& display() const { return text; }
  // "OverLimit: 8193x4609 px exceeds the render limit (8192 px per side)".
  std::string debug() const;
  friend bool operator==(const RasterError&, const RasterError&) = default;
};

// Straight-alpha RGBA, rows from the top, exactly width × height × 4 bytes; a
// fully transparent pixel is four zero bytes.
struct RasterImage {
  std::vector<std::uint8_t> pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Each side is points × scale rounded half away from zero. Refused: a side
// below 1 or not a number, "0x0 px is not renderable (size 1920x1080 pt, scale
// 0.0002)", and a side above 8192, "8193x4609 px exceeds the render limit
// (8192 px per side)".
[[nodiscard]] std::expected<PixelSize, RasterError> raster_pixel_size(double width_pt, double height_pt, double scale);

// The slide at `scale` pixels per slide unit, its texts laid out with `text`.
[[nodiscard]] std::expected<RasterImage, RasterError> raster_slide(const core::Slide& slide, const ImageStore& images,
                                                                   double scale, TextContext& text);

// The render itself into width × height pixels: the background laid down, then
// the slide painted over it (its background once more, so a translucent one
// comes out denser). Fails only when the memory for the pixels is not there.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, RasterError> render_raster(const core::Slide& slide,
                                                                                  const ImageStore& images,
                                                                                  double scale, std::uint32_t width,
                                                                                  std::uint32_t height,
                                                                                  TextContext& text);

struct RasterImageStore {
  ImageStore store;
  // "failed to decode image asset assets/a.png: …", one per asset left out.
  std::vector<std::string> failures;
};
// Every asset decoded as an image in path order, except the fonts (never read)
// and the bundle's own data files.
RasterImageStore raster_image_store(const core::AssetMap& assets);

// PNG bytes (RGBA, 8 bits, libpng's default compression and filters); fewer
// than width × height × 4 bytes fail with "pixel buffer did not match dimensions".
[[nodiscard]] std::expected<std::vector<std::uint8_t>, RasterError> encode_png_rgba(
    std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height);

}  // namespace lumivale::render
