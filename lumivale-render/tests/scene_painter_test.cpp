#include "lumivale/render/paint/scene_painter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace lumivale::render {
namespace {

using core::Point;

constexpr core::Color red{255, 0, 0, 255};
constexpr core::Transform upright{0, 0, 100, 50, 0};
const core::Stroke thin{{0, 0, 255, 255}, 2};
const core::Stroke hairless{{0, 0, 255, 255}, 0};

// Blob ids depend on what ran before; tests compare them by role.
std::string without_ids(const std::string& text) { return std::regex_replace(text, std::regex("#[0-9]+"), "#id"); }

struct SceneCase {
  const char* name;
  std::function<void(Painter&)> draw;
  const char* scene;
};

// Each case paints into a fresh scene.
void expect_scenes(const std::vector<SceneCase>& cases) {
  for (const auto& c : cases) {
    ImageStore store;
    VectorScene scene;
    ScenePainter painter = new_painter(scene, store);
    c.draw(painter);
    EXPECT_EQ(dump(scene), c.scene) << c.name;
  }
}

TEST(ScenePainter, shapes_strokes_and_gradients_table) {
  const std::vector<Point> line = {{0, 0}, {10, 0}};
  const std::vector<Point> dot = {{5, 5}};
  const std::vector<Point> triangle = {{0, 0}, {10, 0}, {5, 8}};
  const core::PathData unit{{core::MoveTo{0, 0}, core::LineTo{1, 1}}};
  const core::Gradient across{core::LinearGradient{0}, {{0.0f, red}, {1.0f, {0, 0, 255, 0}}}};
  const std::vector<SceneCase> cases = {
      {"radius limited to half the shorter side",
       [](Painter& p) {
         p.fill_rounded_rect({0, 0, 100, 50}, upright, red, 80);
       },
       "fill [1 0 0 1 0 0] rounded_rect(0 0 100 50 r=25) solid(255 0 0 255)\n"},
      {"negative radius",
       [](Painter& p) {
         p.fill_rounded_rect({0, 0, 100, 50}, upright, red, -10);
       },
       "fill [1 0 0 1 0 0] rounded_rect(0 0 100 50 r=10) solid(255 0 0 255)\n"},
      {"negative width and height normalised",
       [](Painter& p) {
         p.fill_rounded_rect({100, 50, -100, -50}, upright, red, 4);
       },
       "fill [1 0 0 1 0 0] rounded_rect(0 0 100 50 r=4) solid(255 0 0 255)\n"},
      {"ellipse of a negative rect",
       [](Painter& p) {
         p.fill_ellipse({100, 50, -100, -50}, upright, red);
       },
       "fill [1 0 0 1 0 0] ellipse(50 25 50 25) solid(255 0 0 255)\n"},
      {"stroked rounded rect",
       [](Painter& p) {
         p.stroke_rounded_rect({0, 0, 10, 10}, upright, thin, 2);
       },
       "stroke width=2 join=round miter=4 caps=round/round dash=[] offset=0 [1 0 0 1 0 0] "
       "rounded_rect(0 0 10 10 r=2) solid(0 0 255 255)\n"},
      {"width-0 rounded rect",
       [](Painter& p) {
         p.stroke_rounded_rect({0, 0, 10, 10}, upright, hairless, 2);
       },
       ""},
      {"width-0 ellipse",
       [](Painter& p) {
         p.stroke_ellipse({0, 0, 10, 10}, upright, hairless);
       },
       ""},
      {"width-0 polygon", [&](Painter& p) { p.stroke_polygon(triangle, upright, hairless); }, ""},
      {"width-0 line", [](Painter& p) { p.stroke_line(0, 0, 5, 5, hairless); }, ""},
      {"width-0 path",
       [&](Painter& p) {
         p.stroke_path(unit, {0, 0, 10, 10}, upright, hairless, std::nullopt);
       },
       ""},
      {"one-point polyline", [&](Painter& p) { p.stroke_polyline(dot, upright, thin); }, ""},
      {"negative-width polyline",
       [&](Painter& p) {
         p.stroke_polyline(line, upright, {red, -1});
       },
       ""},
      {"polyline", [&](Painter& p) { p.stroke_polyline(line, upright, thin); },
       "stroke width=2 join=round miter=4 caps=round/round dash=[] offset=0 [1 0 0 1 0 0] path(M 0 0 L 10 0) "
       "solid(0 0 255 255)\n"},
      {"polygon closes", [&](Painter& p) { p.fill_polygon(triangle, upright, red); },
       "fill [1 0 0 1 0 0] path(M 0 0 L 10 0 L 5 8 Z) solid(255 0 0 255)\n"},
      {"one-point polygon draws nothing", [&](Painter& p) { p.fill_polygon(dot, upright, red); }, ""},
      {"path scaled into its box",
       [&](Painter& p) {
         p.fill_path(unit, {10, 10, 20, 40}, upright, red);
       },
       "fill [1 0 0 1 0 0] path(M 10 10 L 30 50) solid(255 0 0 255)\n"},
      {"dotted path",
       [&](Painter& p) {
         p.stroke_path(unit, {0, 0, 8, 8}, upright, thin, std::pair{0.0, 3.0});
       },
       "stroke width=2 join=round miter=4 caps=round/round dash=[0.01 2.99] offset=0 [1 0 0 1 0 0] "
       "path(M 0 0 L 8 8) solid(0 0 255 255)\n"},
      {"line under the current transform only",
       [](Painter& p) {
         p.push_transform(5, 5, 2);
         p.stroke_line(0, 0, 1, 1, thin);
       },
       "stroke width=2 join=round miter=4 caps=round/round dash=[] offset=0 [2 0 0 2 5 5] path(M 0 0 L 1 1) "
       "solid(0 0 255 255)\n"},
      {"pie segment",
       [](Painter& p) {
         p.fill_circle_segment({50, 40, 30, 0.5, 0, 1.5, upright, red});
       },
       "fill [1 0 0 1 0 0] segment(50 40 r=30 inner=15 start=0 sweep=1.5) solid(255 0 0 255)\n"},
      {"gradient placed in the rect as given",
       [&](Painter& p) {
         p.fill_rounded_rect_gradient({0, 0, 200, 100}, upright, across, 0);
       },
       "fill [1 0 0 1 0 0] rounded_rect(0 0 200 100 r=0) linear((0 50) -> (200 50) 0:255 0 0 255 1:0 0 255 0)\n"},
      {"ellipse gradient",
       [&](Painter& p) {
         p.fill_ellipse_gradient({0, 0, 200, 100}, upright, across);
       },
       "fill [1 0 0 1 0 0] ellipse(100 50 100 50) linear((0 50) -> (200 50) 0:255 0 0 255 1:0 0 255 0)\n"},
      {"polygon gradient placed in its box",
       [&](Painter& p) {
         p.fill_polygon_gradient(triangle, {0, 0, 20, 10}, upright, across);
       },
       "fill [1 0 0 1 0 0] path(M 0 0 L 10 0 L 5 8 Z) linear((0 5) -> (20 5) 0:255 0 0 255 1:0 0 255 0)\n"},
      {"blurred rect keeps its corners as given, radius unchanged",
       [](Painter& p) {
         p.fill_blurred_rounded_rect({10, 10, -5, 20}, 99, red, 4);
       },
       "blurred_rounded_rect [1 0 0 1 0 0] rect(10 10 5 30) r=99 std_dev=4 color(255 0 0 255)\n"},
      {"pop_transform on an empty stack is harmless",
       [](Painter& p) {
         p.pop_transform();
         p.pop_transform();
         p.fill_ellipse({0, 0, 2, 2}, upright, red);
       },
       "fill [1 0 0 1 0 0] ellipse(1 1 1 1) solid(255 0 0 255)\n"},
      {"transforms compose and pop",
       [](Painter& p) {
         p.push_transform(10, 0, 2);
         p.push_transform(1, 1, 3);
         p.fill_ellipse({0, 0, 2, 2}, upright, red);
         p.pop_transform();
         p.fill_ellipse({0, 0, 2, 2}, upright, red);
       },
       "fill [6 0 0 6 12 2] ellipse(1 1 1 1) solid(255 0 0 255)\n"
       "fill [2 0 0 2 10 0] ellipse(1 1 1 1) solid(255 0 0 255)\n"},
      {"backdrop without a hook",
       [](Painter& p) {
         p.paint_backdrop({0, 0, 10, 10}, 2);
       },
       ""},
      {"clip rounded rect",
       [](Painter& p) {
         p.push_clip_rounded_rect({0, 0, 100, 50}, 80);
         p.pop_clip();
       },
       "push_layer mix=clip compose=source_over alpha=1 [1 0 0 1 0 0] clip=rounded_rect(0 0 100 50 r=25)\n"
       "pop_layer\n"},
  };
  expect_scenes(cases);
}

TEST(ScenePainter, element_rotation_turns_about_the_box_centre) {
  ImageStore store;
  VectorScene scene;
  ScenePainter painter = new_painter(scene, store);
  painter.push_transform(100, 0, 1);
  painter.fill_rounded_rect({0, 0, 100, 50}, {0, 0, 100, 50, 90}, red, 0);
  const auto& fill = std::get<FillCommand>(scene.commands().at(0));
  // The wide rectangle becomes a tall one of the same centre.
  const Point corner = fill.transform * Point{0, 0};
  EXPECT_NEAR(corner.x, 175, 1e-9);
  EXPECT_NEAR(corner.y, -25, 1e-9);
  const Point centre = fill.transform * Point{50, 25};
  EXPECT_NEAR(centre.x, 150, 1e-9);
  EXPECT_NEAR(centre.y, 25, 1e-9);
}

TEST(ScenePainter, backdrop_hook_receives_the_transformed_outline) {
  ImageStore store;
  VectorScene scene;
  ScenePainter painter = new_painter(scene, store);
  std::vector<Path> outlines;
  painter.set_backdrop_hook([&](VectorScene& target, const Path& outline) {
    outlines.push_back(outline);
    target.fill(Affine::identity(), outline, core::Color{1, 2, 3, 4});
  });
  painter.push_transform(100, 50, 2);
  const double radius = 20;
  painter.paint_backdrop({0, 0, 100, 50}, radius);
  ASSERT_EQ(outlines.size(), 1u);
  EXPECT_EQ(scene.commands().size(), 1u);  // the hook painted into the painter's scene

  // Corner centres in output coordinates; every curve lies on its circle within 0.1.
  const std::vector<Point> centres = {{100 + 2 * 20, 50 + 2 * 20},
                                      {100 + 2 * 80, 50 + 2 * 20},
                                      {100 + 2 * 80, 50 + 2 * 30},
                                      {100 + 2 * 20, 50 + 2 * 30}};
  const auto& elements = outlines[0].elements;
  ASSERT_FALSE(elements.empty());
  EXPECT_EQ(std::get<core::MoveTo>(elements.front()), (core::MoveTo{140, 50}));
  Point at{140, 50};
  int curves = 0;
  for (const auto& element : elements) {
    if (const auto* line = std::get_if<core::LineTo>(&element)) at = {line->x, line->y};
    const auto* cubic = std::get_if<core::CubicTo>(&element);
    if (!cubic) continue;
    ++curves;
    const Point end{cubic->x, cubic->y};
    Point centre = centres[0];
    for (const auto& c : centres) {
      if (std::hypot(end.x - c.x, end.y - c.y) < std::hypot(end.x - centre.x, end.y - centre.y)) centre = c;
    }
    for (double t = 0; t <= 1.0; t += 0.125) {
      const double u = 1 - t;
      const double x = u * u * u * at.x + 3 * u * u * t * cubic->x1 + 3 * u * t * t * cubic->x2 + t * t * t * end.x;
      const double y = u * u * u * at.y + 3 * u * u * t * cubic->y1 + 3 * u * t * t * cubic->y2 + t * t * t * end.y;
      EXPECT_NEAR(std::hypot(x - centre.x, y - centre.y), 2 * radius, 0.1);
    }
    at = end;
  }
  EXPECT_GE(curves, 4);
  EXPECT_TRUE(std::holds_alternative<core::Close>(elements.back()));
}

TEST(RoundedRectPath, large_radii_take_more_curves) {
  auto curves = [](double r) {
    const Path path = rounded_rect_path({0, 0, 2 * r, 2 * r, r}, 0.1);
    return std::count_if(path.elements.begin(), path.elements.end(),
                         [](const auto& e) { return std::holds_alternative<core::CubicTo>(e); });
  };
  EXPECT_EQ(curves(20), 4);
  EXPECT_GT(curves(2000), 4);
  EXPECT_EQ(dump(Shape{rounded_rect_path({0, 0, 4, 2, 0}, 0.1)}), "path(M 0 0 L 4 0 L 4 2 L 0 2 Z)");
}

// ---- Images ----

class ScenePainterImages : public ::testing::Test {
 protected:
  void add(const std::string& key, std::uint32_t w, std::uint32_t h, core::Color fill = {10, 20, 30, 255}) {
    std::vector<std::uint8_t> pixels;
    pixels.reserve(std::size_t{w} * h * 4);
    for (std::size_t i = 0; i < std::size_t{w} * h; ++i) pixels.insert(pixels.end(), {fill.r, fill.g, fill.b, fill.a});
    image_store_insert_rgba(store, key, w, h, std::move(pixels));
  }
  ImageDraw draw(std::string_view key, core::Rect rect) {
    ImageDraw image;
    image.key = key;
    image.rect = rect;
    image.transform = {rect.x, rect.y, rect.w, rect.h, 0};
    return image;
  }
  std::string text() const { return without_ids(dump(scene)); }

