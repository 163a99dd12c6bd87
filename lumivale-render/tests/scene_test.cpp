#include "lumivale/render/slide/scene.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "call_log_painter.hpp"
#include "lumivale/core/model/text_style.hpp"
#include "lumivale/json/value.hpp"
#include "lumivale/render/paint/recording_painter.hpp"
#include "lumivale/render/slide/chart.hpp"
#include "lumivale/render/slide/table.hpp"
#include "lumivale/render/text/text_paragraph.hpp"
#include "slide_test_support.hpp"

namespace lumivale::render {
namespace {

using testing::CallLogPainter;
using testing::element_of;
using Known = core::ShapeKind::Known;
using Lines = std::vector<std::string>;

constexpr core::Color paper{250, 250, 250, 255};
constexpr core::Color red{200, 0, 0, 255};
constexpr core::Color blue{0, 0, 200, 255};
const std::string background =
    "fill_rounded_rect rect=(0 0 100000 100000) transform=(0 0 0 0 0) color=(250 250 250 255) radius=0";

TextContext& context() {
  static TextContext shared = new_text_context();
  return shared;
}

core::Slide slide_of(std::vector<core::Element> elements) {
  core::Slide slide;
  slide.size = {400, 300};
  slide.background = core::Background(paper);
  slide.elements = std::move(elements);
  return slide;
}

Lines paint(const core::Slide& slide, const std::optional<core::ElementId>& leave_out = std::nullopt) {
  CallLogPainter painter;
  paint_slide_elements(slide, leave_out, context(), painter);
  return painter.lines;
}

// The calls of one element, the background left out.
Lines paint_element(const core::Element& element) {
  Lines lines = paint(slide_of({element}));
  EXPECT_EQ(lines.front(), background);
  lines.erase(lines.begin());
  return lines;
}

core::ShapeElement shape_of(Known kind) {
  core::ShapeElement shape;
  shape.shape = core::ShapeKind::of(kind);
  return shape;
}

core::ElementKind unknown_kind() { return core::UnknownElementKind{json::Value(json::Object{})}; }

TEST(SlideElements, an_empty_slide_paints_its_background_and_nothing_else) {
  EXPECT_EQ(paint(slide_of({})), Lines{background});
  core::Slide pictured = slide_of({});
  pictured.background_image = core::BackgroundImage{"assets/sky.png", core::ImageFit::Contain, 0.5f, std::nullopt};
  const std::string image =
      "draw_image_with crop=none key=\"assets/sky.png\" rect=(0 0 400 300) transform=(0 0 400 300 0) radius=0 "
      "opacity=0.5 ellipse=false fit=contain filter=none blend=normal";
  EXPECT_EQ(paint(pictured), (Lines{background, image}));
  pictured.background_image->overlay = core::Color{0, 0, 0, 100};
  EXPECT_EQ(paint(pictured),
            (Lines{background, image,
                   "fill_rounded_rect rect=(0 0 400 300) transform=(0 0 400 300 0) color=(0 0 0 100) radius=0"}));
}

TEST(SlideElements, clips_wrap_their_element_and_the_left_out_element_is_skipped) {
  core::ShapeElement square = shape_of(Known::Rectangle);
  square.fill = red;
  core::Element clipped = element_of(square, {10, 20, 100, 50, 0});
  clipped.clip = core::PathData{{core::MoveTo{0, 0}, core::LineTo{1, 0}, core::LineTo{0, 1}, core::Close{}}};
  core::Element empty_clip = element_of(square, {0, 0, 10, 10, 0});
  empty_clip.clip = core::PathData{};
  const auto slide = slide_of({clipped, empty_clip});
  EXPECT_EQ(
      paint(slide),
      (Lines{background, "push_clip_path path=[M 0 0 L 1 0 L 0 1 Z] box=(10 20 100 50) transform=(10 20 100 50 0)",
             "fill_rounded_rect rect=(10 20 100 50) transform=(10 20 100 50 0) color=(200 0 0 255) radius=0",
             "pop_clip", "fill_rounded_rect rect=(0 0 10 10) transform=(0 0 10 10 0) color=(200 0 0 255) radius=0"}));
  EXPECT_EQ(
      paint(slide, clipped.id),
      (Lines{background, "fill_rounded_rect rect=(0 0 10 10) transform=(0 0 10 10 0) color=(200 0 0 255) radius=0"}));
  EXPECT_EQ(paint(slide_of({clipped}), clipped.id), Lines{background});
  EXPECT_EQ(paint(slide, core::new_element_id()), paint(slide));
}

TEST(SlideElements, shapes_by_kind) {
  const core::Shadow shadow{{0, 0, 0, 255}, 4, 3, 5};
  const core::PathData diagonal{{core::MoveTo{0, 0}, core::LineTo{1, 1}}};
  const core::Gradient gradient{core::LinearGradient{0}, {{0.0f, red}, {1.0f, blue}}};
  struct Case {
    const char* name;
    core::ShapeElement shape;
    core::Transform transform;
    Lines lines;
  };
  std::vector<Case> cases;
  {
    auto line = shape_of(Known::Line);
    line.fill = red;
    cases.push_back({"a line with only a fill is stroked 2 wide in it",
                     line,
                     {10, 20, 100, 0, 0},
                     {"stroke_line 10 20 110 20 stroke=(200 0 0 255 w=2)"}});
  }
  {
    auto line = shape_of(Known::Line);
    line.shadow = shadow;
    cases.push_back({"a line with neither fill nor stroke paints only its shadow",
                     line,
                     {10, 20, 100, 0, 0},
                     {"fill_blurred_rounded_rect rect=(13 25 100 0) radius=0 color=(0 0 0 255) std_dev=4"}});
  }
  {
    auto line = shape_of(Known::Line);
    line.stroke = core::Stroke{blue, 3};
    line.stroke_dash = std::pair{6.0, 4.0};
    cases.push_back({"a dashed line strokes the midline of its box",
                     line,
                     {10, 20, 100, 10, 0},
                     {"stroke_path path=[M 0 0.5 L 1 0.5] box=(10 20 100 10) transform=(10 20 100 10 0) "
                      "stroke=(0 0 200 255 w=3) dash=(6 4)"}});
    line.stroke_dash.reset();
    cases.push_back({"a solid line strokes its turned end points",
                     line,
                     {0, 0, 100, 0, 90},
                     {"stroke_line 50 -50 50 50 stroke=(0 0 200 255 w=3)"}});
    line.marker_end = core::Marker{core::MarkerKind::of(core::MarkerKind::Known::Arrow), 1.0};
    cases.push_back({"a line with a marker goes through the marker painter",
                     line,
                     {0, 0, 100, 0, 0},
                     {"stroke_path path=[M 0 0 L 86.5 0] box=(0 0 1 1) transform=(0 0 100 0 0) "
                      "stroke=(0 0 200 255 w=3) dash=none",
                      "fill_polygon points=[(100 0) (88 3) (88 -3)] transform=(0 0 100 0 0) color=(0 0 200 255)"}});
  }
  {
    auto path = shape_of(Known::Path);
    path.path = diagonal;
    path.fill_gradient = gradient;
    path.stroke = core::Stroke{blue, 1};
    path.stroke_dash = std::pair{2.0, 2.0};
    cases.push_back({"a path takes no gradient",
                     path,
                     {10, 20, 100, 50, 0},
                     {"stroke_path path=[M 0 0 L 1 1] box=(10 20 100 50) transform=(10 20 100 50 0) "
                      "stroke=(0 0 200 255 w=1) dash=(2 2)"}});
    path.fill = red;
    cases.push_back({"a path with a gradient and a fill is filled solid",
                     path,
                     {10, 20, 100, 50, 0},
                     {"fill_path path=[M 0 0 L 1 1] box=(10 20 100 50) transform=(10 20 100 50 0) "
                      "color=(200 0 0 255)",
                      "stroke_path path=[M 0 0 L 1 1] box=(10 20 100 50) transform=(10 20 100 50 0) "
                      "stroke=(0 0 200 255 w=1) dash=(2 2)"}});
    auto bare = shape_of(Known::Path);
    bare.fill = red;
    bare.shadow = shadow;
    cases.push_back({"a path without data paints only its shadow",
                     bare,
                     {10, 20, 100, 50, 0},
                     {"fill_blurred_rounded_rect rect=(13 25 100 50) radius=0 color=(0 0 0 255) std_dev=4"}});
  }
  {
    auto ellipse = shape_of(Known::Ellipse);
    ellipse.fill = red;
    ellipse.shadow = shadow;
    ellipse.corner_radius = 30;
    cases.push_back({"an ellipse's shadow has half its shorter side as radius",
                     ellipse,
                     {10, 20, 100, 50, 0},
                     {"fill_blurred_rounded_rect rect=(13 25 100 50) radius=25 color=(0 0 0 255) std_dev=4",
                      "fill_ellipse rect=(10 20 100 50) transform=(10 20 100 50 0) color=(200 0 0 255)"}});
    auto triangle = shape_of(Known::Triangle);
    triangle.fill = red;
    triangle.stroke = core::Stroke{blue, 2};
    triangle.shadow = shadow;
    triangle.corner_radius = 7;
    cases.push_back({"a triangle's shadow takes the corner radius and is never turned",
                     triangle,
                     {0, 0, 100, 50, 30},
                     {"fill_blurred_rounded_rect rect=(3 5 100 50) radius=7 color=(0 0 0 255) std_dev=4",
                      "fill_polygon points=[(50 0) (100 50) (0 50)] transform=(0 0 100 50 30) color=(200 0 0 255)",
                      "stroke_polygon points=[(50 0) (100 50) (0 50)] transform=(0 0 100 50 30) "
                      "stroke=(0 0 200 255 w=2)"}});
  }
  {
    auto rectangle = shape_of(Known::Rectangle);
    rectangle.fill = red;
    rectangle.fill_gradient = gradient;
    rectangle.stroke = core::Stroke{blue, 2};
    rectangle.stroke_dash = std::pair{6.0, 4.0};
    rectangle.corner_radius = 5;
    cases.push_back({"the gradient wins and a dashed rectangle is stroked solid",
                     rectangle,
                     {0, 0, 100, 50, 0},
                     {"fill_rounded_rect_gradient rect=(0 0 100 50) transform=(0 0 100 50 0) "
                      "gradient=linear(0 0:(200 0 0 255) 1:(0 0 200 255)) radius=5",
                      "stroke_rounded_rect rect=(0 0 100 50) transform=(0 0 100 50 0) stroke=(0 0 200 255 w=2) "
                      "radius=5"}});
    auto arrow = shape_of(Known::Arrow);
    arrow.fill_gradient = gradient;
    cases.push_back({"a polygon's gradient is placed in the box",
                     arrow,
                     {0, 0, 10, 4, 0},
                     {"fill_polygon_gradient points=[(0 1) (6 1) (6 0) (10 2) (6 4) (6 3) (0 3)] box=(0 0 10 4) "
                      "transform=(0 0 10 4 0) gradient=linear(0 0:(200 0 0 255) 1:(0 0 200 255))"}});
  }
  for (const auto& c : cases) EXPECT_EQ(paint_element(element_of(c.shape, c.transform)), c.lines) << c.name;
}

TEST(SlideElements, what_cannot_be_painted_is_a_grey_dashed_box_faded_by_the_opacity) {
  auto hexagon = shape_of(Known::Custom);
  hexagon.shape = core::shape_kind_from_name("hexagon");
  hexagon.fill = red;
  const core::Transform box{0, 0, 100, 50, 0};
  const core::ElementKind kinds[] = {hexagon, core::IconElement{"no-such-icon", red, 2}, unknown_kind()};
  for (const auto& kind : kinds) {
    const Lines lines = paint_element(element_of(kind, box, 0.5f));
    ASSERT_EQ(lines.size(), 16u);  // 5 dashes on each long edge, 3 on each short one
    EXPECT_EQ(lines.front(), "stroke_line 0 0 12 0 stroke=(138 139 144 128 w=2)");
    EXPECT_EQ(lines.back(), "stroke_line 0 10 0 0 stroke=(138 139 144 128 w=2)");
  }
}

core::ChartElement sample_chart() {
  core::ChartElement chart;
  chart.categories = {"North", "South"};
  chart.series = {{.label = "Sales", .values = {3, 5}, .color = core::Color{20, 150, 160, 255}}};
  return chart;
}

core::TableElement sample_table() {
  core::TableElement table;
  table.columns = {{}, {}};
  table.rows = {{{.text = "A"}, {.text = "B"}}, {{.text = "1"}, {.text = "2"}}};
  table.font_family = "DejaVu Sans";
  return table;
}

TEST(SlideElements, charts_and_tables_are_painted_whole_in_the_element_box) {
  const core::Transform box{10, 20, 300, 200, 12};
  CallLogPainter chart;
  paint_chart(sample_chart(), box, 0.5f, context(), chart);
  CallLogPainter table;
  paint_table(sample_table(), box, 0.5f, context(), table);
  ASSERT_FALSE(chart.lines.empty());
  ASSERT_FALSE(table.lines.empty());
  EXPECT_EQ(paint_element(element_of(sample_chart(), box, 0.5f)), chart.lines);
  EXPECT_EQ(paint_element(element_of(sample_table(), box, 0.5f)), table.lines);
  // Nothing to paint is no placeholder.
  EXPECT_TRUE(paint_element(element_of(core::ChartElement{}, box)).empty());
  EXPECT_TRUE(paint_element(element_of(core::TableElement{}, box)).empty());
}

TEST(SlideElements, opacity_fades_every_colour_without_a_layer_and_0_still_paints) {
  auto rectangle = shape_of(Known::Rectangle);
  rectangle.fill = red;
  rectangle.stroke = core::Stroke{blue, 2};
  rectangle.shadow = core::Shadow{{0, 0, 0, 255}, 2, 1, 1};
  const core::ElementKind kinds[] = {rectangle, core::IconElement{"circle", red, 2},
                                     core::ImageElement{.asset = "assets/a.png"}};
  for (const auto& kind : kinds) {
    const Lines opaque = paint_element(element_of(kind, {0, 0, 100, 50, 0}));
    const Lines half = paint_element(element_of(kind, {0, 0, 100, 50, 0}, 0.5f));
    const Lines none = paint_element(element_of(kind, {0, 0, 100, 50, 0}, 0.0f));
    EXPECT_EQ(half.size(), opaque.size());
    EXPECT_EQ(none.size(), opaque.size());
    for (const auto& line : half) {
      EXPECT_EQ(line.find("255)"), std::string::npos) << line;
      EXPECT_EQ(line.find("push_"), std::string::npos) << line;
    }
  }
  EXPECT_EQ(paint_element(element_of(rectangle, {0, 0, 100, 50, 0}, 0.5f))[1],
            "fill_rounded_rect rect=(0 0 100 50) transform=(0 0 100 50 0) color=(200 0 0 128) radius=0");
  EXPECT_NE(paint_element(element_of(core::ImageElement{.asset = "a"}, {0, 0, 1, 1, 0}, 0.0f))[0].find("opacity=0 "),
            std::string::npos);
}

TEST(SlideElements, images_keep_their_settings) {
  core::ImageElement image;
  image.asset = "assets/photo.jpg";
  image.crop = core::Rect{0.1, 0.2, 0.5, 0.5};
  image.corner_radius = 6;
  image.mask = core::ImageMask::Circle;
  image.fit = core::ImageFit::Cover;
  image.filter = core::ImageFilter{core::Grayscale{}};
  image.blend = core::BlendMode::Multiply;
  EXPECT_EQ(paint_element(element_of(image, {5, 6, 70, 80, 10}, 0.25f)),
            Lines{"draw_image_with crop=(0.1 0.2 0.5 0.5) key=\"assets/photo.jpg\" rect=(5 6 70 80) "
                  "transform=(5 6 70 80 10) radius=6 opacity=0.25 ellipse=true fit=cover filter=grayscale "
                  "blend=multiply"});
}

TEST(SlideElements, icons_are_stroked_in_the_centred_square) {
  const struct {
    core::Transform transform;
    core::Rect square;
  } cases[] = {
      {{0, 0, 200, 100, 0}, {50, 0, 100, 100}},
      {{30, 40, 40, 20, 0}, {40, 40, 20, 20}},
      {{30, 40, 20, 60, 45}, {30, 60, 20, 20}},
  };
  for (const auto& c : cases) {
    RecordingPainter recording;
    paint_slide_elements(slide_of({element_of(core::IconElement{"circle", red, 1.5}, c.transform)}), std::nullopt,
                         context(), recording);
    ASSERT_EQ(recording.commands.size(), 2u);
    const auto* stroke = std::get_if<paint::StrokePath>(&recording.commands[1]);
    ASSERT_TRUE(stroke);
    EXPECT_EQ(stroke->box, c.square);
    EXPECT_EQ(stroke->transform, c.transform);
    EXPECT_EQ(stroke->stroke, (core::Stroke{red, 1.5}));
    EXPECT_FALSE(stroke->dash);
  }
  EXPECT_TRUE(paint_element(element_of(core::IconElement{"circle", red, 1.5}, {0, 0, 0, 50, 0})).empty());
}

core::TextElement sample_text(float size = 20) {
  core::TextElement text;
  text.font_family = "DejaVu Sans";
  text.font_size = size;
  text.color = red;
  text.content = "Hello";
  return text;
}

// The transforms of the text's glyph runs.
std::vector<core::Transform> glyph_transforms(const core::TextElement& text, const core::Transform& box) {
  RecordingPainter recording;
  record_slide_content(slide_of({element_of(text, box)}), std::nullopt, context(), recording);
  std::vector<core::Transform> out;
  for (const auto& command : recording.commands) {
    if (const auto* run = std::get_if<paint::DrawGlyphRun>(&command)) out.push_back(run->transform);
  }
  return out;
}

TEST(SlideElements, text_is_moved_down_by_its_vertical_alignment) {
  const float height = layout_text_element(sample_text(), 200, context()).height;
  const double tall = double(height) + 60;
  const struct {
    const char* name;
    core::VAlign valign;
    core::Transform box;
    double moved;
  } cases[] = {
      {"top", core::VAlign::Top, {10, 20, 200, tall, 0}, 0},
      {"centre", core::VAlign::Center, {10, 20, 200, tall, 0}, 30},
      {"bottom", core::VAlign::Bottom, {10, 20, 200, tall, 0}, 60},
      {"a taller text stays at the top", core::VAlign::Center, {10, 20, 200, double(height) - 20, 0}, 0},
      {"a turned text turns about the moved centre", core::VAlign::Bottom, {10, 20, 200, tall, 30}, 60},
  };
  for (const auto& c : cases) {
    core::TextElement text = sample_text();
    text.valign = c.valign;
    const auto transforms = glyph_transforms(text, c.box);
    ASSERT_FALSE(transforms.empty()) << c.name;
    for (const auto& t : transforms) {
      EXPECT_EQ(t.x, c.box.x) << c.name;
      EXPECT_NEAR(t.y, c.box.y + c.moved, 1e-3) << c.name;
      EXPECT_EQ(t.w, c.box.w) << c.name;
      EXPECT_EQ(t.h, c.box.h) << c.name;
      EXPECT_EQ(t.rotation, c.box.rotation) << c.name;
    }
  }
  // Opacity 0 still draws every run, invisibly.
  CallLogPainter faded;
  paint_slide_elements(slide_of({element_of(sample_text(), {0, 0, 200, 50, 0}, 0.0f)}), std::nullopt, context(), faded);
  ASSERT_EQ(faded.lines.size(), 2u);
  EXPECT_NE(faded.lines[1].find("color=(200 0 0 0)"), std::string::npos) << faded.lines[1];
}

TEST(SlideElements, a_recording_replays_the_same_calls) {
  auto star = shape_of(Known::Star);
  star.fill = red;
  star.shadow = core::Shadow{{0, 0, 0, 90}, 3, 2, 2};
  core::Element clipped = element_of(core::DecorElement{core::DecorMotif::Orbit, blue, 1, 3}, {0, 0, 90, 60, 0});
  clipped.clip = core::PathData{{core::MoveTo{0, 0}, core::LineTo{1, 1}, core::LineTo{0, 1}, core::Close{}}};
  core::Slide slide = slide_of({element_of(star, {10, 10, 80, 80, 20}), clipped,
                                element_of(core::IconElement{"circle", red, 2}, {0, 0, 30, 30, 0}),
                                element_of(core::ImageElement{.asset = "assets/a.png"}, {5, 5, 10, 10, 0}),
                                element_of(unknown_kind(), {0, 0, 40, 20, 0}, 0.5f)});
  CallLogPainter direct;
  paint_slide_elements(slide, std::nullopt, context(), direct);
  RecordingPainter recording;
  paint_slide_elements(slide, std::nullopt, context(), recording);
  CallLogPainter replayed;
  replay_paint_commands_dyn(recording, replayed);
  EXPECT_EQ(replayed.lines, direct.lines);
}

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DeckFontFamilyNames, each_family_once_from_the_deck_font_folder_only) {
  const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
  const core::AssetMap assets = {
      {"assets/fonts/DejaVuSans.ttf", file_bytes(dejavu + "DejaVuSans.ttf")},
      {"assets/fonts/bold/DejaVuSans-Bold.TTF", file_bytes(dejavu + "DejaVuSans-Bold.ttf")},
      {"assets/fonts/DejaVuSerif.otf", file_bytes(dejavu + "DejaVuSerif.ttf")},
      {"assets/images/DejaVuSansMono.ttf", file_bytes(dejavu + "DejaVuSansMono.ttf")},
      {"assets/fonts/DejaVuSerif-Bold.woff", file_bytes(dejavu + "DejaVuSerif-Bold.ttf")},
      {"assets/fonts/broken.ttf", "not a font"},
  };
  EXPECT_EQ(deck_font_family_names(assets), (std::vector<std::string>{"DejaVu Sans", "DejaVu Serif"}));
  EXPECT_TRUE(deck_font_family_names({}).empty());
}

TEST(LinkAreas, element_boxes_then_one_area_per_line_piece_of_each_linked_run) {
  core::ShapeElement linked_shape = shape_of(Known::Rectangle);
  linked_shape.link = "https://example.com/a";
  core::ShapeElement refused = linked_shape;
  refused.link = "javascript:alert(1)";
  core::ImageElement linked_image{.asset = "assets/a.png"};
  linked_image.link = "https://example.com/b";

  core::TextElement text = sample_text();
  text.content.clear();
  text.link = "https://example.com/whole";
  text.runs = {{.text = "Read "},
               {.text = "this page", .link = "https://example.com/run"},
               {.text = " now", .link = "not a link"}};
  const core::Transform text_box{20, 30, 400, 100, 0};
  core::TextElement wrapped = text;
  wrapped.link.reset();
  const core::Transform narrow{0, 200, 60, 300, 90};

  const core::Slide slide =
      slide_of({element_of(linked_shape, {10, 20, 100, 50, 30}), element_of(refused, {0, 0, 5, 5, 0}),
                element_of(linked_image, {1, 2, 3, 4, 0}), element_of(text, text_box), element_of(wrapped, narrow)});
  const auto links = collect_link_areas(slide, context());
  ASSERT_GE(links.size(), 6u);
  EXPECT_EQ(links[0],
            (LinkArea{"https://example.com/a", 10, 20, 110, 70, rect_rotation_transform({10, 20, 100, 50, 30})}));
  EXPECT_EQ(links[1], (LinkArea{"https://example.com/b", 1, 2, 4, 6, Affine::identity()}));
  EXPECT_EQ(links[2], (LinkArea{"https://example.com/whole", 20, 30, 420, 130, Affine::identity()}));

  // The run on one line: right of "Read ", as wide as its glyphs, one line high.
  const LinkArea& run = links[3];
  EXPECT_EQ(run.address, "https://example.com/run");
  const auto laid = layout_text_element(text, text_box.w, context());
  const auto& line = laid.paragraphs[0].layout.lines()[0];
  const auto read = laid.paragraphs[0].layout.cluster_at_byte(5);
  ASSERT_TRUE(read);
  EXPECT_NEAR(run.x0, 20 + read->x, 1e-3);
  EXPECT_GT(run.x1, run.x0 + 50);
  EXPECT_NEAR(run.y0, 30, 1e-3);
  EXPECT_NEAR(run.y1 - run.y0, line.height, 1e-3);

  // The narrow, turned copy breaks the run over lines: one area each, stacked,
  // all turned about the text's box.
  const std::vector<LinkArea> pieces(links.begin() + 4, links.end());
  ASSERT_GE(pieces.size(), 2u);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(pieces[i].address, "https://example.com/run");
    EXPECT_EQ(pieces[i].transform, rect_rotation_transform(narrow));
    if (i > 0) {
      EXPECT_NEAR(pieces[i].y0, pieces[i - 1].y1, 1e-3);
    }
  }
}

