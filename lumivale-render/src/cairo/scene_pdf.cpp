#include "lumivale/render/cairo/scene_pdf.hpp"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <map>
#include <string>

#include "scene_replay.hpp"

namespace lumivale::render {

std::expected<void, RenderError> write_scene_pdf(const VectorScene& scene, core::Color base, double width,
                                                 double height, int pages, const std::filesystem::path& path) {
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), width, height);
  detail::SceneReplay replay;
  const std::map<std::uint64_t, CachedTexture> no_textures;
  // The clip of the replay takes whole units; a fractional page edge is covered.
  const auto clip_width = static_cast<std::uint32_t>(std::ceil(width));
  const auto clip_height = static_cast<std::uint32_t>(std::ceil(height));
  std::expected<void, RenderError> result;
  cairo_t* cr = cairo_create(surface);
  for (int page = 0; page < pages && result; ++page) {
    result = replay.render_to_context(scene, cr, clip_width, clip_height, base, 0.0, 0.0, no_textures);
    cairo_show_page(cr);
    replay.end_frame();
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (result && status != CAIRO_STATUS_SUCCESS) {
    return std::unexpected(RenderError{RenderError::Kind::Cairo, cairo_status_to_string(status)});
  }
  return result;
}

}  // namespace lumivale::render
