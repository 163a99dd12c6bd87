#include "lumivale/render/cairo/gpu_renderer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "lumivale/render/paint/scene_painter.hpp"
#include "render_test_support.hpp"

namespace lumivale::render {
namespace {

using namespace testing;

constexpr core::Color red{255, 0, 0, 255};
constexpr core::Color clay{200, 100, 50, 255};
constexpr core::Transform upright{};
const core::Gradient red_to_clear_blue{core::LinearGradient{0}, {{0.0f, red}, {1.0f, {0, 0, 255, 0}}}};

struct Probe {
  std::uint32_t x, y;
  core::Color expected;
};

struct PixelCase {
  const char* name;
  std::function<void(ScenePainter&, VectorScene&)> draw;
  core::Color base;
  std::vector<Probe> probes;
};

// Each case draws into a fresh 100 x 100 target and reads pixels, +-1.
void expect_pixels(const std::vector<PixelCase>& cases) {
  for (const PixelCase& c : cases) {
    ImageStore store;
    VectorScene scene;
    ScenePainter painter = new_painter(scene, store);
    c.draw(painter, scene);
    const Texture target = render_scene(scene, 100, 100, c.base);
    for (const Probe& p : c.probes) {
      const core::Color got = target.pixel(p.x, p.y);
      EXPECT_TRUE(near(got, p.expected)) << c.name << " at (" << p.x << ", " << p.y << "): " << text(got)
                                         << ", expected " << text(p.expected);
    }
  }
}

ImageData two_pixels(ImageQuality quality) {
  ImageData image = ImageData::rgba(blob::Blob::from_bytes({255, 0, 0, 255, 0, 0, 255, 255}), 2, 1);
  image.quality = quality;
  return image;
}

TEST(GpuRenderer, pixels_of_brushes_and_layers_table) {
  const std::vector<PixelCase> cases = {
      {"opaque red rect",
       [](ScenePainter& p, VectorScene&) {
         p.fill_rounded_rect({10, 10, 50, 50}, upright, red, 0);
       },
       transparent,
       {{30, 30, red}, {70, 70, transparent}}},
      {"a fade to transparent blue stays red at mid-length",
       [](ScenePainter&, VectorScene& s) {
         s.fill(Affine::identity(), RectShape{0, 0, 100, 100},
                SceneGradient{LinearGradientLine{{0.5, 0}, {100.5, 0}}, red_to_clear_blue.stops});
       },
       transparent,
       {{0, 50, red}, {50, 50, {255, 0, 0, 128}}, {89, 50, {255, 0, 0, 28}}}},
      {"multiply with white keeps the colour",
       [](ScenePainter& p, VectorScene& s) {
         s.push_layer(Mix::Multiply, Compose::SourceOver, 1.0f, Affine::identity(), RectShape{0, 0, 100, 100});
         p.fill_rounded_rect({0, 0, 100, 100}, upright, clay, 0);
         s.pop_layer();
       },
       white,
       {{50, 50, clay}}},
      {"screen with black keeps the colour",
       [](ScenePainter& p, VectorScene& s) {
         s.push_layer(Mix::Screen, Compose::SourceOver, 1.0f, Affine::identity(), RectShape{0, 0, 100, 100});
         p.fill_rounded_rect({0, 0, 100, 100}, upright, clay, 0);
         s.pop_layer();
       },
       {0, 0, 0, 255},
       {{50, 50, clay}}},
      {"multiply darkens a colour below",
       [](ScenePainter& p, VectorScene& s) {
         p.fill_rounded_rect({0, 0, 100, 100}, upright, {255, 255, 0, 255}, 0);
         s.push_layer(Mix::Multiply, Compose::SourceOver, 1.0f, Affine::identity(), RectShape{0, 0, 100, 100});
         p.fill_rounded_rect({0, 0, 100, 100}, upright, {0, 255, 255, 255}, 0);
         s.pop_layer();
       },
       transparent,
       {{50, 50, {0, 255, 0, 255}}}},
      {"a group faded by an opaque-to-transparent gradient goes from full to none",
       [](ScenePainter& p, VectorScene&) {
         p.begin_group({0, 0, 100, 100});
         p.fill_rounded_rect({0, 0, 100, 100}, upright, red, 0);
         const FadeRect fade{{0, 0, 100, 100},
                             {core::LinearGradient{90}, {{0.0f, {0, 0, 0, 255}}, {1.0f, {0, 0, 0, 0}}}}};
         p.end_group_with_fade({0, 0, 100, 100}, {&fade, 1});
       },
       transparent,
       {{50, 0, {255, 0, 0, 254}}, {50, 99, {255, 0, 0, 1}}, {50, 50, {255, 0, 0, 126}}}},
      {"an alpha layer",
       [](ScenePainter& p, VectorScene& s) {
         s.push_layer(Mix::Normal, Compose::SourceOver, 0.5f, Affine::identity(), RectShape{0, 0, 100, 100});
         p.fill_rounded_rect({0, 0, 100, 100}, upright, red, 0);
         s.pop_layer();
       },
       transparent,
       {{50, 50, {255, 0, 0, 128}}}},
      {"a clip layer keeps its shape only",
       [](ScenePainter& p, VectorScene&) {
         p.push_clip_rounded_rect({0, 0, 50, 100}, 0);
         p.fill_rounded_rect({0, 0, 100, 100}, upright, red, 0);
         p.pop_clip();
       },
       transparent,
       {{25, 50, red}, {75, 50, transparent}}},
      {"a ring leaves its hole",
       [](ScenePainter& p, VectorScene&) {
         p.fill_circle_segment({50, 50, 40, 0.5, 0, 2 * std::numbers::pi, upright, red});
       },
       transparent,
       {{50, 50, transparent}, {50, 20, red}, {50, 5, transparent}}},
      {"a pie from 0 turning clockwise fills the lower right quarter first",
       [](ScenePainter& p, VectorScene&) {
         p.fill_circle_segment({50, 50, 40, 0, 0, std::numbers::pi / 2, upright, red});
       },
       transparent,
       {{70, 70, red}, {30, 70, transparent}, {70, 30, transparent}}},
      {"nearest sampling keeps pixels hard, pad extends the edge",
       [](ScenePainter&, VectorScene& s) {
         s.fill(Affine::identity(), RectShape{0, 0, 100, 100}, ImageBrush{two_pixels(ImageQuality::Low), 1.0f},
                Affine::scale(40, 100));
       },
       transparent,
       {{39, 50, red}, {41, 50, {0, 0, 255, 255}}, {95, 50, {0, 0, 255, 255}}}},
      {"bilinear sampling blends neighbours",
       [](ScenePainter&, VectorScene& s) {
         // Texel centres at x 25.5 and 75.5: pixel 50 lies halfway.
         s.fill(Affine::identity(), RectShape{0, 0, 100, 100}, ImageBrush{two_pixels(ImageQuality::Medium), 1.0f},
                Affine::translate(0.5, 0) * Affine::scale(50, 100));
       },
       transparent,
       {{50, 50, {128, 0, 128, 255}}, {5, 50, red}}},
      {"a straight half-transparent image at half alpha",
       [](ScenePainter&, VectorScene& s) {
         s.fill(Affine::identity(), RectShape{0, 0, 100, 100}, ImageBrush{solid_image(1, 1, {0, 255, 0, 128}), 0.5f},
                Affine::scale(100));
       },
       transparent,
       {{50, 50, {0, 255, 0, 64}}}},
      {"a dashed line leaves gaps",
       [](ScenePainter&, VectorScene& s) {
         StrokeStyle style;
         style.width = 10;
         style.start_cap = style.end_cap = Cap::Butt;
         style.dash_pattern = {20, 20};
         Path line;
         line.move_to(0, 50);
         line.line_to(100, 50);
         s.stroke(style, Affine::identity(), line, red);
       },
       transparent,
       {{10, 50, red}, {30, 50, transparent}, {50, 50, red}, {10, 60, transparent}}},
      {"a soft shadow fades outwards",
       [](ScenePainter& p, VectorScene&) {
         p.fill_blurred_rounded_rect({20, 20, 60, 60}, 0, red, 4);
       },
       transparent,
       {{50, 50, red}, {5, 50, transparent}}},
  };
  expect_pixels(cases);
}

TEST(GpuRenderer, a_command_with_a_bad_matrix_is_skipped_and_later_ones_draw) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<PixelCase> cases = {
      {"push_transform(0, 0, 0) between two shapes",
       [](ScenePainter& p, VectorScene&) {
         p.fill_rounded_rect({0, 0, 50, 100}, upright, red, 0);
         p.push_transform(0, 0, 0);
         p.fill_rounded_rect({0, 0, 100, 100}, upright, clay, 0);
         p.pop_transform();
         p.fill_rounded_rect({50, 0, 50, 100}, upright, clay, 0);
       },
       transparent,
       {{25, 50, red}, {75, 50, clay}}},
      {"a matrix holding NaN",
       [](ScenePainter& p, VectorScene&) {
         p.push_affine_transform({nan, 0, 0, 1, 0, 0});
         p.fill_rounded_rect({0, 0, 100, 100}, upright, clay, 0);
         p.pop_transform();
         p.fill_rounded_rect({50, 0, 50, 100}, upright, clay, 0);
       },
       transparent,
       {{25, 50, transparent}, {75, 50, clay}}},
      {"a clip under a flat matrix hides its content and pops balanced",
       [](ScenePainter& p, VectorScene&) {
         p.push_transform(0, 0, 0);
         p.push_clip_rounded_rect({0, 0, 100, 100}, 0);
         p.pop_transform();
         p.fill_rounded_rect({0, 0, 100, 100}, upright, clay, 0);
         p.pop_clip();
         p.fill_rounded_rect({50, 0, 50, 100}, upright, red, 0);
       },
       transparent,
       {{25, 50, transparent}, {75, 50, red}}},
      {"an image brush whose matrix cannot be inverted",
       [](ScenePainter& p, VectorScene& s) {
         s.fill(Affine::identity(), RectShape{0, 0, 100, 100}, ImageBrush{solid_image(1, 1, red), 1.0f},
                Affine::scale(0));
         p.fill_rounded_rect({50, 0, 50, 100}, upright, clay, 0);
       },
       transparent,
       {{25, 50, transparent}, {75, 50, clay}}},
      {"a glyph run of size 0 and one leaning infinitely",
       [](ScenePainter& p, VectorScene& s) {
         GlyphRunCommand run;
         run.font.blob = file_blob("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
         run.glyphs = {{43, 10, 80}};
         run.brush = red;
         s.draw_glyphs(run);
         run.font_size = 50;
         run.glyph_transform = Affine{1, 0, std::numeric_limits<double>::infinity(), 1, 0, 0};
         s.draw_glyphs(run);
         p.fill_rounded_rect({50, 0, 50, 100}, upright, clay, 0);
       },
       transparent,
       {{25, 50, transparent}, {75, 50, clay}}},
      {"a font cut short, whose glyphs do not load",
       [](ScenePainter& p, VectorScene& s) {
         const blob::Blob whole = file_blob(dejavu);
         GlyphRunCommand run;
         run.font.blob = blob::Blob::copy_of(whole.bytes().first(whole.size() / 3));
         run.font_size = 40;
         for (std::uint32_t id = 1; id < 3000; id += 7) run.glyphs.push_back({id, 10, 80});
         run.brush = red;
         s.draw_glyphs(run);
         p.fill_rounded_rect({50, 0, 50, 100}, upright, clay, 0);
       },
       transparent,
       {{75, 50, clay}}},
  };
  expect_pixels(cases);
}

TEST(GpuRenderer, shadow_masks_are_symmetric_capped_and_computed_once_per_key) {
  // 400 x 200 at sigma 4, colour alpha 200, placed with 20 units of margin.
  VectorScene scene;
  scene.draw_blurred_rounded_rect(Affine::identity(), {20, 20, 420, 220}, {0, 0, 0, 200}, 0, 4);
  GpuRenderer renderer = create_gpu_renderer(RenderDevice{}, Antialiasing::Area);
  Texture target = *Texture::create(440, 240);
  ASSERT_TRUE(render_with_cached_images(renderer, scene, target, 440, 240, transparent));
  EXPECT_NEAR(target.pixel(220, 120).a, 200, 1);
  // The corners of the mask, 2.5 sigma beyond the rectangle's.
  for (auto [x, y] : {std::pair{10u, 10u}, {429u, 10u}, {10u, 229u}, {429u, 229u}}) {
    EXPECT_LE(target.pixel(x, y).a, 1) << x << ", " << y;
  }
  EXPECT_NEAR(target.pixel(20, 120).a, 100, 15) << "an edge takes about half";
  for (std::uint32_t y = 0; y < 240; y += 7) {
    for (std::uint32_t x = 0; x < 440; x += 5) {
      ASSERT_NEAR(target.pixel(x, y).a, target.pixel(439 - x, 239 - y).a, 1) << x << ", " << y;
    }
  }
  ASSERT_TRUE(render_with_cached_images(renderer, scene, target, 440, 240, transparent));
  EXPECT_EQ(renderer.shadow_masks().counters().computed, 1u);
  EXPECT_EQ(renderer.shadow_masks().counters().hits, 1u);

  // At 4 device pixels a unit the mask is held to 1024 pixels a side and scaled up.
  VectorScene large;
  large.draw_blurred_rounded_rect(Affine::scale(4), {20, 20, 420, 220}, {0, 0, 0, 200}, 0, 4);
  ASSERT_TRUE(render_with_cached_images(renderer, large, target, 440, 240, transparent));
  const core::Rect box = shadow_box({0, 0, 400, 200}, 4);
  const ShadowMaskKey capped{shadow_mask_size(box.w, box.h, 4, screen_shadow_max_side), {400, 200, 0, 4}};
  EXPECT_EQ(capped.size.width, 1024u);
  ShadowMaskCache& masks = renderer.shadow_masks();
  masks.mask(capped);
  EXPECT_EQ(masks.counters().computed, 2u) << "the renderer asked for the capped size";
}

TEST(GpuRenderer, draws_over_the_base_colour_and_refuses_a_small_target) {
  VectorScene scene;
  scene.fill(Affine::identity(), RectShape{0, 0, 5, 10}, core::Color{0, 0, 255, 128});
  GpuRenderer renderer = create_gpu_renderer(RenderDevice{}, Antialiasing::Area);
  Texture target = *Texture::create(10, 10);
  ASSERT_TRUE(render_with_cached_images(renderer, scene, target, 10, 10, {255, 0, 0, 255}));
  EXPECT_TRUE(near(target.pixel(2, 5), {127, 0, 128, 255}));
  EXPECT_TRUE(near(target.pixel(7, 5), {255, 0, 0, 255}));
  const auto refused = render_with_cached_images(renderer, scene, target, 11, 10, white);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, RenderError::Kind::TargetTooSmall);
  EXPECT_EQ(renderer.frame, 1u);
}

// Radial gradients with one centre are filled by the renderer's own span
// filler; moving the outer centre by a hair sends the same gradient through
// Cairo's. Both must give the same pixels, up to rounding.
TEST(GpuRenderer, concentric_radial_fills_match_cairos_table) {
  struct Case {
    const char* name;
    Affine transform;
    std::optional<Affine> brush_transform;
    Shape shape;
    double start_radius, end_radius;
    std::vector<core::GradientStop> stops;
  };
  const std::vector<core::GradientStop> red_to_blue{{0.0f, red}, {1.0f, {0, 0, 255, 255}}};
  const std::vector<Case> cases = {
      {"red to blue in a rect", Affine::identity(), std::nullopt, RectShape{5, 5, 95, 75}, 0, 40, red_to_blue},
      {"an inner radius pads with the first colour", Affine::identity(), std::nullopt, RectShape{0, 0, 100, 80}, 15, 45,
       red_to_blue},
      {"fade to transparent in a rounded rect",
       Affine::identity(),
       std::nullopt,
       RoundedRectShape{10, 10, 90, 70, 12},
       0,
       50,
       {{0.0f, clay}, {0.6f, red}, {1.0f, {0, 0, 255, 0}}}},
      {"squashed by the brush, turned by the shape", Affine::translate(50, 40) * Affine::rotate(0.5),
       Affine::scale(1.0, 0.5), EllipseShape{0, 0, 45, 35}, 0, 40, red_to_blue},
      {"scaled up, partly outside the target",
       Affine::scale(2.5),
       std::nullopt,
       RectShape{0, 0, 60, 60},
       0,
       20,
       {{0.0f, {255, 255, 255, 255}}, {0.5f, clay}, {1.0f, {0, 0, 0, 255}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto scene_with = [&](double hair) {
      VectorScene scene;
      scene.fill(c.transform, c.shape,
                 SceneGradient{RadialGradientCircles{{50, 40}, c.start_radius, {50 + hair, 40}, c.end_radius}, c.stops},
                 c.brush_transform);
      return scene;
    };
    const std::vector<std::uint8_t> ours = render_scene(scene_with(0.0), 100, 80, white).read_rgba();
    const std::vector<std::uint8_t> cairos = render_scene(scene_with(1e-7), 100, 80, white).read_rgba();
    ASSERT_EQ(ours.size(), cairos.size());
    int worst = 0;
    std::size_t off = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
      const int difference = std::abs(int(ours[i]) - int(cairos[i]));
      worst = std::max(worst, difference);
      if (difference > 2) ++off;
    }
    EXPECT_LE(off, 0u) << "largest difference " << worst;
  }
}

// A first opaque fill that covers the whole target is painted as the base;
// one that falls short anywhere must leave the base showing there.
TEST(GpuRenderer, a_covering_first_fill_gives_the_same_pixels_as_over_the_base_table) {
  constexpr core::Color base{0, 0, 255, 128};
  struct Case {
    const char* name;
    Affine transform;
    Shape shape;
    core::Color fill;
    std::vector<Probe> probes;
  };
  const std::vector<Case> cases = {
      {"exactly the target", Affine::identity(), RectShape{0, 0, 100, 80}, red, {{0, 0, red}, {99, 79, red}}},
      {"far beyond it, scaled",
       Affine::scale(1000),
       RoundedRectShape{-1, -1, 100, 100, 0},
       clay,
       {{0, 0, clay}, {99, 79, clay}}},
      {"half a pixel short on the right",
       Affine::identity(),
       RectShape{0, 0, 99.5, 80},
       red,
       {{98, 40, red}, {99, 40, {170, 0, 85, 191}}}},
      {"rounded corners", Affine::identity(), RoundedRectShape{0, 0, 100, 80, 20}, red, {{50, 40, red}, {0, 0, base}}},
      {"not opaque", Affine::identity(), RectShape{0, 0, 100, 80}, {255, 0, 0, 128}, {{50, 40, {170, 0, 85, 192}}}},
      {"turned", Affine::rotate(0.01), RectShape{-10, -10, 200, 200}, red, {{50, 40, red}}},
  };
  for (const Case& c : cases) {
    VectorScene scene;
    scene.fill(c.transform, c.shape, c.fill);
    const Texture target = render_scene(scene, 100, 80, base);
    for (const Probe& p : c.probes) {
      const core::Color got = target.pixel(p.x, p.y);
      EXPECT_TRUE(near(got, p.expected)) << c.name << " at (" << p.x << ", " << p.y << "): " << text(got)
                                         << ", expected " << text(p.expected);
    }
  }
}

}  // namespace
}  // namespace lumivale::render
