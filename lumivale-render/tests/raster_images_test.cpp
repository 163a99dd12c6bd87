#include "lumivale/render/cairo/raster.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "lumivale/json/value.hpp"
#include "lumivale/render/cairo/raster_painter.hpp"
#include "lumivale/render/slide/scene.hpp"
#include "raster_test_support.hpp"
#include "render_test_support.hpp"
#include "slide_test_support.hpp"

namespace lumivale::render {
namespace {

using testing::element_of;
using namespace raster_testing;
using Known = core::ShapeKind::Known;

// ---- Images ----

TEST(RasterImages, each_image_and_filter_is_converted_once_a_render) {
  const ImageStore store = store_with("assets/photo.png", 4, 4, red);
  const core::Element filtered =
      image_element("assets/photo.png", {0, 60, 20, 20}, core::ImageFilter{core::Grayscale{}});
  const core::Slide slide = slide_of(
      {image_element("assets/photo.png", {0, 0, 20, 20}), image_element("assets/photo.png", {30, 0, 20, 20}),
       image_element("assets/photo.png", {60, 0, 20, 20}), image_element("assets/missing.png", {90, 0, 20, 20}),
       image_element("assets/missing.png", {90, 30, 20, 20}), filtered});
  RasterImageCache cache(store);
  const std::string scene = recorded(slide, cache);
  EXPECT_EQ(cache.conversions(), 2u) << scene;
  EXPECT_EQ(cache.textures().size(), 2u);
  EXPECT_EQ(count(scene, "image("), 4u) << scene;

  const Pixels pixels = raster(slide, store);
  EXPECT_EQ(pixels.at(10, 10), red);
  EXPECT_EQ(pixels.at(70, 10), red);
  EXPECT_EQ(pixels.at(100, 10), paper);  // the missing one is left out
}

TEST(RasterImages, images_too_large_for_the_renderer_are_not_drawn_and_nothing_fails) {
  const ImageStore store = store_with("assets/strip.png", 70000, 10, red);
  RasterImageCache cache(store);
  EXPECT_FALSE(cache.image("assets/strip.png", std::nullopt));
  EXPECT_FALSE(cache.image("assets/strip.png", std::nullopt));
  EXPECT_EQ(cache.conversions(), 0u);
  const Pixels pixels = raster(slide_of({image_element("assets/strip.png", {0, 0, 200, 100})}), store);
  EXPECT_EQ(pixels.at(100, 50), paper);
}

TEST(RasterImages, opacity_and_blend_layers_table) {
  const ImageStore store = store_with("assets/a.png", 2, 2, red);
  struct Case {
    const char* name;
    float opacity;
    core::BlendMode blend;
    std::vector<std::string> layers;  // the push_layer and pop_layer lines, in order
  };
  const Case cases[] = {
      {"above 1 is opaque without a layer", 1.5f, core::BlendMode::Normal, {}},
      {"0.3 draws in one layer",
       0.3f,
       core::BlendMode::Normal,
       {"push_layer mix=normal compose=source_over alpha=0.3", "pop_layer"}},
      {"-1 draws in a layer of 0",
       -1.0f,
       core::BlendMode::Normal,
       {"push_layer mix=normal compose=source_over alpha=0", "pop_layer"}},
      {"not a number counts as 0",
       std::numeric_limits<float>::quiet_NaN(),
       core::BlendMode::Normal,
       {"push_layer mix=normal compose=source_over alpha=0", "pop_layer"}},
      {"the blend layer holds the opacity layer",
       0.5f,
       core::BlendMode::Multiply,
       {"push_layer mix=multiply compose=source_over alpha=1", "push_layer mix=normal compose=source_over alpha=0.5",
        "pop_layer", "pop_layer"}},
      {"screen alone",
       1.0f,
       core::BlendMode::Screen,
       {"push_layer mix=screen compose=source_over alpha=1", "pop_layer"}},
  };
  for (const Case& c : cases) {
    VectorScene scene;
    RasterImageCache cache(store);
    RasterPainter painter(scene, cache);
    ImageDraw draw;
    draw.key = "assets/a.png";
    draw.rect = {0, 0, 10, 10};
    draw.opacity = c.opacity;
    draw.blend = c.blend;
    painter.draw_image_with(draw);
    // The layer lines without their matrices and clips; the image fill in the middle.
    std::vector<std::string> layers;
    bool filled_inside = false;
    const std::string text = dump(scene);
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find('\n', at);
      const std::string line = text.substr(at, end - at);
      at = end + 1;
      if (line.starts_with("fill")) {
        filled_inside = layers.size() == c.layers.size() / 2;
      } else {
        layers.push_back(line.substr(0, line.find(" [")));
      }
    }
    EXPECT_EQ(layers, c.layers) << c.name;
    EXPECT_TRUE(filled_inside) << c.name;
  }
}

TEST(RasterImages, the_ellipse_clip_leaves_the_outside_untouched) {
  const ImageStore store = store_with("assets/a.png", 8, 8, red);
  const core::Element element = image_element("assets/a.png", {50, 0, 100, 100}, std::nullopt, core::ImageMask::Circle);
  const Pixels pixels = raster(slide_of({element}), store);
  EXPECT_EQ(pixels.at(100, 50), red);
  EXPECT_EQ(pixels.at(52, 2), paper);  // the box's corner, outside the ellipse
  EXPECT_EQ(pixels.at(147, 97), paper);
  EXPECT_EQ(pixels.at(20, 50), paper);
}

TEST(RasterImageStore, fonts_are_skipped_and_undecodable_images_reported_and_left_out) {
  const std::vector<std::uint8_t> red_pixels = [] {
    std::vector<std::uint8_t> out;
    for (int i = 0; i < 4; ++i) out.insert(out.end(), {red.r, red.g, red.b, red.a});
    return out;
  }();
  const auto png = encode_png_rgba(red_pixels, 2, 2).value();
  const core::AssetMap assets{
      {"assets/.lumivale/outline.json", "{}"},
      {"assets/bad.png", "\x89PNG\r\n\x1a\nnot really"},
      {"assets/fonts/Readme.png", "not a font and not read"},
      {"assets/good.png", std::string(png.begin(), png.end())},
      {"assets/notes.txt", "plain text"},
  };
  const RasterImageStore images = raster_image_store(assets);
  ASSERT_EQ(images.failures.size(), 2u);
  EXPECT_TRUE(images.failures[0].starts_with("failed to decode image asset assets/bad.png: ")) << images.failures[0];
  EXPECT_GT(images.failures[0].size(), std::string("failed to decode image asset assets/bad.png: ").size());
  EXPECT_TRUE(images.failures[1].starts_with("failed to decode image asset assets/notes.txt: ")) << images.failures[1];
  EXPECT_EQ(images.store.images.size(), 1u);
  EXPECT_TRUE(find_image(images.store, "assets/good.png"));

  const Pixels pixels = raster(
      slide_of({image_element("assets/good.png", {0, 0, 50, 50}), image_element("assets/bad.png", {100, 0, 50, 50})}),
      images.store);
  EXPECT_EQ(pixels.at(25, 25), red);
  EXPECT_EQ(pixels.at(125, 25), paper);
}

// ---- Slide painting on the engine ----

TEST(RasterSlidePainting, what_reaches_the_engine_table) {
  const core::Shadow shadow{{0, 0, 0, 255}, 4, 3, 5};
  auto dashed = shape_of(Known::Line);
  dashed.stroke = core::Stroke{blue, 4};
  dashed.stroke_dash = std::pair{10.0, 10.0};
  auto filled_line = shape_of(Known::Line);
  filled_line.fill = red;
  auto bare_path = shape_of(Known::Path);
  bare_path.fill = red;
  bare_path.shadow = shadow;
  auto hexagon = shape_of(Known::Custom);
  hexagon.shape = core::shape_kind_from_name("hexagon");
  hexagon.fill = red;

  // A dashed line keeps its dash: ink in the first dash, none in the first gap.
  const Pixels dash = raster(slide_of({element_of(dashed, {20, 40, 160, 20})}));
  EXPECT_NE(dash.at(25, 50), paper);
  EXPECT_EQ(dash.at(35, 50), paper);  // between the round caps
  EXPECT_NE(dash.at(45, 50), paper);

  // A line with only a fill is 2 wide.
  const Pixels line = raster(slide_of({element_of(filled_line, {20, 40, 160, 0})}));
  EXPECT_EQ(line.at(100, 39), red);
  EXPECT_EQ(line.at(100, 40), red);
  EXPECT_EQ(line.at(100, 42), paper);
  EXPECT_EQ(line.at(100, 37), paper);

  // A path without data: only its shadow.
  RasterImageCache none(ImageStore{});
  const std::string path = recorded(slide_of({element_of(bare_path, {20, 20, 50, 50})}), none);
  EXPECT_EQ(count(path, "\n"), 2u) << path;
  EXPECT_EQ(count(path, "blurred_rounded_rect"), 1u) << path;

  // Unknown kinds, shapes and icons: the grey placeholder dashes.
  const core::ElementKind unknown = core::UnknownElementKind{json::Value(json::Object{})};
  for (const core::ElementKind& kind :
       {core::ElementKind(hexagon), core::ElementKind(core::IconElement{"no-such-icon", red, 2}), unknown}) {
    const Pixels placeholder = raster(slide_of({element_of(kind, {20, 20, 160, 60})}));
    EXPECT_EQ(placeholder.at(26, 20), (core::Color{138, 139, 144, 255}));
    EXPECT_EQ(placeholder.at(36, 20), paper);   // in a gap
    EXPECT_EQ(placeholder.at(100, 50), paper);  // nothing inside
  }
}

TEST(RasterSlidePainting, a_turned_tables_texts_are_not_clipped) {
  core::TableElement table;
  table.columns = {{}, {}};
  table.rows = {{{.text = "A"}, {.text = "B"}}, {{.text = "1"}, {.text = "2"}}};
  table.font_family = "DejaVu Sans";
  RasterImageCache none(ImageStore{});
  const std::string upright = recorded(slide_of({element_of(table, {10, 10, 160, 80})}), none);
  const std::string turned = recorded(slide_of({element_of(table, {10, 10, 160, 80, 10})}), none);
  EXPECT_EQ(count(upright, "push_layer mix=clip"), 4u) << upright;
  EXPECT_EQ(count(turned, "push_layer mix=clip"), 0u) << turned;
  EXPECT_EQ(count(turned, "glyphs"), count(upright, "glyphs"));
}

}  // namespace
}  // namespace lumivale::render
