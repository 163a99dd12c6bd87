// The CPU raster engine's painter: slide painting records into a vector scene
// (the render context) that the raster pipeline replays onto one Cairo image
// surface. Every slot but the image ones is the scene painter's; pictures come
// at full size from the render's `RasterImageCache`, inside a blend layer
// (multiply, screen) and an opacity layer when the request asks for them.
//
//   VectorScene scene;
//   RasterImageCache cache(images);                  // one per render
//   RasterPainter painter(scene, cache);
//   painter.push_transform(0, 0, scale);
//   paint_slide_elements(slide, std::nullopt, text, painter);
//   painter.pop_transform();
//   ... replay `scene` with cache.textures()
//
// `draw_image`, `paint_backdrop`, `begin_group` and `end_group_with_fade` draw
// nothing: slide painting never calls them. A render, its cache and its
// painter serve one thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lumivale/core/model/style.hpp"
#include "lumivale/render/cairo/gpu_renderer.hpp"
#include "lumivale/render/paint/image_store.hpp"
#include "lumivale/render/paint/scene_painter.hpp"

namespace lumivale::render {

// The images of one render, each converted once to a premultiplied pixel map
// per (asset key, filter). A key the store lacks, or an image Cairo cannot
// hold (a side above max_texture_side), is remembered as nothing.
class RasterImageCache {
 public:
  explicit RasterImageCache(const ImageStore& images) : images_(images) {}
  RasterImageCache(const RasterImageCache&) = delete;
  RasterImageCache& operator=(const RasterImageCache&) = delete;

  // The pixel map of the pair as a texture-backed image, or none.
  std::optional<ImageData> image(std::string_view key, const std::optional<core::ImageFilter>& filter);

  // The pixel maps by image id, as the scene replay looks them up.
  const std::map<std::uint64_t, CachedTexture>& textures() const { return textures_; }
  // Pixel maps made so far (misses are not counted).
  std::uint64_t conversions() const { return conversions_; }

 private:
  struct Entry {
    std::string key;
    std::optional<core::ImageFilter> filter;
    std::optional<ImageData> image;
  };
  const ImageStore& images_;
  std::vector<Entry> entries_;  // a slide holds few pictures
  std::map<std::uint64_t, CachedTexture> textures_;
  std::uint64_t conversions_ = 0;
};

class RasterPainter final : public ScenePainter {
 public:
  RasterPainter(VectorScene& scene, RasterImageCache& images);

  void draw_image(const core::Rect& rect, const core::Transform& transform, std::string_view key,
                  float opacity) override;
  // Opacity not above 0, or not a number, draws inside a layer of alpha 0.
  void draw_image_with(const ImageDraw& image) override;
  void paint_backdrop(const core::Rect& rect, double radius) override;
  void begin_group(const core::Rect& rect) override;
  void end_group_with_fade(const core::Rect& rect, std::span<const FadeRect> fades) override;

 private:
  RasterImageCache& cache_;
};

}  // namespace lumivale::render
