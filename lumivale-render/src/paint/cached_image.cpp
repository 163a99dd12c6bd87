#include "lumivale/render/paint/cached_image.hpp"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "lumivale/blob/blob.hpp"

namespace lumivale::render {
namespace {

struct Registry {
  struct Entry {
    std::weak_ptr<const ImageSource> source;
    std::weak_ptr<const void> token;
  };
  std::mutex mutex;
  std::unordered_map<std::uint64_t, Entry> entries;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

CachedImage register_cached_image(ImageSource source, std::uint32_t width, std::uint32_t height, AlphaMode alpha) {
  auto shared_source = std::make_shared<const ImageSource>(std::move(source));
  std::shared_ptr<const void> token = std::make_shared<const char>('\0');
  const std::uint64_t id = blob::next_blob_id();
  {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::erase_if(r.entries, [](const auto& entry) { return entry.second.source.expired(); });
    r.entries.emplace(id, Registry::Entry{shared_source, token});
  }
  ImageData image;
  image.id = id;
  image.width = width;
  image.height = height;
  image.alpha = alpha;
  image.texture_backed = true;
  image.source = std::move(shared_source);
  return {std::move(token), std::move(image)};
}

CachedImage new_scene_image(VectorScene scene, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                            std::uint32_t height) {
  CachedImage cached = register_cached_image(ImageSource{SceneRegionSource{std::move(scene), x, y}},
                                             std::max(width, 1u), std::max(height, 1u), AlphaMode::Straight);
  cached.image.quality = ImageQuality::Low;
  return cached;
}

CachedImage new_texture_image(const ImageData& image) {
  CachedImage cached = register_cached_image(ImageSource{PixelSource{image}}, image.width, image.height, image.alpha);
  cached.image.quality = image.quality;
  return cached;
}

CachedImage render_scene_to_texture(VectorScene scene, std::uint32_t x0, std::uint32_t y0, std::uint32_t width,
                                    std::uint32_t height) {
  return new_scene_image(std::move(scene), x0, y0, width, height);
}

RegisteredImage find_registered_image(std::uint64_t id) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto found = r.entries.find(id);
  if (found == r.entries.end()) return {};
  return {found->second.source.lock(), found->second.token};
}

std::size_t registered_image_count() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  return r.entries.size();
}

}  // namespace lumivale::render
