#include "lumivale/render/cairo/raster.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "lumivale/image/decode.hpp"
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

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// ---- Pixel size ----

TEST(RasterPixelSize, sizes_and_refusals_table) {
  struct Case {
    double w, h, scale;
    std::uint32_t width = 0, height = 0;
    std::string error;
    RasterError::Kind kind = RasterError::Kind::NotRenderable;
  };
  const Case cases[] = {
      {1920, 1080, 1280.0 / 1920.0, 1280, 720, ""},
      {1920, 1080, 0.0002, 0, 0, "0x0 px is not renderable (size 1920x1080 pt, scale 0.0002)"},
      {1920, 1080, nan, 0, 0, "NaNxNaN px is not renderable (size 1920x1080 pt, scale NaN)"},
      {1920, 1080, 0.25, 480, 270, ""},
      {8192, 10, 1, 8192, 10, ""},
      {8192.5, 10, 1, 0, 0, "8193x10 px exceeds the render limit (8192 px per side)", RasterError::Kind::OverLimit},
      {10, 8200, 1, 0, 0, "10x8200 px exceeds the render limit (8192 px per side)", RasterError::Kind::OverLimit},
      {0.5, 10, 1, 1, 10, ""},  // halves round away from zero
      {1920, 1080, -1, 0, 0, "-1920x-1080 px is not renderable (size 1920x1080 pt, scale -1)"},
      {1920, 1080, std::numeric_limits<double>::infinity(), 0, 0,
       "infxinf px exceeds the render limit (8192 px per side)", RasterError::Kind::OverLimit},
  };
  for (const Case& c : cases) {
    const auto size = raster_pixel_size(c.w, c.h, c.scale);
    if (c.error.empty()) {
      ASSERT_TRUE(size) << c.w << " " << c.scale << ": " << size.error().debug();
      EXPECT_EQ(*size, (PixelSize{c.width, c.height})) << c.w << " " << c.scale;
    } else {
      ASSERT_FALSE(size) << c.w << " " << c.scale;
      EXPECT_EQ(size.error(), (RasterError{c.kind, c.error}));
    }
  }
}

TEST(RasterSlide, the_image_has_the_computed_size_and_refusals_render_nothing) {
  const auto image = raster_slide(slide_of({}, paper, {1920, 1080}), {}, 1280.0 / 1920.0, context());
  ASSERT_TRUE(image) << image.error().debug();
  EXPECT_EQ(image->width, 1280u);
  EXPECT_EQ(image->height, 720u);
  EXPECT_EQ(image->pixels.size(), 3'686'400u);

  const auto widest = raster_slide(slide_of({}, paper, {8192, 2}), {}, 1.0, context());
  ASSERT_TRUE(widest) << widest.error().debug();
  EXPECT_EQ(widest->pixels.size(), 8192u * 2 * 4);

  const auto refused = raster_slide(slide_of({}, paper, {8192.5, 2}), {}, 1.0, context());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().debug(), "OverLimit: 8193x2 px exceeds the render limit (8192 px per side)");
}

// ---- Pixels ----

