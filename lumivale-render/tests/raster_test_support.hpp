// Slides, rasters and recordings shared by the raster tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/render/cairo/raster.hpp"

namespace lumivale::render {
class RasterImageCache;
}

namespace lumivale::render::raster_testing {

inline constexpr core::Color paper{250, 250, 250, 255};
inline constexpr core::Color red{200, 0, 0, 255};
inline constexpr core::Color blue{0, 0, 200, 255};

// One text context for every test of the program.
TextContext& context();
core::Slide slide_of(std::vector<core::Element> elements, core::Color background = paper, core::Size size = {200, 100});
core::ShapeElement shape_of(core::ShapeKind::Known kind);
core::Element image_element(std::string asset, core::Transform box,
                            std::optional<core::ImageFilter> filter = std::nullopt,
                            core::ImageMask mask = core::ImageMask::None);

// A rendered raster with its pixels by position.
struct Pixels {
  RasterImage image;
  core::Color at(std::uint32_t x, std::uint32_t y) const {
    const std::uint8_t* p = image.pixels.data() + (std::size_t{y} * image.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }
};

Pixels raster(const core::Slide& slide, const ImageStore& images = {}, double scale = 1.0);
// What slide painting hands the render context, as text.
std::string recorded(const core::Slide& slide, RasterImageCache& cache, double scale = 1.0);
std::size_t count(const std::string& text, std::string_view word);
// A store with one image of one colour.
ImageStore store_with(std::string_view key, std::uint32_t width, std::uint32_t height, core::Color color);

}  // namespace lumivale::render::raster_testing
