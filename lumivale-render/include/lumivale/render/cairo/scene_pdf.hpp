// Cairo's own PDF of a replayed scene: the same drawing the renderer makes,
// written as vector pages by Cairo's PDF surface. It is not the export's PDF
// writer; benchmarks use it to time PDF rasterisers on exactly the pixels the
// renderer draws.
//
//   auto written = write_scene_pdf(scene, white, 1920, 1080, 31, "slide-31.pdf");
#pragma once

#include <expected>
#include <filesystem>

#include "lumivale/core/model/values.hpp"
#include "lumivale/render/cairo/gpu_renderer.hpp"
#include "lumivale/render/paint/vector_scene.hpp"

namespace lumivale::render {

// `pages` identical pages of width × height points, each the base colour with
// the scene over it (one scene unit a point). Texture-backed images are left
// out: they live only in a renderer's cache.
[[nodiscard]] std::expected<void, RenderError> write_scene_pdf(const VectorScene& scene, core::Color base, double width,
                                                               double height, int pages,
                                                               const std::filesystem::path& path);

}  // namespace lumivale::render
