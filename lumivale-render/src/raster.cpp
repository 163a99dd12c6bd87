#include "lumivale/render/raster.hpp"

#include <cairo.h>
#include <fmt/format.h>

#include <cmath>
#include <new>

#include "display_number.hpp"
#include "lumivale/image/encode.hpp"
#include "lumivale/render/raster_painter.hpp"
#include "lumivale/render/scene.hpp"
#include "scene_replay.hpp"
#include "texture_surface.hpp"

namespace lumivale::render {

std::expected<PixelSize, std::string> raster_pixel_size(double width_pt, double height_pt, double scale) {
  const double w = std::round(width_pt * scale);
  const double h = std::round(height_pt * scale);
  using detail::display_number;
  // Written so that NaN fails too.
  if (!(w >= 1.0) || !(h >= 1.0)) {
    return std::unexpected(fmt::format("{}x{} px is not renderable (size {}x{} pt, scale {})", display_number(w),
                                       display_number(h), display_number(width_pt), display_number(height_pt),
                                       display_number(scale)));
  }
  if (w > raster_max_side || h > raster_max_side) {
    return std::unexpected(fmt::format("{}x{} px exceeds the render limit ({} px per side)", display_number(w),
                                       display_number(h), raster_max_side));
  }
  return PixelSize{static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)};
}

std::expected<std::vector<std::uint8_t>, std::string> render_raster(const core::Slide& slide,
                                                                    const ImageStore& images, double scale,
                                                                    std::uint32_t width, std::uint32_t height,
                                                                    TextContext& text) {
  VectorScene scene;
  RasterImageCache cache(images);
  {
    RasterPainter painter(scene, cache);
    painter.push_transform(0.0, 0.0, scale);
    paint_slide_elements(slide, std::nullopt, text, painter);
    painter.pop_transform();
  }
  // Cairo draws straight into the result, which is then turned to straight alpha in place.
  std::vector<std::uint8_t> pixels;
  const std::size_t words = std::size_t{width} * height;
  try {
    pixels.resize(words * 4);
  } catch (const std::bad_alloc&) {
    return std::unexpected(fmt::format("cannot allocate a {}x{} px render target", width, height));
  }
  cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, int(width),
                                                                 int(height), int(width * 4));
  cairo_t* cr = cairo_create(surface);
  // The replay lays the background down as the base, then the slide's own
  // background fill over it; every layer painting opened is closed by then.
  detail::SceneReplay replay;
  auto drawn = replay.render_to_context(scene, cr, width, height, slide.background.color(), 0.0, 0.0,
                                        cache.textures());
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  if (!drawn) return std::unexpected(drawn.error().display());
  // Each colour c × 255 / a rounded; alpha 0 stays all zero.
  auto* data = reinterpret_cast<std::uint32_t*>(pixels.data());
  straight_rgba_words(data, data, words);
  return pixels;
}

std::expected<RasterImage, std::string> raster_slide(const core::Slide& slide, const ImageStore& images,
                                                     double scale, TextContext& text) {
  const auto size = raster_pixel_size(slide.size.w, slide.size.h, scale);
  if (!size) return std::unexpected(size.error());
  auto pixels = render_raster(slide, images, scale, size->width, size->height, text);
  if (!pixels) return std::unexpected(std::move(pixels.error()));
  return RasterImage{std::move(*pixels), size->width, size->height};
}

TextContext& raster_text_context() {
  thread_local TextContext context = new_text_context();
  return context;
}

std::expected<RasterImage, std::string> raster_slide_image(const core::Slide& slide, const ImageStore& images,
                                                           double scale) {
  return raster_slide(slide, images, scale, raster_text_context());
}

void load_raster_fonts(const core::AssetMap& assets) { load_text_fonts(raster_text_context(), assets); }

RasterImageStore raster_image_store(const core::AssetMap& assets) {
  RasterImageStore out;
  // The map iterates in byte order of the paths.
  for (const auto& [path, bytes] : assets) {
    if (path.starts_with("assets/fonts/")) continue;
    const auto data = std::as_bytes(std::span(bytes));
    auto inserted = image_store_insert_encoded_owned_key(
        out.store, std::string(path),
        std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
    if (!inserted) out.failures.push_back(inserted.error().display());
  }
  return out;
}

std::expected<std::vector<std::uint8_t>, std::string> encode_png_rgba(std::span<const std::uint8_t> pixels,
                                                                      std::uint32_t width, std::uint32_t height) {
  auto png = image::encode_png(pixels, width, height);
  if (!png) return std::unexpected(png.error().display());
  return std::move(*png);
}

}  // namespace lumivale::render