  ImageStore store;
  VectorScene scene;
  ScenePainter painter = new_painter(scene, store);
};

TEST_F(ScenePainterImages, missing_key_is_reported_once_and_draws_nothing) {
  painter.draw_image({0, 0, 10, 10}, upright, "assets/a.png", 1);
  painter.draw_image({0, 0, 10, 10}, upright, "assets/a.png", 1);
  EXPECT_TRUE(scene.empty());
  const auto issues = take_over_budget_images(store);
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(display(issues[0]), "image \"assets/a.png\" not painted (asset missing or not decoded)");
  EXPECT_TRUE(take_over_budget_images(store).empty());
}

TEST_F(ScenePainterImages, budget_counts_distinct_images_and_still_draws) {
  // Drawn at full size without a filter, the store hands the pixels out
  // unread, so the sizes need no bytes behind them.
  for (const char* key : {"a", "b", "c"}) image_store_insert_rgba(store, key, 4096, 4096, {});
  painter.draw_image_with(draw("a", {0, 0, 4096, 4096}));
  painter.draw_image_with(draw("a", {0, 0, 4096, 4096}));
  EXPECT_EQ(painter.image_pixel_total(), 16'777'216u);
  painter.draw_image_with(draw("b", {0, 0, 4096, 4096}));
  EXPECT_EQ(painter.image_pixel_total(), 33'554'432u);
  EXPECT_TRUE(store.issues.empty());
  painter.draw_image_with(draw("c", {0, 0, 4096, 4096}));
  painter.draw_image_with(draw("c", {0, 0, 4096, 4096}));
  const auto issues = take_over_budget_images(store);
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0], (ImageIssue{"c", ImageIssueKind::OverBudget}));
  EXPECT_EQ(display(issues[0]), "image \"c\" may not be painted (the images of the slide exceed the GPU image atlas)");
  EXPECT_EQ(scene.images().size(), 5u);  // every draw is in the scene
}