TEST(RasterPixels, backgrounds_table) {
  struct Case {
    const char* name;
    core::Color background;
    core::Color expected;
  };
  const Case cases[] = {
      {"an opaque background comes out exact", {12, 200, 77, 255}, {12, 200, 77, 255}},
      // Laid down by the render and again by slide painting: 128 + 128 × 127 / 255.
      {"a translucent one twice as dense", {255, 0, 0, 128}, {255, 0, 0, 192}},
      {"a transparent one as zero bytes", {40, 50, 60, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const Pixels pixels = raster(slide_of({}, c.background, {16, 8}));
    for (std::uint32_t y = 0; y < 8; ++y) {
      for (std::uint32_t x = 0; x < 16; ++x) {
        ASSERT_TRUE(testing::near(pixels.at(x, y), c.expected, 1))
            << c.name << " at " << x << "," << y << ": " << testing::text(pixels.at(x, y));
      }
    }
  }
  const Pixels empty = raster(slide_of({}, {0, 0, 0, 0}, {16, 8}));
  EXPECT_EQ(empty.image.pixels, std::vector<std::uint8_t>(16 * 8 * 4, 0));
}

TEST(RasterPixels, the_scale_maps_slide_units_to_pixels) {
  auto square = shape_of(Known::Rectangle);
  square.fill = red;
  const Pixels pixels = raster(slide_of({element_of(square, {10, 10, 20, 20})}), {}, 2.0);
  EXPECT_EQ(pixels.image.width, 400u);
  EXPECT_EQ(pixels.at(21, 21), red);
  EXPECT_EQ(pixels.at(59, 59), red);
  EXPECT_EQ(pixels.at(61, 61), paper);
  EXPECT_EQ(pixels.at(19, 19), paper);
}

TEST(RasterPixels, what_is_not_finite_draws_nothing_and_spoils_nothing_after_it) {
  auto square = shape_of(Known::Rectangle);
  square.fill = red;
  square.stroke = core::Stroke{blue, 2};
  auto ellipse = shape_of(Known::Ellipse);
  ellipse.fill = red;
  auto after = shape_of(Known::Rectangle);
  after.fill = blue;
  const Pixels pixels =
      raster(slide_of({element_of(square, {nan, 10, 20, 20}), element_of(square, {10, 10, 20, 20, nan}),
                       element_of(ellipse, {10, 10, std::numeric_limits<double>::infinity(), 20}),
                       element_of(after, {100, 10, 20, 20})}));
  for (std::uint32_t x = 0; x < 100; ++x) ASSERT_EQ(pixels.at(x, 20), paper) << x;
  EXPECT_EQ(pixels.at(110, 20), blue);
}

// ---- The painter's slots ----

TEST(RasterPainterSlots, transforms_radii_and_rotation) {
  VectorScene scene;
  RasterImageCache cache(ImageStore{});
  RasterPainter painter(scene, cache);
  painter.pop_transform();  // nothing on an empty stack
  painter.push_transform(10, 20, 2);
  EXPECT_EQ((painter.current_transform() * core::Point{1, 1}), (core::Point{12, 22}));

  painter.fill_rounded_rect({0, 0, 100, 40}, {}, red, 1000);
  painter.fill_rounded_rect({0, 0, 100, 40}, {}, red, nan);  // not finite: nothing
  painter.fill_rounded_rect({100, 40, -100, -40}, {}, red, -5);
  // Only the stack top applies to a line, whatever the element's turn.
  painter.stroke_line(0, 0, 10, 0, core::Stroke{blue, 1});
  painter.fill_blurred_rounded_rect({0, 0, 100, 50}, 4, red, 8);
  painter.pop_transform();
  EXPECT_EQ(dump(scene),
            "fill [2 0 0 2 10 20] rounded_rect(0 0 100 40 r=20) solid(200 0 0 255)\n"
            "fill [2 0 0 2 10 20] rounded_rect(0 0 100 40 r=5) solid(200 0 0 255)\n"
            "stroke width=1 join=round miter=4 caps=round/round dash=[] offset=0 [2 0 0 2 10 20] path(M 0 0 L 10 0) "
            "solid(0 0 200 255)\n"
            "blurred_rounded_rect [2 0 0 2 10 20] rect(0 0 100 50) r=4 std_dev=8 color(200 0 0 255)\n");
  EXPECT_EQ(painter.current_transform(), Affine::identity());
}

TEST(RasterPixels, a_quarter_pie_and_an_unturned_soft_shadow) {
  auto card = shape_of(Known::Rectangle);
  card.shadow = core::Shadow{{0, 0, 0, 255}, 8, 0, 0};
  const Pixels shadow = raster(slide_of({element_of(card, {50, 25, 100, 50, 45})}, {255, 255, 255, 255}));
  // The corner of the unturned box is in shadow: a turned shadow would leave it bare.
  EXPECT_LT(shadow.at(53, 28).r, 200);
  // Soft beyond the box, gone far from it.
  const core::Color beyond = shadow.at(100, 20);
  EXPECT_GT(beyond.r, 20) << testing::text(beyond);
  EXPECT_LT(beyond.r, 250) << testing::text(beyond);
  EXPECT_EQ(shadow.at(100, 2), (core::Color{255, 255, 255, 255}));

  VectorScene scene;
  RasterImageCache cache(ImageStore{});
  RasterPainter painter(scene, cache);
  painter.fill_circle_segment(PieSegment{50, 50, 40, 0, 0, std::numbers::pi / 2, {}, red});
  const Texture pie = testing::render_scene(scene, 100, 100);
  EXPECT_EQ(pie.pixel(70, 70), red);  // from +x towards +y
  EXPECT_EQ(pie.pixel(30, 70).a, 0);  // the other quarters stay empty
  EXPECT_EQ(pie.pixel(70, 30).a, 0);
}

// ---- PNG ----

TEST(EncodePngRgba, the_exact_length_reads_back_and_one_byte_short_fails) {
  std::vector<std::uint8_t> pixels;
  for (std::uint8_t i = 0; i < 3 * 2 * 4; ++i) pixels.push_back(static_cast<std::uint8_t>(i * 11));
  const auto png = encode_png_rgba(pixels, 3, 2);
  ASSERT_TRUE(png) << png.error().debug();
  const auto decoded = image::decode_image(*png);
  ASSERT_TRUE(decoded) << decoded.error().display();
  EXPECT_EQ(decoded->width, 3u);
  EXPECT_EQ(decoded->height, 2u);
  EXPECT_EQ(decoded->pixels, pixels);

  pixels.pop_back();
  const auto short_one = encode_png_rgba(pixels, 3, 2);
  ASSERT_FALSE(short_one);
  EXPECT_EQ(short_one.error().debug(), "Image: pixel buffer did not match dimensions");
}

}  // namespace
}  // namespace lumivale::render
