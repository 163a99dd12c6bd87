// The Cairo replay of vector scenes behind GpuRenderer.
#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <memory>

#include "lumivale/render/cairo/gpu_renderer.hpp"

// Cairo's context, without its header.
struct _cairo;

namespace lumivale::render::detail {

class SceneReplay {
 public:
  SceneReplay();
  SceneReplay(const SceneReplay&) = delete;
  SceneReplay& operator=(const SceneReplay&) = delete;
  ~SceneReplay();

  // Fills the top-left width x height pixels of `target` with `base`, then
  // draws the scene over it, its point (origin_x, origin_y) at the target's
  // origin. Texture-backed images take their pixels from `textures`.
  std::expected<void, RenderError> render(const VectorScene& scene, Texture& target, std::uint32_t width,
                                          std::uint32_t height, core::Color base, double origin_x, double origin_y,
                                          const std::map<std::uint64_t, CachedTexture>& textures);
  // The same drawing onto any Cairo context (a PDF page, say); the context's
  // state is restored afterwards.
  std::expected<void, RenderError> render_to_context(const VectorScene& scene, _cairo* cr, std::uint32_t width,
                                                     std::uint32_t height, core::Color base, double origin_x,
                                                     double origin_y,
                                                     const std::map<std::uint64_t, CachedTexture>& textures);
  // Forgets the premultiplied copies of images not drawn since the last call.
  void end_frame();
  std::size_t atlas_size() const;

  ShadowMaskCache& shadow_masks();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lumivale::render::detail