TEST(LinkAreas, paint_slide_pdf_paints_and_returns_the_links) {
  core::ShapeElement linked = shape_of(Known::Ellipse);
  linked.fill = red;
  linked.link = "https://example.com";
  CallLogPainter painter;
  const auto links = paint_slide_pdf(slide_of({element_of(linked, {0, 0, 10, 10, 0})}), painter);
  EXPECT_EQ(painter.lines,
            (Lines{background, "fill_ellipse rect=(0 0 10 10) transform=(0 0 10 10 0) color=(200 0 0 255)"}));
  EXPECT_EQ(links, (std::vector<LinkArea>{{"https://example.com", 0, 0, 10, 10, Affine::identity()}}));
}

TEST(SceneTextContext, one_per_thread_borrowed_once_at_a_time) {
  TextContext* first = nullptr;
  {
    const SceneTextBorrow borrow;
    first = &borrow.context();
  }
  {
    const SceneTextBorrow again;
    EXPECT_EQ(&again.context(), first);
  }
  TextContext* other = nullptr;
  std::thread([&] {
    const SceneTextBorrow borrow;
    other = &borrow.context();
  }).join();
  EXPECT_NE(other, first);
}

TEST(SceneTextContextDeathTest, a_second_borrow_on_one_thread_stops_the_program) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        const SceneTextBorrow outer;
        load_scene_text_fonts({});
      },
      "scene text context is borrowed again while it is borrowed");
}

// Made before the scene text context on its thread, so destroyed after it.
struct LateGuest {
  bool armed = false;
  ~LateGuest() {
    if (armed) load_scene_text_fonts({});
  }
};

TEST(SceneTextContextDeathTest, a_use_while_the_thread_ends_stops_the_program) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        std::thread([] {
          thread_local LateGuest guest;
          guest.armed = true;
          load_scene_text_fonts({});
        }).join();
      },
      "scene text context is used while its thread ends");
}

}  // namespace
}  // namespace lumivale::render