TEST_F(ScenePainterImages, placement_fit_clip_and_blend_table) {
  add("wide", 200, 100);
  struct Case {
    const char* name;
    std::function<void(ImageDraw&)> set;
    const char* scene;
  };
  const std::vector<Case> cases = {
      {"fill stretches", [](ImageDraw&) {},
       "fill [1 0 0 1 0 0] rounded_rect(0 0 100 100 r=0) image(#id 200x100 alpha=1) brush_transform=[0.5 0 0 1 0 0]\n"},
      {"cover shows the middle", [](ImageDraw& i) { i.fit = core::ImageFit::Cover; },
       "fill [1 0 0 1 0 0] rounded_rect(0 0 100 100 r=0) image(#id 200x100 alpha=1) brush_transform=[1 0 0 1 -50 0]\n"},
      // Shown at 100 x 50, the image is halved once; the brush still lands on the band.
      {"contain shows all in a band", [](ImageDraw& i) { i.fit = core::ImageFit::Contain; },
       "fill [1 0 0 1 0 0] rounded_rect(0 25 100 75 r=0) image(#id 100x50 alpha=1) brush_transform=[1 0 0 1 0 25]\n"},
      {"ellipse ignores the radius",
       [](ImageDraw& i) {
         i.ellipse = true;
         i.corner_radius = 10;
       },
       "fill [1 0 0 1 0 0] ellipse(50 50 50 50) image(#id 200x100 alpha=1) brush_transform=[0.5 0 0 1 0 0]\n"},
      {"rounded clip", [](ImageDraw& i) { i.corner_radius = -80; },
       "fill [1 0 0 1 0 0] rounded_rect(0 0 100 100 r=50) image(#id 200x100 alpha=1) brush_transform=[0.5 0 0 1 0 "
       "0]\n"},
      {"multiply pushes one layer", [](ImageDraw& i) { i.blend = core::BlendMode::Multiply; },
       "push_layer mix=multiply compose=source_over alpha=1 [1 0 0 1 0 0] clip=rounded_rect(0 0 100 100 r=0)\n"
       "fill [1 0 0 1 0 0] rounded_rect(0 0 100 100 r=0) image(#id 200x100 alpha=1) brush_transform=[0.5 0 0 1 0 0]\n"
       "pop_layer\n"},
      {"screen", [](ImageDraw& i) { i.blend = core::BlendMode::Screen; },
       "push_layer mix=screen compose=source_over alpha=1 [1 0 0 1 0 0] clip=rounded_rect(0 0 100 100 r=0)\n"
       "fill [1 0 0 1 0 0] rounded_rect(0 0 100 100 r=0) image(#id 200x100 alpha=1) brush_transform=[0.5 0 0 1 0 0]\n"
       "pop_layer\n"},
      {"opacity clamped", [](ImageDraw& i) { i.opacity = 3; },
       "fill [1 0 0 1 0 0] rounded_rect(0 0 100 100 r=0) image(#id 200x100 alpha=1) brush_transform=[0.5 0 0 1 0 0]\n"},
      {"negative opacity", [](ImageDraw& i) { i.opacity = -1; },
       "fill [1 0 0 1 0 0] rounded_rect(0 0 100 100 r=0) image(#id 200x100 alpha=0) brush_transform=[0.5 0 0 1 0 0]\n"},
      {"crop of the right half",
       [](ImageDraw& i) {
         i.crop = core::Rect{0.5, 0, 0.5, 1};
       },
       "fill [1 0 0 1 0 0] rounded_rect(0 0 100 100 r=0) image(#id 200x100 alpha=1) brush_transform=[1 0 0 1 -100 "
       "0]\n"},
      {"no area draws nothing", [](ImageDraw& i) { i.rect.w = 0; }, ""},
  };
  for (const auto& c : cases) {
    VectorScene fresh;
    ScenePainter p = new_painter(fresh, store);
    ImageDraw image = draw("wide", {0, 0, 100, 100});
    c.set(image);
    p.draw_image_with(image);
    EXPECT_EQ(without_ids(dump(fresh)), c.scene) << c.name;
  }
  EXPECT_TRUE(store.issues.empty());
}

