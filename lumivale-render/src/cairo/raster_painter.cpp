#include "lumivale/render/cairo/raster_painter.hpp"

#include <algorithm>

#include "lumivale/blob/blob.hpp"

namespace lumivale::render {
namespace {

// The request's empty image store: the scene painter's own image path is never taken.
const ImageStore& no_images() {
  static const ImageStore empty;
  return empty;
}

}  // namespace

std::optional<ImageData> RasterImageCache::image(std::string_view key, const std::optional<core::ImageFilter>& filter) {
  for (const Entry& entry : entries_) {
    if (entry.key == key && entry.filter == filter) return entry.image;
  }
  Entry& entry = entries_.emplace_back(Entry{std::string(key), filter, std::nullopt});
  std::optional<ImageData> source;
  if (filter) {
    source = cached_image_pixels(images_, key, *filter);
  } else if (const ImageData* found = find_image(images_, key)) {
    source = *found;
  }
  if (!source) return std::nullopt;
  const std::uint64_t bytes = std::uint64_t{source->width} * source->height * 4;
  if (bytes == 0 || source->pixels.size() < bytes) return std::nullopt;
  // None above Cairo's 32767 pixels a side.
  std::optional<Texture> texture = Texture::create(source->width, source->height);
  if (!texture) return std::nullopt;
  upload_pixels(*texture, source->pixels.bytes(), source->alpha);
  ++conversions_;

  ImageData pixmap;
  pixmap.id = blob::next_blob_id();
  pixmap.width = source->width;
  pixmap.height = source->height;
  pixmap.alpha = AlphaMode::Premultiplied;
  pixmap.quality = ImageQuality::Medium;
  pixmap.texture_backed = true;
  CachedTexture& cached = textures_[pixmap.id];
  cached.bytes = bytes;
  cached.image = SceneImage{pixmap.id, pixmap.width, pixmap.height, true};
  cached.texture = std::move(texture);
  entry.image = pixmap;
  return pixmap;
}

RasterPainter::RasterPainter(VectorScene& scene, RasterImageCache& images)
    : ScenePainter(scene, no_images()), cache_(images) {}

void RasterPainter::draw_image(const core::Rect&, const core::Transform&, std::string_view, float) {}
void RasterPainter::paint_backdrop(const core::Rect&, double) {}
void RasterPainter::begin_group(const core::Rect&) {}
void RasterPainter::end_group_with_fade(const core::Rect&, std::span<const FadeRect>) {}

void RasterPainter::draw_image_with(const ImageDraw& image) {
  const std::optional<ImageData> pixmap = cache_.image(image.key, image.filter);
  if (!pixmap) return;
  const auto placement = image_placement(image, pixmap->width, pixmap->height);
  if (!placement) return;
  const Affine composite = current_transform() * placement->rotation;
  // The layers are bounded by the clip shape: what they hold is that shape alone.
  const Mix mix = blend_mix(image.blend);
  const bool blend = mix != Mix::Normal;
  if (blend) scene().push_layer(mix, Compose::SourceOver, 1.0f, composite, placement->clip);
  // Not a number counts as 0, so it draws nothing rather than fully opaque.
  const float alpha = image.opacity > 0.0f ? std::min(image.opacity, 1.0f) : 0.0f;
  const bool faded = alpha < 1.0f;
  if (faded) scene().push_layer(Mix::Normal, Compose::SourceOver, alpha, composite, placement->clip);
  scene().fill(composite, placement->clip, ImageBrush{*pixmap, 1.0f}, placement->image_transform);
  if (faded) scene().pop_layer();
  if (blend) scene().pop_layer();
}

}  // namespace lumivale::render
