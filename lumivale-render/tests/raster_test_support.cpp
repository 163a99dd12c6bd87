#include "raster_test_support.hpp"

#include <gtest/gtest.h>

#include <utility>

#include "lumivale/render/cairo/raster_painter.hpp"
#include "lumivale/render/slide/scene.hpp"
#include "render_test_support.hpp"
#include "slide_test_support.hpp"

namespace lumivale::render::raster_testing {

using testing::element_of;

TextContext& context() {
  static TextContext shared = new_text_context();
  return shared;
}

core::Slide slide_of(std::vector<core::Element> elements, core::Color background, core::Size size) {
  core::Slide slide;
  slide.size = size;
  slide.background = core::Background(background);
  slide.elements = std::move(elements);
  return slide;
}

core::ShapeElement shape_of(core::ShapeKind::Known kind) {
  core::ShapeElement shape;
  shape.shape = core::ShapeKind::of(kind);
  return shape;
}

core::Element image_element(std::string asset, core::Transform box, std::optional<core::ImageFilter> filter,
                            core::ImageMask mask) {
  core::ImageElement image;
  image.asset = std::move(asset);
  image.filter = std::move(filter);
  image.mask = mask;
  return element_of(image, box);
}

Pixels raster(const core::Slide& slide, const ImageStore& images, double scale) {
  auto image = raster_slide(slide, images, scale, context());
  EXPECT_TRUE(image) << (image ? "" : image.error().debug());
  return {image ? std::move(*image) : RasterImage{}};
}

std::string recorded(const core::Slide& slide, RasterImageCache& cache, double scale) {
  VectorScene scene;
  RasterPainter painter(scene, cache);
  painter.push_transform(0.0, 0.0, scale);
  paint_slide_elements(slide, std::nullopt, context(), painter);
  painter.pop_transform();
  return dump(scene);
}

std::size_t count(const std::string& text, std::string_view word) {
  std::size_t n = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

ImageStore store_with(std::string_view key, std::uint32_t width, std::uint32_t height, core::Color color) {
  ImageStore store;
  const ImageData image = testing::solid_image(width, height, color);
  image_store_insert_rgba(store, key, width, height,
                          std::vector<std::uint8_t>(image.pixels.bytes().begin(), image.pixels.bytes().end()));
  return store;
}

}  // namespace lumivale::render::raster_testing
