#include "lumivale/render/paint/recording_painter.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "call_log_painter.hpp"
#include "lumivale/render/paint/scene_painter.hpp"

namespace lumivale::render {
namespace {

using testing::CallLogPainter;

constexpr core::Color red{255, 0, 0, 255};
constexpr core::Transform turned{10, 10, 100, 50, 30};
const core::Stroke thin{{0, 0, 255, 255}, 2};
const core::Gradient fade{core::RadialGradient{0.5, 0.5, 1}, {{0.0f, red}, {1.0f, {0, 0, 0, 0}}}};
const core::PathData wedge{
    {core::MoveTo{0, 0}, core::LineTo{1, 0}, core::CubicTo{1, 0.5, 0.5, 1, 0, 1}, core::Close{}}};

const text::FontData& font() {
  static const text::FontData data{blob::Blob::from_bytes({0, 1, 0, 0}), 1};
  return data;
}

// Every recorded operation once, with arguments that are not defaults. The
// lists are temporaries: a recording must not refer back to them.
void draw_every_recorded_operation(Painter& p) {
  const std::vector<core::Point> points = {{0, 0}, {30, 5}, {10, 20}};
  p.fill_rounded_rect({1, 2, 30, 40}, turned, red, 6);
  p.stroke_rounded_rect({1, 2, 30, 40}, turned, thin, 6);
  p.fill_ellipse({1, 2, 30, 40}, turned, red);
  p.stroke_ellipse({1, 2, 30, 40}, turned, thin);
  p.fill_polygon(points, turned, red);
  p.stroke_polygon(points, turned, thin);
  p.stroke_line(1, 2, 3, 4, thin);
  p.stroke_polyline(points, turned, thin);
  p.fill_rounded_rect_gradient({1, 2, 30, 40}, turned, fade, 3);
  p.fill_ellipse_gradient({1, 2, 30, 40}, turned, fade);
  p.fill_polygon_gradient(points, {0, 0, 30, 20}, turned, fade);
  p.fill_path(wedge, {5, 5, 20, 20}, turned, red);
  p.stroke_path(wedge, {5, 5, 20, 20}, turned, thin, std::pair{0.0, 4.0});
  p.fill_circle_segment({50, 40, 30, 0.5, 0.25, 1.5, turned, red});
  {
    const std::string key = "assets/photo.png";
    ImageDraw image;
    image.crop = core::Rect{0.1, 0.2, 0.5, 0.5};
    image.key = key;
    image.rect = {0, 0, 64, 32};
    image.transform = turned;
    image.corner_radius = 4;
    image.opacity = 0.5f;
    image.ellipse = true;
    image.fit = core::ImageFit::Cover;
    image.filter = core::Duotone{{1, 2, 3, 255}, {250, 240, 230, 255}};
    image.blend = core::BlendMode::Screen;
    p.draw_image_with(image);
  }
  {
    const std::vector<Glyph> glyphs = {{3, 0, 10}, {4, 5.25f, 10}};
    const std::vector<std::int16_t> coords = {4096};
    GlyphRunDraw run;
    run.font = font();
    run.coords = coords;
    run.glyphs = glyphs;
    run.transform = turned;
    run.font_size = 14;
    run.color = red;
    p.draw_glyph_run(run);
  }
  p.fill_blurred_rounded_rect({1, 2, 30, 40}, 5, red, 3);
  p.push_clip_rounded_rect({0, 0, 80, 60}, 8);
  p.push_clip_path(wedge, {0, 0, 80, 60}, turned);
  p.pop_clip();
  p.pop_clip();
  p.push_transform(5, 6, 0.5);
  p.pop_transform();
  p.paint_backdrop({0, 0, 80, 60}, 12);
}

TEST(RecordingPainter, replay_through_the_interface_repeats_every_call) {
  CallLogPainter direct;
  draw_every_recorded_operation(direct);
  RecordingPainter recording;
  draw_every_recorded_operation(recording);
  // One command per call, numbered as the variants are.
  std::vector<std::size_t> kinds;
  for (const auto& command : recording.commands) kinds.push_back(command.index());
  EXPECT_EQ(kinds, (std::vector<std::size_t>{0,  1,  2,  3,  4,  5,  11, 12, 6,  7,  8,  9,
                                             10, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22}));
  CallLogPainter replayed;
  replay_paint_commands_dyn(recording, replayed);
  EXPECT_EQ(replayed.text(), direct.text());
  CallLogPainter again;
  replay_paint_commands_dyn(recording, again);
  EXPECT_EQ(again.text(), direct.text());
}

TEST(RecordingPainter, what_is_not_recorded_table) {
  const std::vector<Glyph> glyphs = {{3, 0, 10}};
  const std::vector<std::string_view> texts = {"é"};
  struct Case {
    const char* name;
    std::function<void(Painter&)> draw;
    const char* replayed;
  };
  const std::vector<Case> cases = {
      {"draw_image goes through draw_image_with",
       [](Painter& p) {
         p.draw_image({1, 2, 3, 4}, turned, "assets/a.png", 0.25f);
       },
       "draw_image_with crop=none key=\"assets/a.png\" rect=(1 2 3 4) transform=(10 10 100 50 30) radius=0 "
       "opacity=0.25 ellipse=false fit=fill filter=none blend=normal\n"},
      {"faded groups are not recorded",
       [](Painter& p) {
         p.begin_group({0, 0, 10, 10});
         p.fill_ellipse({0, 0, 2, 2}, turned, red);
         p.end_group_with_fade({0, 0, 10, 10}, {});
       },
       "fill_ellipse rect=(0 0 2 2) transform=(10 10 100 50 30) color=(255 0 0 255)\n"},
      {"skew and source texts are dropped",
       [&](Painter& p) {
         GlyphRunDraw run;
         run.skew = 0.25;
         run.font = font();
         run.glyphs = glyphs;
         run.texts = texts;
         run.transform = turned;
         run.font_size = 9;
         run.color = red;
         p.draw_glyph_run(run);
       },
       "draw_glyph_run skew=none font=#id/1 coords=[] glyphs=[3@0,10] transform=(10 10 100 50 30) texts=[] size=9 "
       "color=(255 0 0 255)\n"},
  };
  for (const auto& c : cases) {
    RecordingPainter recording;
    c.draw(recording);
    CallLogPainter replayed;
    replay_paint_commands_dyn(recording, replayed);
    std::string text = replayed.text();
    const std::string id = "#" + std::to_string(font().blob.id()) + "/";
    if (const auto at = text.find(id); at != std::string::npos) text.replace(at, id.size(), "#id/");
    EXPECT_EQ(text, c.replayed) << c.name;
  }
}

TEST(RecordingPainter, replay_into_a_scene_painter_equals_replay_through_the_interface) {
  ImageStore store;
  image_store_insert_rgba(store, "assets/photo.png", 4, 4, std::vector<std::uint8_t>(64, 200));
  RecordingPainter recording;
  draw_every_recorded_operation(recording);
  auto hook = [](VectorScene& scene, const Path& outline) { scene.fill(Affine::identity(), outline, red); };

  VectorScene direct_scene, static_scene, dynamic_scene;
  ScenePainter direct = new_painter(direct_scene, store);
  ScenePainter by_type = new_painter(static_scene, store);
  ScenePainter by_interface = new_painter(dynamic_scene, store);
  for (ScenePainter* p : {&direct, &by_type, &by_interface}) p->set_backdrop_hook(hook);
  draw_every_recorded_operation(direct);
  replay_paint_commands(recording, by_type);
  replay_paint_commands_dyn(recording, static_cast<Painter&>(by_interface));
  EXPECT_EQ(static_scene, dynamic_scene);
  EXPECT_EQ(static_scene, direct_scene);
  EXPECT_EQ(static_scene.commands().size(), 24u);  // the backdrop fill, and a layer around the screened image
  EXPECT_TRUE(store.issues.empty());
}

TEST(RecordingPainter, transforms_replay_balanced_and_extra_pops_are_harmless) {
  ImageStore store;
  VectorScene scene;
  ScenePainter painter = new_painter(scene, store);
  painter.push_transform(1, 2, 3);
  RecordingPainter recording;
  recording.push_transform(10, 0, 2);
  recording.fill_ellipse({0, 0, 2, 2}, {}, red);
  recording.pop_transform();
  replay_paint_commands(recording, painter);
  EXPECT_EQ(painter.transform_stack(), (std::vector<Affine>{{3, 0, 0, 3, 1, 2}}));
  EXPECT_EQ(dump(scene), "fill [6 0 0 6 31 2] ellipse(1 1 1 1) solid(255 0 0 255)\n");

  RecordingPainter pops;
  pops.pop_transform();
  pops.pop_transform();
  replay_paint_commands(pops, painter);
  EXPECT_TRUE(painter.transform_stack().empty());

  VectorScene empty;
  ScenePainter fresh = new_painter(empty, store);
  replay_paint_commands(RecordingPainter{}, fresh);
  EXPECT_TRUE(empty.empty());
}

TEST(RecordingPainter, append_copies_and_leaves_the_source) {
  RecordingPainter a, b;
  a.fill_ellipse({0, 0, 1, 1}, {}, red);
  b.stroke_line(0, 0, 1, 1, thin);
  b.draw_image({0, 0, 1, 1}, {}, std::string("assets/b.png"), 1);
  append_paint_commands(a, b);
  CallLogPainter log;
  replay_paint_commands_dyn(a, log);
  ASSERT_EQ(log.lines.size(), 3u);
  EXPECT_TRUE(log.lines[0].starts_with("fill_ellipse"));
  EXPECT_TRUE(log.lines[1].starts_with("stroke_line"));
  EXPECT_NE(log.lines[2].find("key=\"assets/b.png\""), std::string::npos);
  EXPECT_EQ(b.commands.size(), 2u);
  b.commands.clear();
  CallLogPainter after;
  replay_paint_commands_dyn(a, after);
  EXPECT_EQ(after.lines, log.lines);
}

TEST(RecordingPainter, recorded_on_another_thread_draws_the_same) {
  ImageStore store;
  image_store_insert_rgba(store, "assets/photo.png", 4, 4, std::vector<std::uint8_t>(64, 200));
  RecordingPainter recording;
  std::thread([&] { draw_every_recorded_operation(recording); }).join();
  VectorScene replayed_scene, direct_scene;
  ScenePainter replayed = new_painter(replayed_scene, store);
  ScenePainter direct = new_painter(direct_scene, store);
  replay_paint_commands(recording, replayed);
  draw_every_recorded_operation(direct);
  EXPECT_EQ(replayed_scene, direct_scene);
}

}  // namespace
}  // namespace lumivale::render
