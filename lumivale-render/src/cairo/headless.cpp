#include "lumivale/render/cairo/headless.hpp"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <string_view>

#include "lumivale/base/try.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/image/encode.hpp"
#include "lumivale/render/paint/display_number.hpp"
#include "lumivale/render/slide/scene.hpp"
#include "pixel_size.hpp"

namespace lumivale::render {
namespace {

std::uint32_t saturated_pixels(double pixels) {
  if (!(pixels > 0.0)) return 0;  // NaN too
  if (pixels >= 4294967295.0) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(pixels);
}

HeadlessError over_limit(std::uint32_t width, std::uint32_t height, std::uint32_t limit) {
  return {HeadlessError::Kind::OverLimit,
          fmt::format("{}x{} px exceeds the device texture limit ({} px per side)", width, height, limit)};
}

std::expected<void, HeadlessError> check_render_size(const HeadlessDevice& device, std::uint32_t width,
                                                     std::uint32_t height) {
  if (width == 0 || height == 0) {
    return std::unexpected(
        HeadlessError{HeadlessError::Kind::NotRenderable, fmt::format("{}x{} px is not renderable", width, height)});
  }
  const std::uint32_t limit = headless_max_texture_side(device);
  if (width > limit || height > limit) return std::unexpected(over_limit(width, height, limit));
  return {};
}

std::expected<void, HeadlessError> check_pixel_buffer(const std::vector<std::uint8_t>& pixels, std::uint32_t width,
                                                      std::uint32_t height) {
  // Both sides are at most 32 bits: the product fits in 64 bits with room for the 4.
  if (pixels.size() < std::uint64_t{width} * 4 * height) {
    return std::unexpected(HeadlessError{HeadlessError::Kind::PixelBuffer, "pixel buffer did not match dimensions"});
  }
  return {};
}

// The slide in pixels: painted in points, images prepared for the scale, then
// scaled as a whole.
VectorScene slide_scene(const core::Slide& slide, const ImageStore& images, double scale) {
  VectorScene painted;
  paint_slide(painted, images, scale, slide);
  VectorScene scene;
  scene.append(painted, Affine::scale(scale));
  return scene;
}

HeadlessError image_error(const image::Error& error) { return {HeadlessError::Kind::Image, error.display()}; }

std::string_view kind_name(HeadlessError::Kind kind) {
  switch (kind) {
    case HeadlessError::Kind::NotExportable:
      return "NotExportable";
    case HeadlessError::Kind::OverLimit:
      return "OverLimit";
    case HeadlessError::Kind::NotRenderable:
      return "NotRenderable";
    case HeadlessError::Kind::Render:
      return "Render";
    case HeadlessError::Kind::PixelBuffer:
      return "PixelBuffer";
    case HeadlessError::Kind::Image:
      return "Image";
  }
  return "Unknown";
}

}  // namespace

namespace detail {

ScaledPixelSize scaled_pixel_size(double width_pt, double height_pt, double scale, std::uint32_t max_side) {
  ScaledPixelSize size;
  size.width = std::round(width_pt * scale);
  size.height = std::round(height_pt * scale);
  size.pixels = {saturated_pixels(size.width), saturated_pixels(size.height)};
  if (size.pixels.width == 0 || size.pixels.height == 0) {
    size.fit = ScaledPixelSize::Fit::Empty;
  } else if (size.pixels.width > max_side || size.pixels.height > max_side) {
    size.fit = ScaledPixelSize::Fit::OverLimit;
  }
  return size;
}

}  // namespace detail

std::string HeadlessError::debug() const { return fmt::format("{}: {}", kind_name(kind), text); }

HeadlessDevice headless_device() {
  GpuContext context = shared_gpu_context();
  const std::size_t index = create_render_device(context, true);
  context.devices[index].max_texture_side = headless_texture_side;
  GpuRenderer renderer = create_gpu_renderer(context.devices[index], Antialiasing::Area);
  return HeadlessDevice{std::move(renderer), std::move(context), index};
}

std::uint32_t headless_max_texture_side(const HeadlessDevice& device) {
  return device.context.devices.at(device.device_index).max_texture_side;
}

std::expected<PixelSize, HeadlessError> headless_target_size(double width_pt, double height_pt, double scale,
                                                             std::uint32_t max_side) {
  const detail::ScaledPixelSize scaled = detail::scaled_pixel_size(width_pt, height_pt, scale, max_side);
  const PixelSize size = scaled.pixels;
  switch (scaled.fit) {
    case detail::ScaledPixelSize::Fit::Empty:
      return std::unexpected(
          HeadlessError{HeadlessError::Kind::NotExportable,
                        fmt::format("{}x{} px is not exportable (slide size {}x{} pt)", size.width, size.height,
                                    display_number(width_pt), display_number(height_pt))});
    case detail::ScaledPixelSize::Fit::OverLimit:
      return std::unexpected(over_limit(size.width, size.height, max_side));
    case detail::ScaledPixelSize::Fit::Fits:
      break;
  }
  return size;
}

std::expected<std::vector<std::uint8_t>, HeadlessError> render_offscreen(HeadlessDevice& device,
                                                                         const VectorScene& scene, core::Color base,
                                                                         std::uint32_t width, std::uint32_t height) {
  LUMIVALE_TRY(check_render_size(device, width, height));
  // Every render paints its whole target (the base colour with the source
  // operator first), so a kept one needs no clearing.
  std::optional<Texture> target = std::move(device.target);
  device.target.reset();
  if (!target || target->width() != width || target->height() != height) {
    target.reset();
    target = Texture::create(width, height);
  }
  if (!target) {
    return std::unexpected(HeadlessError{HeadlessError::Kind::Render,
                                         fmt::format("cannot allocate a {}x{} px render target", width, height)});
  }
  auto rendered = render_with_cached_images(device.renderer, scene, *target, width, height, base);
  if (!rendered) return std::unexpected(HeadlessError{HeadlessError::Kind::Render, rendered.error().display()});
  std::vector<std::uint8_t> pixels = target->read_rgba();
  if (std::uint64_t{width} * height * 4 <= kept_target_bytes) device.target = std::move(target);
  return pixels;
}

std::expected<void, HeadlessError> render_scene_to_file(HeadlessDevice& device, const VectorScene& scene,
                                                        core::Color base, std::uint32_t width, std::uint32_t height,
                                                        const std::filesystem::path& path) {
  const std::vector<std::uint8_t> pixels = LUMIVALE_TRY(render_offscreen(device, scene, base, width, height));
  LUMIVALE_TRY(check_pixel_buffer(pixels, width, height));
  if (auto written = image::write_image_file(path, pixels, width, height); !written) {
    return std::unexpected(image_error(written.error()));
  }
  return {};
}

std::expected<std::vector<std::uint8_t>, HeadlessError> render_slide_offscreen(HeadlessDevice& device,
                                                                               const core::Slide& slide,
                                                                               const ImageStore& images,
                                                                               std::uint32_t width,
                                                                               std::uint32_t height, double scale) {
  LUMIVALE_TRY(check_render_size(device, width, height));
  return render_offscreen(device, slide_scene(slide, images, scale), slide.background.color(), width, height);
}

std::expected<void, HeadlessError> render_slide_to_file(HeadlessDevice& device, const core::Slide& slide,
                                                        const ImageStore& images, std::uint32_t width,
                                                        std::uint32_t height, double scale,
                                                        const std::filesystem::path& path) {
  LUMIVALE_TRY(check_render_size(device, width, height));
  return render_scene_to_file(device, slide_scene(slide, images, scale), slide.background.color(), width, height, path);
}

std::expected<std::vector<std::uint8_t>, HeadlessError> render_slide_checked(HeadlessDevice& device,
                                                                             const core::Slide& slide,
                                                                             const ImageStore& images,
                                                                             std::uint32_t width, std::uint32_t height,
                                                                             double scale) {
  const std::vector<std::uint8_t> pixels =
      LUMIVALE_TRY(render_slide_offscreen(device, slide, images, width, height, scale));
  LUMIVALE_TRY(check_pixel_buffer(pixels, width, height));
  auto png = image::encode_png(pixels, width, height);
  if (!png) return std::unexpected(image_error(png.error()));
  return std::move(*png);
}

}  // namespace lumivale::render