TEST_F(ScenePainterImages, reduced_copies_follow_transform_and_scale) {
  add("photo", 1000, 600);
  VectorScene doubled;
  ScenePainter retina = new_painter_with_scale(doubled, store, 2.0);
  // At scale 1 the 240 x 150 box wants level 2 (250 x 150); at scale 2 level 1.
  painter.draw_image_with(draw("photo", {0, 0, 240, 150}));
  retina.draw_image_with(draw("photo", {0, 0, 240, 150}));
  EXPECT_EQ(text(),
            "fill [1 0 0 1 0 0] rounded_rect(0 0 240 150 r=0) image(#id 250x150 alpha=1) "
            "brush_transform=[0.96 0 0 1 0 0]\n");
  EXPECT_EQ(without_ids(dump(doubled)),
            "fill [1 0 0 1 0 0] rounded_rect(0 0 240 150 r=0) image(#id 500x300 alpha=1) "
            "brush_transform=[0.48 0 0 0.5 0 0]\n");
  EXPECT_EQ(retina.scale(), 2.0);
  EXPECT_EQ(painter.image_pixel_total(), 250u * 150u);

  // A pushed transform magnifies like the scale does.
  VectorScene zoomed;
  ScenePainter zoom = new_painter(zoomed, store);
  zoom.push_transform(0, 0, 2);
  zoom.draw_image_with(draw("photo", {0, 0, 240, 150}));
  EXPECT_EQ(std::get<ImageBrush>(std::get<FillCommand>(zoomed.commands()[0]).brush).image.width, 500u);
}

