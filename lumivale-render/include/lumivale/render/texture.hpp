// Textures and texture-backed images. A `Texture` is what the renderer draws
// into: premultiplied pixels on the CPU, shared by every copy of the handle.
// A texture-backed image is an `ImageData` without pixels whose texture the
// renderer fills once, from RGBA pixels or from a region of another scene, and
// then reuses frame after frame:
//
//   CachedImage layer = new_scene_image(std::move(scene), x0, y0, width, height);
//   frame_scene.fill(Affine::translate(x0, y0), RectShape{0, 0, w, h}, ImageBrush{layer.image});
//
// The handle's `token` keeps the texture in the renderer's cache; once every
// handle is gone the texture leaves after the first frame that does not use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "lumivale/core/model/values.hpp"
#include "lumivale/render/image_data.hpp"
#include "lumivale/render/vector_scene.hpp"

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

// ---- Texture-backed images ----

// Where a texture-backed image's pixels come from.
struct PixelSource {
  ImageData image;  // with its pixels
};
struct SceneRegionSource {
  VectorScene scene;
  std::uint32_t x = 0;  // the region's top-left corner in the scene's coordinates
  std::uint32_t y = 0;
};
struct ImageSource {
  std::variant<PixelSource, SceneRegionSource> value;
};

// What the owner of a texture-backed image holds.
struct CachedImage {
  std::shared_ptr<const void> token;  // the texture lives in the cache while this does
  ImageData image;                    // no pixels; draw it through an ImageBrush
};

// Registers `source` under a fresh image identity. The image keeps the source
// alive; the registry holds it only weakly and forgets it when no image holds it
// any more.
CachedImage register_cached_image(ImageSource source, std::uint32_t width, std::uint32_t height, AlphaMode alpha);
// The region (x, y)-(x + width, y + height) of `scene`, sampled nearest; a width
// or height of 0 becomes 1.
CachedImage new_scene_image(VectorScene scene, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                            std::uint32_t height);
// The image's pixels, size, alpha mode and sampling as a texture-backed image.
CachedImage new_texture_image(const ImageData& image);
// The scene's device pixels from (x0, y0), width x height, as an image that the
// renderer draws into a texture the first time a frame uses it.
CachedImage render_scene_to_texture(VectorScene scene, std::uint32_t x0, std::uint32_t y0, std::uint32_t width,
                                    std::uint32_t height);

// What the registry knows of an identity: its source while an image holds it,
// and its handle's token.
struct RegisteredImage {
  std::shared_ptr<const ImageSource> source;
  std::weak_ptr<const void> token;
};
RegisteredImage find_registered_image(std::uint64_t id);
std::size_t registered_image_count();

}  // namespace lumivale::render
