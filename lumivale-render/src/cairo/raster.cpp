#include "lumivale/render/cairo/raster.hpp"

#include <cairo.h>
#include <fmt/format.h>

#include <memory>
#include <new>
#include <string_view>

#include "lumivale/base/try.hpp"
#include "lumivale/image/encode.hpp"
#include "lumivale/render/cairo/raster_painter.hpp"
#include "lumivale/render/paint/display_number.hpp"
#include "lumivale/render/slide/scene.hpp"
#include "pixel_size.hpp"
#include "scene_replay.hpp"
#include "texture_surface.hpp"

namespace lumivale::render {
namespace {

// A Cairo surface and a context on it, each released once, the context
// before the surface, so that every return path pairs them.
struct SurfaceRelease {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextRelease {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using SurfaceHandle = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using ContextHandle = std::unique_ptr<cairo_t, ContextRelease>;

std::string_view kind_name(RasterError::Kind kind) {
  switch (kind) {
    case RasterError::Kind::NotRenderable:
      return "NotRenderable";
    case RasterError::Kind::OverLimit:
      return "OverLimit";
    case RasterError::Kind::Render:
      return "Render";
    case RasterError::Kind::Image:
      return "Image";
  }
  return "Unknown";
}

}  // namespace

std::string RasterError::debug() const { return fmt::format("{}: {}", kind_name(kind), text); }

std::expected<PixelSize, RasterError> raster_pixel_size(double width_pt, double height_pt, double scale) {
  const detail::ScaledPixelSize size = detail::scaled_pixel_size(width_pt, height_pt, scale, raster_max_side);
  switch (size.fit) {
    case detail::ScaledPixelSize::Fit::Empty:
      return std::unexpected(
          RasterError{RasterError::Kind::NotRenderable,
                      fmt::format("{}x{} px is not renderable (size {}x{} pt, scale {})", display_number(size.width),
                                  display_number(size.height), display_number(width_pt), display_number(height_pt),
                                  display_number(scale))});
    case detail::ScaledPixelSize::Fit::OverLimit:
      return std::unexpected(
          RasterError{RasterError::Kind::OverLimit,
                      fmt::format("{}x{} px exceeds the render limit ({} px per side)", display_number(size.width),
                                  display_number(size.height), raster_max_side)});
    case detail::ScaledPixelSize::Fit::Fits:
      break;
  }
  return size.pixels;
}

std::expected<std::vector<std::uint8_t>, RasterError> render_raster(const core::Slide& slide, const ImageStore& images,
                                                                    double scale, std::uint32_t width,
                                                                    std::uint32_t height, TextContext& text) {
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
    return std::unexpected(
        RasterError{RasterError::Kind::Render, fmt::format("cannot allocate a {}x{} px render target", width, height)});
  }
  std::expected<void, RenderError> drawn;
  {
    const SurfaceHandle surface(cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, int(width),
                                                                    int(height), int(width * 4)));
    const ContextHandle cr(cairo_create(surface.get()));
    // The replay lays the background down as the base, then the slide's own
    // background fill over it; every layer painting opened is closed by then.
    detail::SceneReplay replay;
    drawn =
        replay.render_to_context(scene, cr.get(), width, height, slide.background.color(), 0.0, 0.0, cache.textures());
  }  // the surface is finished, its last writes in `pixels`, once the context and it are released
  if (!drawn) return std::unexpected(RasterError{RasterError::Kind::Render, drawn.error().display()});
  // Each colour c × 255 / a rounded; alpha 0 stays all zero.
  auto* data = reinterpret_cast<std::uint32_t*>(pixels.data());
  straight_rgba_words(data, data, words);
  return pixels;
}

std::expected<RasterImage, RasterError> raster_slide(const core::Slide& slide, const ImageStore& images, double scale,
                                                     TextContext& text) {
  const PixelSize size = LUMIVALE_TRY(raster_pixel_size(slide.size.w, slide.size.h, scale));
  std::vector<std::uint8_t> pixels = LUMIVALE_TRY(render_raster(slide, images, scale, size.width, size.height, text));
  return RasterImage{std::move(pixels), size.width, size.height};
}

RasterImageStore raster_image_store(const core::AssetMap& assets) {
  RasterImageStore out;
  // The map iterates in byte order of the paths.
  for (const auto& [path, bytes] : assets) {
    if (path.starts_with("assets/fonts/")) continue;
    const auto data = std::as_bytes(std::span(bytes));
    auto inserted = image_store_insert_encoded_owned_key(
        out.store, std::string(path), std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
    if (!inserted) out.failures.push_back(inserted.error().display());
  }
  return out;
}

std::expected<std::vector<std::uint8_t>, RasterError> encode_png_rgba(std::span<const std::uint8_t> pixels,
                                                                      std::uint32_t width, std::uint32_t height) {
  auto png = image::encode_png(pixels, width, height);
  if (!png) return std::unexpected(RasterError{RasterError::Kind::Image, png.error().display()});
  return std::move(*png);
}

}  // namespace lumivale::render
