#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "lumivale/render/cairo/gpu_renderer.hpp"
#include "lumivale/render/paint/scene_painter.hpp"
#include "render_test_support.hpp"

namespace lumivale::render {
namespace {

using namespace testing;

constexpr core::Color black{0, 0, 0, 255};
constexpr core::Color green{0, 160, 0, 255};

GlyphRunCommand run_of(const TestFont& font, std::vector<Glyph> glyphs, float size, core::Color color) {
  GlyphRunCommand run;
  run.font = font.font();
  run.font_size = size;
  run.brush = color;
  run.glyphs = std::move(glyphs);
  return run;
}

std::uint64_t ink(const Texture& t) {
  std::uint64_t sum = 0;
  for (std::uint32_t y = 0; y < t.height(); ++y) {
    for (std::uint32_t x = 0; x < t.width(); ++x) sum += t.pixel(x, y).a;
  }
  return sum;
}

// The horizontal centre of the ink of rows [y0, y1).
double ink_centre(const Texture& t, std::uint32_t y0, std::uint32_t y1) {
  double weighted = 0.0, total = 0.0;
  for (std::uint32_t y = y0; y < y1; ++y) {
    for (std::uint32_t x = 0; x < t.width(); ++x) {
      weighted += (x + 0.5) * t.pixel(x, y).a;
      total += t.pixel(x, y).a;
    }
  }
  return weighted / total;
}

TEST(GlyphRendering, an_outline_inks_only_inside_its_box) {
  const TestFont font(dejavu);
  const std::uint32_t h = font.glyph(U'H');
  const Affine origin = Affine::translate(40.3, 130.7);
  VectorScene scene;
  GlyphRunCommand run = run_of(font, {{h, 0, 0}}, 100, black);
  run.transform = origin;
  scene.draw_glyphs(run);
  const Texture t = render_scene(scene, 200, 160);
  const core::Rect box = font.box(h, 100);
  // Cairo puts the origin on a whole pixel (half a pixel at most), and edges cover a pixel more.
  const double left = origin.e + box.x - 1.5, right = origin.e + box.x + box.w + 1.5;
  const double top = origin.f + box.y - 1.5, bottom = origin.f + box.y + box.h + 1.5;
  for (std::uint32_t y = 0; y < t.height(); ++y) {
    for (std::uint32_t x = 0; x < t.width(); ++x) {
      if (t.pixel(x, y).a == 0) continue;
      ASSERT_TRUE(x >= left && x + 1 <= right && y >= top && y + 1 <= bottom) << x << ", " << y;
    }
  }
  EXPECT_GT(ink(t), 0.3 * box.w * box.h * 255);
}

TEST(GlyphRendering, synthetic_skew_leans_glyphs_forward) {
  const TestFont font(dejavu);
  const Glyph l{font.glyph(U'l'), 0, 0};
  struct Case {
    std::optional<double> skew;
    double lean;  // ink centre of the top rows minus that of the bottom rows
  };
  const double slant = std::tan(14.0 * std::numbers::pi / 180.0);
  for (const Case& c : {Case{std::nullopt, 0.0}, Case{-slant, 0.6 * 76 * slant}}) {
    ImageStore store;
    VectorScene scene;
    ScenePainter painter = new_painter(scene, store);
    GlyphRunDraw run;
    run.skew = c.skew;
    run.font = font.font();
    run.glyphs = {&l, 1};
    run.transform = {60, 100, 10, 10, 0};
    run.font_size = 100;
    run.color = black;
    painter.draw_glyph_run(run);
    const Texture t = render_scene(scene, 160, 120);
    // The "l" reaches from the baseline at 100 up to about 24.
    const double lean = ink_centre(t, 26, 46) - ink_centre(t, 80, 100);
    if (c.skew) {
      EXPECT_GT(lean, c.lean);
    } else {
      EXPECT_NEAR(lean, 0.0, 1.0);
    }
  }
}

TEST(GlyphRendering, variation_coordinates_reach_the_outlines) {
  const TestFont font(inter);
  std::vector<Glyph> glyphs;
  float x = 0;
  for (char32_t c : std::u32string(U"Hamburg")) {
    glyphs.push_back({font.glyph(c), x, 0});
    x += 28;
  }
  auto ink_at = [&](std::int16_t wght) {
    VectorScene scene;
    GlyphRunCommand run = run_of(font, glyphs, 40, black);
    run.transform = Affine::translate(5, 45);
    run.coords = {wght};
    scene.draw_glyphs(run);
    return ink(render_scene(scene, 220, 60));
  };
  // wght 300 and 800 on Inter's 100 to 900 axis, default 400.
  const std::uint64_t light = ink_at(-5461);
  const std::uint64_t heavy = ink_at(13107);
  EXPECT_GT(heavy, light * 3 / 2);
}

TEST(GlyphRendering, colour_glyphs_paint_their_own_colours) {
  const TestFont noto(emoji);
  const TestFont layers(colr);
  {
    VectorScene scene;
    GlyphRunCommand run = run_of(noto, {{noto.glyph(U'\U0001F600'), 0, 0}}, 64, black);
    run.transform = Affine::translate(8, 64);
    scene.draw_glyphs(run);
    const Texture t = render_scene(scene, 80, 80);
    int coloured = 0;
    for (std::uint32_t y = 0; y < 80; ++y) {
      for (std::uint32_t x = 0; x < 80; ++x) {
        const core::Color c = t.pixel(x, y);
        if (c.a > 128 && c.r > 150 && c.g > 100) ++coloured;
      }
    }
    EXPECT_GT(coloured, 500) << "the emoji's yellow";
  }
  {
    // Layers of "A" at 100 px from (20, 120): red square left, blue square
    // right, a bar below in the run's colour; the base outline fills the gap
    // between the squares and is not drawn.
    VectorScene scene;
    GlyphRunCommand run = run_of(layers, {{layers.glyph(U'A'), 0, 0}}, 100, green);
    run.transform = Affine::translate(20, 120);
    scene.draw_glyphs(run);
    const Texture t = render_scene(scene, 140, 140);
    EXPECT_EQ(text(t.pixel(47, 65)), text({255, 0, 0, 255}));
    EXPECT_EQ(text(t.pixel(92, 65)), text({0, 0, 255, 255}));
    EXPECT_EQ(text(t.pixel(70, 110)), text(green));
    EXPECT_EQ(t.pixel(70, 65).a, 0);
  }
}

TEST(GlyphRendering, a_turned_run_keeps_its_ink) {
  const TestFont font(dejavu);
  const std::uint32_t h = font.glyph(U'H');
  auto ink_of = [&](const Affine& transform) {
    VectorScene scene;
    GlyphRunCommand run = run_of(font, {{h, 0, 0}}, 60, black);
    run.transform = transform;
    scene.draw_glyphs(run);
    const Texture t = render_scene(scene, 120, 120);
    return static_cast<double>(ink(t));
  };
  const double upright = ink_of(Affine::translate(30, 80));
  const double turned = ink_of(Affine::translate(70, 30) * Affine::rotate(std::numbers::pi / 2));
  EXPECT_GT(upright, 0.0);
  EXPECT_NEAR(turned / upright, 1.0, 0.03);
}

}  // namespace
}  // namespace lumivale::render
