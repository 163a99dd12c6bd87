#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "lumivale/render/cairo/gpu_renderer.hpp"
#include "lumivale/render/paint/scene_painter.hpp"
#include "render_test_support.hpp"

namespace lumivale::render {
namespace {

using namespace testing;
using core::Point;

constexpr core::Color red{255, 0, 0, 255};

TEST(ScenePainter, pushed_transforms_compose_right_to_left) {
  ImageStore store;
  VectorScene scene;
  ScenePainter painter = new_painter(scene, store);
  EXPECT_EQ((painter.current_transform() * Point{10, 20}), (Point{10, 20}));
  painter.push_transform(100, 50, 2);
  EXPECT_EQ((painter.current_transform() * Point{1, 1}), (Point{102, 52}));
  painter.push_transform(0, 0, 0.5);
  EXPECT_EQ((painter.current_transform() * Point{1, 1}), (Point{101, 51}));
  painter.pop_transform();
  painter.push_affine_transform({0, 1, -1, 0, 0, 0});  // a quarter turn, then the outer push
  EXPECT_EQ((painter.current_transform() * Point{1, 0}), (Point{100, 52}));
}

struct KeyCase {
  const char* name;
  core::Rect rect;
  Affine matrix;
  std::optional<std::array<std::uint32_t, 4>> bounds;  // x0, y0, width, height
};

TEST(CachedLayer, device_bounds_decide_what_can_be_cached) {
  const double quarter = std::numbers::pi / 2;
  const std::vector<KeyCase> cases = {
      {"whole pixels", {0, 0, 100, 50}, Affine::translate(10, 20), {{10, 20, 100, 50}}},
      {"fractions widen outwards", {0.5, 0.5, 10, 10}, Affine::scale(2), {{1, 1, 20, 20}}},
      {"right edge at 8192", {0, 0, 8192, 10}, Affine::identity(), {{0, 0, 8192, 10}}},
      {"right edge at 8193", {0, 0, 8193, 10}, Affine::identity(), std::nullopt},
      {"bottom edge beyond 8192", {0, 8000, 10, 193}, Affine::identity(), std::nullopt},
      {"x at -0.5", {-0.5, 0, 10, 10}, Affine::identity(), std::nullopt},
      {"y above the origin", {0, -1, 10, 10}, Affine::identity(), std::nullopt},
      {"mirrored", {0, 0, 10, 10}, Affine::scale(-1, 1) * Affine::translate(-20, 0), std::nullopt},
      {"empty rect", {0, 0, 0, 10}, Affine::identity(), std::nullopt},
      {"turned: cut at the origin",
       {0, 0, 100, 50},
       Affine::translate(0.5, 0.5) * Affine::rotate(quarter),
       {{0, 0, 1, 101}}},
      {"turned and moved", {0, 0, 100, 50}, Affine::translate(60.5, 0.5) * Affine::rotate(quarter), {{10, 0, 51, 101}}},
      {"turned over", {0, 0, 10, 10}, Affine{0, 1, 1, 0, 0, 0}, std::nullopt},
      {"not a number", {0, 0, 10, 10}, Affine{NAN, 0, 0, 1, 0, 0}, std::nullopt},
  };
  for (const KeyCase& c : cases) {
    const std::optional<LayerKey> key = cached_layer_key(c.rect, c.matrix);
    ASSERT_EQ(key.has_value(), c.bounds.has_value()) << c.name;
    if (!key) continue;
    EXPECT_EQ((std::array{key->x0, key->y0, key->width, key->height}), *c.bounds) << c.name;
    EXPECT_EQ(key->rect, c.rect) << c.name;
    EXPECT_EQ(key->matrix, c.matrix) << c.name;
  }
}

// One frame of a cached layer: what the frame's scene holds and whether the
// content was painted.
struct Painted {
  bool content_called = false;
  bool drew_texture = false;
  VectorScene scene;
};

Painted paint_frame(CachedLayer& layer, const Affine& matrix, const core::Rect& rect, float opacity = 1.0f) {
  Painted out;
  ImageStore store;
  ScenePainter painter = new_painter(out.scene, store);
  painter.push_affine_transform(matrix);
  paint_cached_layer(painter, layer, rect, opacity, [&](Painter& p) {
    out.content_called = true;
    p.fill_rounded_rect(rect, {}, red, 0);
  });
  for (const SceneCommand& command : out.scene.commands()) {
    if (const auto* fill = std::get_if<FillCommand>(&command)) {
      if (const auto* brush = std::get_if<ImageBrush>(&fill->brush)) out.drew_texture = brush->image.texture_backed;
    }
  }
  return out;
}

TEST(CachedLayer, direct_then_rendered_then_reused_and_moved_starts_over) {
  struct Step {
    const char* name;
    Affine matrix;
    bool content_called;
    bool drew_texture;
  };
  const Affine here = Affine::translate(10, 10);
  const Affine moved = Affine::translate(11, 10);
  const std::vector<Step> steps = {
      {"first: direct", here, true, false},
      {"second: rendered into a texture", here, true, true},
      {"third: the texture alone", here, false, true},
      {"moved a pixel: direct", moved, true, false},
      {"unchanged again: a new texture", moved, true, true},
      {"and reused", moved, false, true},
  };
  CachedLayer layer;
  std::uint64_t first_texture = 0;
  for (const Step& step : steps) {
    const Painted painted = paint_frame(layer, step.matrix, {0, 0, 50, 40});
    EXPECT_EQ(painted.content_called, step.content_called) << step.name;
    EXPECT_EQ(painted.drew_texture, step.drew_texture) << step.name;
    if (!first_texture && layer.texture) first_texture = layer.texture->image.id;
  }
  EXPECT_NE(layer.texture->image.id, first_texture);
  EXPECT_EQ(layer.cached_key->x0, 11u);
}

TEST(CachedLayer, layers_that_cannot_be_cached_paint_directly_every_time) {
  struct Case {
    const char* name;
    Affine matrix;
    core::Rect rect;
    bool cached_on_second_call;
  };
  const std::vector<Case> cases = {
      {"right edge at 8193", Affine::identity(), {0, 0, 8193, 10}, false},
      {"right edge at 8192", Affine::identity(), {0, 0, 8192, 10}, true},
      {"x at -0.5", Affine::translate(-0.5, 0), {0, 0, 10, 10}, false},
      {"turned, starting left of 0", Affine::rotate(0.3), {-5, 0, 10, 10}, true},
  };
  for (const Case& c : cases) {
    CachedLayer layer;
    for (int call = 0; call < 3; ++call) {
      const Painted painted = paint_frame(layer, c.matrix, c.rect);
      EXPECT_EQ(painted.drew_texture, call > 0 && c.cached_on_second_call) << c.name << " call " << call;
    }
    if (c.cached_on_second_call) {
      EXPECT_EQ(layer.cached_key->x0, 0u) << c.name;
    }
  }
}

TEST(CachedLayer, opacity_fades_the_direct_layer_and_the_texture) {
  CachedLayer layer;
  EXPECT_TRUE(paint_frame(layer, Affine::identity(), {0, 0, 10, 10}, 0.0f).scene.empty());
  EXPECT_FALSE(layer.candidate);
  const Painted direct = paint_frame(layer, Affine::identity(), {0, 0, 10, 10}, 0.5f);
  EXPECT_EQ(dump(direct.scene),
            "push_layer mix=normal compose=source_over alpha=0.5 [1 0 0 1 0 0] clip=rect(0 0 10 10)\n"
            "fill [1 0 0 1 0 0] rounded_rect(0 0 10 10 r=0) solid(255 0 0 255)\n"
            "pop_layer\n");
  const Painted texture = paint_frame(layer, Affine::identity(), {0, 0, 10, 10}, 2.0f);
  const auto& fill = std::get<FillCommand>(texture.scene.commands().at(0));
  EXPECT_EQ(std::get<ImageBrush>(fill.brush).alpha, 1.0f);
}

TEST(CachedLayer, the_texture_shows_what_direct_painting_shows) {
  // A quarter-turned ellipse at 1.5x, once painted directly and once from its texture.
  const Affine matrix = Affine::translate(30, 5) * Affine::scale(1.5) * Affine::rotate(0.4);
  GpuRenderer renderer = create_gpu_renderer(RenderDevice{}, Antialiasing::Area);
  CachedLayer layer;
  std::vector<Texture> frames;
  for (int call = 0; call < 3; ++call) {
    VectorScene scene;
    ImageStore store;
    ScenePainter painter = new_painter(scene, store);
    painter.push_affine_transform(matrix);
    paint_cached_layer_opaque(painter, layer, {0, 0, 40, 30}, [](Painter& p) {
      p.fill_ellipse({0, 0, 40, 30}, {}, {20, 120, 220, 255});
    });
    Texture target = *Texture::create(80, 80);
    ASSERT_TRUE(render_with_cached_images(renderer, scene, target, 80, 80, white));
    frames.push_back(target);
  }
  EXPECT_EQ(renderer.scene_region_renders, 1u);
  for (std::uint32_t y = 0; y < 80; ++y) {
    for (std::uint32_t x = 0; x < 80; ++x) {
      ASSERT_TRUE(near(frames[0].pixel(x, y), frames[2].pixel(x, y))) << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace lumivale::render
