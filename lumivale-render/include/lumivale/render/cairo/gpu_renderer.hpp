// The renderer: replays vector scenes into textures (Cairo image surfaces on
// the CPU) and keeps the textures of texture-backed images between frames.
//
//   GpuContext context = shared_gpu_context();
//   std::size_t device = create_render_device(context, true);
//   GpuRenderer renderer = create_gpu_renderer(context.devices[device], Antialiasing::Area);
//   Texture target = *Texture::create(1920, 1080);
//   if (auto done = render_with_cached_images(renderer, scene, target, 1920, 1080, white); !done) ...
//
// Each frame fills the textures its texture-backed images lack (uploads, or
// renders of scene regions), warns once when its images exceed the atlas
// budget, draws the scene over the base colour, then evicts released textures
// and, beyond 32 MiB, the least recently used ones. Every command is drawn with
// its own matrix; one whose matrix is not finite or cannot be inverted is
// skipped (a skipped layer clips everything until its pop), so one bad number
// never blanks the rest of the frame.
//
// A renderer serves one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/core/model/values.hpp"
#include "lumivale/render/cairo/texture.hpp"
#include "lumivale/render/paint/shadow_mask.hpp"
#include "lumivale/render/paint/vector_scene.hpp"

namespace lumivale::render {

namespace detail {
class SceneReplay;
}

// Bytes of cached textures kept beyond what the current frame uses.
inline constexpr std::uint64_t texture_cache_budget = 33'554'432;
inline constexpr std::string_view atlas_budget_warning =
    "lumivale: warning: images may not be painted (the scene exceeds the GPU image atlas budget)";

enum class Antialiasing : std::uint8_t {
  Area,  // coverage of each pixel's area: the only method
};

// The process-wide device layer: the CPU, which always exists.
struct GpuInstance {};
struct RenderDevice {
  std::uint32_t max_texture_side = render::max_texture_side;
};
// A handle on the shared instance with its own list of opened devices.
struct GpuContext {
  std::shared_ptr<GpuInstance> instance;
  std::vector<RenderDevice> devices;
};

// Serialises the creation of devices and renderers.
std::unique_lock<std::mutex> lock_gpu();
std::optional<std::unique_lock<std::mutex>> lock_gpu_if(bool lock);
// A new handle on the instance created on first use; every call adds a reference.
GpuContext shared_gpu_context();
// Opens a device through the context; its index in context.devices.
std::size_t create_render_device(GpuContext& context, bool lock);

struct CachedTexture {
  std::uint64_t bytes = 0;  // width x height x 4
  std::uint64_t last_used = 0;
  std::weak_ptr<const void> token;  // dead once the image's handle is gone, or when it had no source
  SceneImage image;
  std::optional<Texture> texture;  // none when the image is too large for a texture: drawn transparent
};

using WarningSink = std::function<void(std::string_view line)>;
// Writes the line and a line end on the standard error stream.
void warn_on_stderr(std::string_view line);

struct GpuRenderer {
  explicit GpuRenderer(Antialiasing method);
  GpuRenderer(GpuRenderer&&) noexcept;
  GpuRenderer& operator=(GpuRenderer&&) noexcept;
  ~GpuRenderer();

  // The Cairo replay: font faces, premultiplied copies of the frame's images
  // (the atlas), shadow masks.
  std::unique_ptr<detail::SceneReplay> renderer;
  // Distinct identities of the previous frame's atlas images, ascending; none before the first frame.
  std::optional<std::vector<std::uint64_t>> atlas_ids;
  std::optional<Texture> flush_target;
  std::map<std::uint64_t, CachedTexture> texture_cache;
  std::uint64_t texture_budget = texture_cache_budget;
  std::uint64_t frame = 0;
  std::uint64_t scene_region_renders = 0;
  std::uint64_t pixel_uploads = 0;
  std::uint64_t atlas_flushes = 0;
  bool over_budget = false;  // the previous frame's images exceeded the atlas budget
  Antialiasing antialiasing = Antialiasing::Area;
  WarningSink warn = warn_on_stderr;

  ShadowMaskCache& shadow_masks();
  const ShadowMaskCache& shadow_masks() const;
};

GpuRenderer create_gpu_renderer(const RenderDevice& device, Antialiasing method);

struct RenderError {
  enum class Kind : std::uint8_t {
    TargetTooSmall,  // the target has fewer pixels than asked for
    Cairo,           // Cairo reported a failure (memory)
  };
  Kind kind = Kind::Cairo;
  std::string detail;

  std::string display() const;
  std::string debug() const;
};

// Draws the scene over `base` into the top-left width x height pixels of
// `target`, with the cache steps described above.
[[nodiscard]] std::expected<void, RenderError> render_with_cached_images(GpuRenderer& renderer,
                                                                         const VectorScene& scene, Texture& target,
                                                                         std::uint32_t width, std::uint32_t height,
                                                                         core::Color base);

// ---- Steps of a frame, exposed for their own tests ----

// A region of a scene to be drawn into a texture-backed image's texture.
struct SceneRegion {
  std::uint32_t x = 0, y = 0, width = 0, height = 0;
  friend constexpr bool operator==(const SceneRegion&, const SceneRegion&) = default;
};
// Regions that may share one pass: each joins the first group none of whose
// members it overlaps (touching edges do not overlap). Indices, in order.
std::vector<std::vector<std::size_t>> group_scene_regions(std::span<const SceneRegion> regions);

// Whether the scene draws an image, a gradient or a glyph run.
bool has_scene_resources(const VectorScene& scene);
// Fills (-2, -2)-(-1, -1) with a fully transparent linear gradient.
void append_invisible_gradient_rect(VectorScene& scene);
// The scene itself when it has resources, else `copy` made of it with the
// invisible rectangle appended.
const VectorScene& ensure_scene_resources(const VectorScene& scene, VectorScene& copy);
// Stores the distinct atlas image identities of `scene`; true when one of them
// was not among those stored before (never on the first frame).
bool atlas_images_changed(GpuRenderer& renderer, const VectorScene& scene);
// Renders the invisible rectangle twice into the 1 x 1 flush target.
void flush_image_atlas(GpuRenderer& renderer);
void evict_cached_texture(GpuRenderer& renderer, std::uint64_t id);

}  // namespace lumivale::render