TEST_F(ScenePainterImages, rotation_and_filter_reach_the_scene) {
  add("px", 2, 2, {255, 0, 0, 128});
  ImageDraw image = draw("px", {0, 0, 2, 2});
  image.transform.rotation = 180;
  image.filter = core::Grayscale{};
  painter.draw_image_with(image);
  const auto& fill = std::get<FillCommand>(scene.commands().at(0));
  const Point corner = fill.transform * Point{0, 0};
  EXPECT_NEAR(corner.x, 2, 1e-12);
  EXPECT_NEAR(corner.y, 2, 1e-12);
  const ImageData& shown = std::get<ImageBrush>(fill.brush).image;
  EXPECT_EQ(shown.pixels.bytes()[0], 54);
  EXPECT_NE(shown.id, find_image(store, "px")->id);
}

// ---- Glyph runs, clips and faded groups ----

TEST(ScenePainter, glyph_runs_table) {
  const text::FontData font{blob::Blob::from_bytes({1, 2, 3}), 2};
  const std::vector<Glyph> glyphs = {{7, 0, 12}, {8, 6.5f, 12}};
  const std::vector<std::int16_t> coords = {-16384, 8192};
  const std::vector<std::string_view> texts = {"a", "b"};
  struct Case {
    std::optional<double> skew;
    core::Transform transform;
    const char* line;
  };
  const std::vector<Case> cases = {
      {std::nullopt,
       {10, 20, 100, 50, 0},
       "glyph_run font=#id/2 size=12 [1 0 0 1 10 20] coords=[-16384 8192] solid(255 0 0 255) glyphs=[7@0,12 "
       "8@6.5,12]\n"},
      {0.2,
       {10, 20, 100, 50, 0},
       "glyph_run font=#id/2 size=12 [1 0 0 1 10 20] glyph_transform=[1 0 -0.2 1 0 0] coords=[-16384 8192] "
       "solid(255 0 0 255) glyphs=[7@0,12 8@6.5,12]\n"},
  };
  for (const auto& c : cases) {
    ImageStore store;
    VectorScene scene;
    ScenePainter painter = new_painter(scene, store);
    GlyphRunDraw run;
    run.skew = c.skew;
    run.font = font;
    run.coords = coords;
    run.glyphs = glyphs;
    run.transform = c.transform;
    run.texts = texts;
    run.font_size = 12;
    run.color = red;
    painter.draw_glyph_run(run);
    EXPECT_EQ(without_ids(dump(scene)), c.line);
    EXPECT_EQ(std::get<GlyphRunCommand>(scene.commands()[0]).font, font);
  }
}

