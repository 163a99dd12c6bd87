// Texture-backed images: an `ImageData` without pixels whose texture the
// renderer fills once, from RGBA pixels or from a region of another scene, and
// then reuses frame after frame. Painting only registers the source; the
// renderer (cairo/gpu_renderer.hpp) draws it when a frame first uses the image:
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
#include <variant>

#include "lumivale/render/paint/image_data.hpp"
#include "lumivale/render/paint/vector_scene.hpp"

namespace lumivale::render {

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
