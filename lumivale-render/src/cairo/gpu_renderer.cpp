#include "lumivale/render/cairo/gpu_renderer.hpp"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "lumivale/base/overloaded.hpp"
#include "lumivale/render/paint/scene_painter.hpp"
#include "scene_replay.hpp"

namespace lumivale::render {
namespace {

std::mutex& gpu_mutex() {
  static std::mutex mutex;
  return mutex;
}

constexpr core::Color transparent{0, 0, 0, 0};

void fill_invisible_gradient(VectorScene& scene, const RectShape& rect) {
  SceneGradient gradient;
  gradient.geometry = LinearGradientLine{{rect.x0, rect.y0}, {rect.x1, rect.y0}};
  gradient.stops = {{0.0f, transparent}, {1.0f, transparent}};
  scene.fill(Affine::identity(), rect, std::move(gradient));
}

bool overlaps(const SceneRegion& a, const SceneRegion& b) {
  auto end = [](std::uint32_t start, std::uint32_t size) { return std::uint64_t{start} + size; };
  return a.x < end(b.x, b.width) && b.x < end(a.x, a.width) && a.y < end(b.y, b.height) && b.y < end(a.y, a.height);
}

struct RegionRender {
  SceneRegion bounds;
  std::shared_ptr<const ImageSource> source;  // a SceneRegionSource
  std::uint64_t id = 0;
};

void render_regions(GpuRenderer& renderer, const std::vector<RegionRender>& renders) {
  std::vector<SceneRegion> bounds;
  for (const RegionRender& r : renders) bounds.push_back(r.bounds);
  for (const std::vector<std::size_t>& group : group_scene_regions(bounds)) {
    VectorScene scene;
    std::uint64_t x0 = UINT64_MAX, y0 = UINT64_MAX, x1 = 0, y1 = 0;
    for (std::size_t i : group) {
      const SceneRegion& b = bounds[i];
      const auto& source = std::get<SceneRegionSource>(renders[i].source->value);
      scene.push_layer(Mix::Clip, Compose::SourceOver, 1.0f, Affine::identity(),
                       RectShape{double(b.x), double(b.y), double(b.x) + b.width, double(b.y) + b.height});
      scene.append(source.scene);
      scene.pop_layer();
      x0 = std::min<std::uint64_t>(x0, b.x);
      y0 = std::min<std::uint64_t>(y0, b.y);
      x1 = std::max(x1, std::uint64_t{b.x} + b.width);
      y1 = std::max(y1, std::uint64_t{b.y} + b.height);
    }
    VectorScene copy;
    const VectorScene& drawn = ensure_scene_resources(scene, copy);
    // Only the group's bounding box is drawn: the same pixels as a texture
    // reaching from the scene's origin, without its memory.
    const auto width = static_cast<std::uint32_t>(std::min<std::uint64_t>(x1 - x0, max_texture_side + 1ull));
    const auto height = static_cast<std::uint32_t>(std::min<std::uint64_t>(y1 - y0, max_texture_side + 1ull));
    std::optional<Texture> shared = Texture::create(width, height);
    if (shared && renderer.renderer->render(drawn, *shared, width, height, transparent, double(x0), double(y0),
                                            renderer.texture_cache)) {
      for (std::size_t i : group) {
        auto entry = renderer.texture_cache.find(renders[i].id);
        if (entry == renderer.texture_cache.end() || !entry->second.texture) continue;
        copy_texture_region(*shared, static_cast<std::uint32_t>(bounds[i].x - x0),
                            static_cast<std::uint32_t>(bounds[i].y - y0), *entry->second.texture);
      }
    }
    renderer.scene_region_renders += group.size();
  }
}

}  // namespace

std::unique_lock<std::mutex> lock_gpu() { return std::unique_lock(gpu_mutex()); }

std::optional<std::unique_lock<std::mutex>> lock_gpu_if(bool lock) {
  if (!lock) return std::nullopt;
  return lock_gpu();
}

GpuContext shared_gpu_context() {
  static const std::shared_ptr<GpuInstance> instance = std::make_shared<GpuInstance>();
  return {instance, {}};
}

std::size_t create_render_device(GpuContext& context, bool lock) {
  auto guard = lock_gpu_if(lock);
  context.devices.push_back(RenderDevice{});
  return context.devices.size() - 1;
}

void warn_on_stderr(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

GpuRenderer::GpuRenderer(Antialiasing method)
    : renderer(std::make_unique<detail::SceneReplay>()), antialiasing(method) {}
GpuRenderer::GpuRenderer(GpuRenderer&&) noexcept = default;
GpuRenderer& GpuRenderer::operator=(GpuRenderer&&) noexcept = default;
GpuRenderer::~GpuRenderer() = default;

ShadowMaskCache& GpuRenderer::shadow_masks() { return renderer->shadow_masks(); }
const ShadowMaskCache& GpuRenderer::shadow_masks() const { return renderer->shadow_masks(); }

GpuRenderer create_gpu_renderer(const RenderDevice&, Antialiasing method) {
  auto lock = lock_gpu();
  return GpuRenderer(method);
}

std::string RenderError::display() const {
  switch (kind) {
    case Kind::TargetTooSmall:
      return "the render target is smaller than the frame (" + detail + ")";
    case Kind::Cairo:
      break;
  }
  return "rendering failed: " + detail;
}

std::string RenderError::debug() const {
  return (kind == Kind::TargetTooSmall ? "TargetTooSmall: " : "Cairo: ") + detail;
}

std::vector<std::vector<std::size_t>> group_scene_regions(std::span<const SceneRegion> regions) {
  std::vector<std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < regions.size(); ++i) {
    auto fits = [&](const std::vector<std::size_t>& group) {
      return std::ranges::none_of(group, [&](std::size_t j) { return overlaps(regions[i], regions[j]); });
    };
    auto group = std::ranges::find_if(groups, fits);
    if (group == groups.end()) {
      groups.push_back({i});
    } else {
      group->push_back(i);
    }
  }
  return groups;
}

bool has_scene_resources(const VectorScene& scene) {
  auto resource = [](const Brush& brush) { return !std::holds_alternative<core::Color>(brush); };
  return std::ranges::any_of(scene.commands(), [&](const SceneCommand& command) {
    return std::visit(base::Overloaded{
                          [&](const FillCommand& c) { return resource(c.brush); },
                          [&](const StrokeCommand& c) { return resource(c.brush); },
                          [](const GlyphRunCommand&) { return true; },
                          [](const auto&) { return false; },
                      },
                      command);
  });
}

void append_invisible_gradient_rect(VectorScene& scene) { fill_invisible_gradient(scene, {-2.0, -2.0, -1.0, -1.0}); }

const VectorScene& ensure_scene_resources(const VectorScene& scene, VectorScene& copy) {
  if (has_scene_resources(scene)) return scene;
  copy = scene;
  append_invisible_gradient_rect(copy);
  return copy;
}

bool atlas_images_changed(GpuRenderer& renderer, const VectorScene& scene) {
  std::vector<std::uint64_t> ids;
  for (const SceneImage& image : scene.images()) {
    if (!image.texture_backed) ids.push_back(image.id);
  }
  std::ranges::sort(ids);
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  const bool changed = renderer.atlas_ids && !std::ranges::includes(*renderer.atlas_ids, ids);
  renderer.atlas_ids = std::move(ids);
  return changed;
}

void flush_image_atlas(GpuRenderer& renderer) {
  if (!renderer.flush_target) renderer.flush_target = Texture::create(1, 1);
  if (!renderer.flush_target) return;
  VectorScene scene;
  fill_invisible_gradient(scene, {0.0, 0.0, 1.0, 1.0});
  // Kept from the GPU renderer, whose atlas two renders flush; ours is emptied
  // at the end of every frame.
  for (int i = 0; i < 2; ++i) {
    (void)renderer.renderer->render(scene, *renderer.flush_target, 1, 1, transparent, 0.0, 0.0, renderer.texture_cache);
  }
}

void evict_cached_texture(GpuRenderer& renderer, std::uint64_t id) { renderer.texture_cache.erase(id); }

std::expected<void, RenderError> render_with_cached_images(GpuRenderer& renderer, const VectorScene& scene,
                                                           Texture& target, std::uint32_t width, std::uint32_t height,
                                                           core::Color base) {
  if (target.width() < width || target.height() < height) {
    return std::unexpected(RenderError{RenderError::Kind::TargetTooSmall,
                                       std::to_string(target.width()) + " x " + std::to_string(target.height())});
  }
  const std::uint64_t frame = ++renderer.frame;

  // Textures the frame's texture-backed images lack.
  const std::vector<SceneImage> images = scene.images();
  std::vector<SceneImage> missing;
  for (const SceneImage& image : images) {
    if (!image.texture_backed || image.width == 0 || image.height == 0) continue;
    if (auto cached = renderer.texture_cache.find(image.id); cached != renderer.texture_cache.end()) {
      cached->second.last_used = frame;
    } else if (std::ranges::find(missing, image.id, &SceneImage::id) == missing.end()) {
      missing.push_back(image);
    }
  }
  std::vector<RegionRender> regions;
  for (const SceneImage& image : missing) {
    RegisteredImage registered = find_registered_image(image.id);
    CachedTexture entry;
    entry.bytes = std::uint64_t{image.width} * image.height * 4;
    entry.last_used = frame;
    if (registered.source) entry.token = registered.token;
    entry.image = image;
    entry.texture = Texture::create(image.width, image.height);
    if (registered.source && entry.texture) {
      if (const auto* pixels = std::get_if<PixelSource>(&registered.source->value)) {
        upload_pixels(*entry.texture, pixels->image.pixels.bytes(), pixels->image.alpha);
        ++renderer.pixel_uploads;
      } else {
        const auto& region = std::get<SceneRegionSource>(registered.source->value);
        regions.push_back({{region.x, region.y, image.width, image.height}, registered.source, image.id});
      }
    }
    renderer.texture_cache.insert_or_assign(image.id, std::move(entry));
  }
  if (!regions.empty()) render_regions(renderer, regions);

  VectorScene copy;
  const VectorScene& drawn = ensure_scene_resources(scene, copy);
  const bool changed = atlas_images_changed(renderer, drawn);
  if (changed) {
    flush_image_atlas(renderer);
    ++renderer.atlas_flushes;
  }

  std::unordered_set<std::uint64_t> seen;
  std::uint64_t pixels = 0;
  for (const SceneImage& image : images) {
    if (seen.insert(image.id).second) pixels += std::uint64_t{image.width} * image.height;
  }
  if (pixels > scene_image_pixel_budget) {
    if ((changed || !renderer.over_budget) && renderer.warn) renderer.warn(atlas_budget_warning);
    renderer.over_budget = true;
  } else {
    renderer.over_budget = false;
  }

  auto rendered = renderer.renderer->render(drawn, target, width, height, base, 0.0, 0.0, renderer.texture_cache);

  // Released textures go once a frame does without them.
  std::erase_if(renderer.texture_cache,
                [&](const auto& entry) { return entry.second.token.expired() && entry.second.last_used < frame; });
  std::uint64_t bytes = 0;
  for (const auto& [id, entry] : renderer.texture_cache) bytes += entry.bytes;
  if (bytes > renderer.texture_budget) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> oldest;  // (last used, id)
    for (const auto& [id, entry] : renderer.texture_cache) {
      if (entry.last_used < frame) oldest.emplace_back(entry.last_used, id);
    }
    std::ranges::sort(oldest);
    for (const auto& [last_used, id] : oldest) {
      if (bytes <= renderer.texture_budget) break;
      bytes -= renderer.texture_cache.at(id).bytes;
      evict_cached_texture(renderer, id);
    }
  }
  renderer.renderer->end_frame();
  return rendered;
}

}  // namespace lumivale::render