TEST(ScenePainter, glyph_run_origin_turns_with_the_element) {
  ImageStore store;
  VectorScene scene;
  ScenePainter painter = new_painter(scene, store);
  painter.push_transform(0, 0, 2);
  GlyphRunDraw run;
  run.transform = {10, 20, 100, 50, 180};
  painter.draw_glyph_run(run);
  const auto& command = std::get<GlyphRunCommand>(scene.commands().at(0));
  // The box's top-left corner, turned half a turn about (60, 45), then doubled.
  const Point origin = command.transform * Point{0, 0};
  EXPECT_NEAR(origin.x, 220, 1e-9);
  EXPECT_NEAR(origin.y, 140, 1e-9);
  const Point next = command.transform * Point{1, 0};
  EXPECT_NEAR(next.x, 218, 1e-9);
  EXPECT_FALSE(command.glyph_transform);
}

TEST(ScenePainter, clips_and_faded_groups_table) {
  const core::Gradient fade{core::LinearGradient{0}, {{0.0f, {0, 0, 0, 0}}, {1.0f, {0, 0, 0, 255}}}};
  const std::vector<FadeRect> fades = {{{0, 0, 10, 20}, fade}};
  const double nan = std::nan("");
  const std::vector<SceneCase> cases = {
      {"empty fade list hides the group",
       [](Painter& p) {
         p.begin_group({0, 0, 10, 20});
         p.fill_ellipse({0, 0, 10, 20}, upright, red);
         p.end_group_with_fade({0, 0, 10, 20}, {});
       },
       "push_layer mix=normal compose=source_over alpha=1 [1 0 0 1 0 0] clip=rect(0 0 10 20)\n"
       "fill [1 0 0 1 0 0] ellipse(5 10 5 10) solid(255 0 0 255)\n"
       "push_layer mix=normal compose=destination_in alpha=1 [1 0 0 1 0 0] clip=rect(0 0 10 20)\n"
       "pop_layer\n"
       "pop_layer\n"},
      {"fades mask the group",
       [&](Painter& p) {
         p.push_transform(5, 0, 1);
         p.begin_group({0, 0, 10, 20});
         p.end_group_with_fade({0, 0, 10, 20}, fades);
       },
       "push_layer mix=normal compose=source_over alpha=1 [1 0 0 1 5 0] clip=rect(0 0 10 20)\n"
       "push_layer mix=normal compose=destination_in alpha=1 [1 0 0 1 5 0] clip=rect(0 0 10 20)\n"
       "fill [1 0 0 1 5 0] rounded_rect(0 0 10 20 r=0) linear((0 10) -> (10 10) 0:0 0 0 0 1:0 0 0 255)\n"
       "pop_layer\n"
       "pop_layer\n"},
      {"empty clip path hides its content",
       [](Painter& p) {
         p.push_clip_path({}, {0, 0, 10, 10}, upright);
         p.fill_ellipse({0, 0, 2, 2}, upright, red);
         p.pop_clip();
       },
       "push_layer mix=clip compose=source_over alpha=1 [1 0 0 1 0 0] clip=path()\n"
       "fill [1 0 0 1 0 0] ellipse(1 1 1 1) solid(255 0 0 255)\n"
       "pop_layer\n"},
      {"non-finite clip path is refused",
       [&](Painter& p) {
         p.push_clip_path({{core::MoveTo{0, 0}, core::LineTo{nan, 1}, core::LineTo{1, 1}}}, {0, 0, 10, 10}, upright);
         p.pop_clip();
       },
       "push_layer mix=clip compose=source_over alpha=1 [1 0 0 1 0 0] clip=path()\n"
       "pop_layer\n"},
      {"clip path in its box",
       [](Painter& p) {
         p.push_clip_path({{core::MoveTo{0, 0}, core::LineTo{1, 0}, core::LineTo{1, 1}, core::Close{}}},
                          {10, 10, 10, 10}, upright);
         p.pop_clip();
       },
       "push_layer mix=clip compose=source_over alpha=1 [1 0 0 1 0 0] clip=path(M 10 10 L 20 10 L 20 20 Z)\n"
       "pop_layer\n"},
  };
  expect_scenes(cases);
}

}  // namespace
}  // namespace lumivale::render
