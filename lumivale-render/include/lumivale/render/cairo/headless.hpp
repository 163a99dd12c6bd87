// Rendering without a window: scenes and slides to straight RGBA pixels, PNG
// bytes and image files, for the exports, cover images and tools.
//
//   HeadlessDevice device = headless_device();
//   const std::uint32_t limit = headless_max_texture_side(device);
//   for (const core::Slide& slide : deck.slides) {
//     auto size = headless_target_size(slide.size.w, slide.size.h, 2.0, limit);
//     if (!size) return fail(size.error().display());
//     auto written = render_slide_to_file(device, slide, images, size->width, size->height, 2.0, path);
//   }
//
// Pixels are width × height × 4 bytes, rows from the top with no padding, red,
// green, blue, alpha, not premultiplied; what the scene leaves uncovered is the
// base colour. Sizes are checked before anything is allocated. One device
// serves a whole export (its renderer keeps image textures between slides) and
// one thread at a time.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lumivale/core/model/values.hpp"
#include "lumivale/render/cairo/gpu_renderer.hpp"
#include "lumivale/render/paint/vector_scene.hpp"

namespace lumivale::core {
struct Slide;
}

namespace lumivale::render {

struct ImageStore;

// The largest side a headless render accepts. Cairo would go to 32767, but a
// 16384-square frame already takes 1 GiB, twice that with its readback.
inline constexpr std::uint32_t headless_texture_side = 16384;

// A render target of at most this many bytes stays with the device for the
// next render of the same size: an export's slides all have one size, and a
// fresh target costs more in page faults than the drawing of a simple slide.
inline constexpr std::uint64_t kept_target_bytes = std::uint64_t{64} << 20;

struct HeadlessDevice {
  GpuRenderer renderer;
  GpuContext context;
  std::size_t device_index = 0;
  std::optional<Texture> target;  // the last render's, when it is kept
};

// A device on the CPU; it always exists.
HeadlessDevice headless_device();
// The largest texture side of the device: headless_texture_side.
std::uint32_t headless_max_texture_side(const HeadlessDevice& device);

struct HeadlessError {
  enum class Kind : std::uint8_t {
    NotExportable,  // a side of the export size rounds to 0 pixels
    OverLimit,      // a side passes the device's texture limit
    NotRenderable,  // a side of 0 given straight to a render
    Render,         // the renderer failed (memory)
    PixelBuffer,    // fewer pixels than the size says
    Image,          // the PNG encoder or the file write failed
  };
  Kind kind = Kind::Render;
  std::string text;  // what the exports print

  const std::string& display() const { return text; }
  // "OverLimit: 8193x4608 px exceeds the device texture limit (8192 px per side)".
  std::string debug() const;
  friend bool operator==(const HeadlessError&, const HeadlessError&) = default;
};

struct PixelSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend constexpr bool operator==(const PixelSize&, const PixelSize&) = default;
};

// Each side is points × scale rounded half away from zero, saturated to
// 0..4294967295 (NaN gives 0). Refused: a side of 0, "0x0 px is not exportable
// (slide size 1920x1080 pt)", and a side above max_side, "8193x4608 px exceeds
// the device texture limit (8192 px per side)".
[[nodiscard]] std::expected<PixelSize, HeadlessError> headless_target_size(double width_pt, double height_pt,
                                                                           double scale, std::uint32_t max_side);

// The scene drawn over `base` into width × height pixels. A side of 0 ("0x5 px
// is not renderable") or above the device's limit is refused first.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, HeadlessError> render_offscreen(
    HeadlessDevice& device, const VectorScene& scene, core::Color base, std::uint32_t width, std::uint32_t height);
// `render_offscreen`, then the pixels as an image file in the format the
// path's extension names (".png"), replacing the file whole.
[[nodiscard]] std::expected<void, HeadlessError> render_scene_to_file(HeadlessDevice& device, const VectorScene& scene,
                                                                      core::Color base, std::uint32_t width,
                                                                      std::uint32_t height,
                                                                      const std::filesystem::path& path);

// The slide painted in points with `scale` as the painter's scale, appended
// under that scale (a point becomes `scale` pixels) and rendered over its
// background colour into width × height pixels. Sizes are checked first, as
// by `render_offscreen`.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, HeadlessError> render_slide_offscreen(
    HeadlessDevice& device, const core::Slide& slide, const ImageStore& images, std::uint32_t width,
    std::uint32_t height, double scale);
// The same written as an image file (".png"), replacing the file whole.
[[nodiscard]] std::expected<void, HeadlessError> render_slide_to_file(HeadlessDevice& device, const core::Slide& slide,
                                                                      const ImageStore& images, std::uint32_t width,
                                                                      std::uint32_t height, double scale,
                                                                      const std::filesystem::path& path);
// The same as the bytes of a PNG file (RGBA, 8 bits, libpng's default
// compression and filters): the same slide always gives the same bytes.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, HeadlessError> render_slide_checked(
    HeadlessDevice& device, const core::Slide& slide, const ImageStore& images, std::uint32_t width,
    std::uint32_t height, double scale);

}  // namespace lumivale::render
