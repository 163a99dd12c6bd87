// The shape sheet and slide text against committed PNGs. They prove stability, not fidelity:
// after a deliberate change, scripts/regenerate-render-goldens.sh writes them
// again (LUMIVALE_REGENERATE_GOLDENS=1) and the new images are reviewed by eye.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "lumivale/core/model/text_style.hpp"
#include "lumivale/render/cairo/gpu_renderer.hpp"
#include "lumivale/render/paint/scene_painter.hpp"
#include "lumivale/render/slide/chart.hpp"
#include "lumivale/render/slide/scene.hpp"
#include "lumivale/render/slide/table.hpp"
#include "lumivale/render/text/text_paint.hpp"
#include "render_test_support.hpp"
#include "slide_test_support.hpp"

namespace lumivale::render {
namespace {

using namespace testing;
using core::Point;

constexpr core::Color ink{30, 40, 60, 255};
constexpr core::Color coral{240, 100, 80, 255};
constexpr core::Color teal{20, 150, 160, 255};
constexpr core::Color gold{250, 190, 40, 255};

core::Transform box(double x, double y, double w, double h, double rotation = 0) { return {x, y, w, h, rotation}; }

std::vector<Point> star(double cx, double cy, double outer, double inner) {
  std::vector<Point> points;
  for (int i = 0; i < 10; ++i) {
    const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
    const double r = i % 2 == 0 ? outer : inner;
    points.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
  }
  return points;
}

core::Gradient linear(double angle) {
  return {core::LinearGradient{angle}, {{0.0f, coral}, {0.5f, gold}, {1.0f, {20, 150, 160, 0}}}};
}

std::vector<std::uint8_t> checker() {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const bool dark = (x + y) % 2 == 0;
      pixels.insert(pixels.end(), {std::uint8_t(dark ? 60 : 230), std::uint8_t(dark ? 60 : 200), 230, 255});
    }
  }
  return pixels;
}

// Fifteen cells of 80 x 100 in a 400 x 300 sheet.
void paint_shape_sheet(ScenePainter& p, const ImageStore&) {
  // Row 1: clamped radius, rotated rect, star, dashed path, a linear gradient at 0 degrees.
  p.fill_rounded_rect({10, 20, 60, 40}, box(10, 20, 60, 40), coral, 100);
  p.fill_rounded_rect({95, 30, 50, 30}, box(95, 30, 50, 30, 30), teal, 4);
  p.stroke_rounded_rect({95, 30, 50, 30}, box(95, 30, 50, 30, 30), {ink, 1.5}, 4);
  const auto points = star(200, 50, 35, 14);
  p.fill_polygon(points, {}, gold);
  p.stroke_polygon(points, {}, {ink, 1});
  const core::PathData wave{{core::MoveTo{0, 1}, core::CubicTo{0.3, -0.5, 0.7, 1.5, 1, 0}}};
  p.stroke_path(wave, {250, 20, 60, 60}, {}, {ink, 3}, std::pair{8.0, 5.0});
  p.stroke_path(wave, {250, 35, 60, 60}, {}, {coral, 4}, std::pair{0.0, 7.0});
  p.fill_rounded_rect_gradient({330, 10, 60, 80}, {}, linear(0), 8);

  // Row 2: gradients at 45 and 90 degrees, radial, pie and ring, shadow.
  p.fill_rounded_rect_gradient({10, 110, 60, 80}, {}, linear(45), 8);
  p.fill_rounded_rect_gradient({90, 110, 60, 80}, {}, linear(90), 8);
  p.fill_ellipse_gradient({170, 110, 60, 80}, {},
                          {core::RadialGradient{0.4, 0.4, 1.0}, {{0.0f, gold}, {0.6f, coral}, {1.0f, {0, 0, 0, 0}}}});
  p.fill_circle_segment({270, 130, 22, 0, -0.5, 4.5, {}, teal});
  p.fill_circle_segment({270, 170, 18, 0.55, 1.0, 5.0, {}, coral});
  p.fill_blurred_rounded_rect({340, 125, 40, 50}, 8, {0, 0, 0, 140}, 6);
  p.fill_rounded_rect({334, 119, 40, 50}, {}, {255, 255, 255, 255}, 8);

  // Row 3: clip path, faded group, multiply and screen images, glyph runs.
  const core::PathData triangle{{core::MoveTo{0.5, 0}, core::LineTo{1, 1}, core::LineTo{0, 1}, core::Close{}}};
  p.push_clip_path(triangle, {10, 210, 60, 80}, {});
  for (int i = 0; i < 8; ++i) p.fill_rounded_rect({10, 210 + i * 10.0, 60, 5}, {}, i % 2 ? teal : coral, 0);
  p.pop_clip();
  p.begin_group({90, 210, 60, 80});
  p.fill_ellipse({90, 210, 60, 80}, {}, teal);
  p.fill_rounded_rect({100, 240, 40, 20}, {}, gold, 0);
  const FadeRect fades[] = {
      {{90, 210, 60, 40}, {core::LinearGradient{90}, {{0.0f, {0, 0, 0, 0}}, {1.0f, {0, 0, 0, 255}}}}},
      {{90, 250, 60, 40}, {core::LinearGradient{90}, {{0.0f, {0, 0, 0, 255}}, {1.0f, {0, 0, 0, 0}}}}},
  };
  p.end_group_with_fade({90, 210, 60, 80}, fades);
  for (auto [x, blend, under] :
       {std::tuple{170.0, core::BlendMode::Multiply, gold}, std::tuple{250.0, core::BlendMode::Screen, ink}}) {
    p.fill_rounded_rect({x, 220, 60, 60}, {}, under, 0);
    ImageDraw image = default_image_draw({x + 10, 230, 40, 40}, box(x + 10, 230, 40, 40, 15), "checker.png", 1.0f);
    image.blend = blend;
    image.corner_radius = 6;
    p.draw_image_with(image);
  }

  static const TestFont sans(dejavu);
  static const TestFont layers(colr);
  static const TestFont faces(emoji);
  const std::vector<Glyph> ag = {{sans.glyph(U'A'), 0, 30}, {sans.glyph(U'g'), 22, 30}};
  GlyphRunDraw run;
  run.font = sans.font();
  run.glyphs = ag;
  run.transform = box(330, 205, 60, 40);
  run.font_size = 30;
  run.color = ink;
  p.draw_glyph_run(run);
  run.skew = -std::tan(14.0 * std::numbers::pi / 180.0);
  run.transform = box(330, 240, 60, 40, -10);
  run.color = coral;
  p.draw_glyph_run(run);
  const Glyph a{layers.glyph(U'A'), 0, 24};
  GlyphRunDraw colour;
  colour.font = layers.font();
  colour.glyphs = {&a, 1};
  colour.transform = box(330, 268, 30, 30);
  colour.font_size = 24;
  colour.color = teal;
  p.draw_glyph_run(colour);
  const Glyph smile{faces.glyph(U'\U0001F600'), 0, 20};
  colour.font = faces.font();
  colour.glyphs = {&smile, 1};
  colour.transform = box(362, 272, 30, 30);
  colour.font_size = 22;
  p.draw_glyph_run(colour);
}

struct Difference {
  double off_fraction = 0.0;  // pixels with a channel more than 3/255 away
  double mean = 0.0;          // of every channel, in 1/255
};

Difference compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  Difference d;
  std::size_t off = 0;
  double sum = 0.0;
  for (std::size_t i = 0; i < a.size(); i += 4) {
    int worst = 0;
    for (std::size_t c = 0; c < 4; ++c) {
      const int diff = std::abs(int(a[i + c]) - int(b[i + c]));
      worst = std::max(worst, diff);
      sum += diff;
    }
    if (worst > 3) ++off;
  }
  d.off_fraction = double(off) / double(a.size() / 4);
  d.mean = sum / double(a.size());
  return d;
}

// Compares the sheet with its golden, or writes the golden when regenerating.
void check_golden(const Texture& sheet, const std::string& name) {
  const std::string path = std::string(LUMIVALE_FIXTURES) + "/goldens/" + name + ".png";
  if (std::getenv("LUMIVALE_REGENERATE_GOLDENS") != nullptr) {
    ASSERT_TRUE(write_png(sheet, path)) << path;
    return;
  }
  const std::optional<Texture> golden = read_png(path);
  ASSERT_TRUE(golden) << path;
  ASSERT_EQ(golden->width(), sheet.width());
  ASSERT_EQ(golden->height(), sheet.height());
  const Difference d = compare(sheet.read_rgba(), golden->read_rgba());
  EXPECT_LE(d.off_fraction, 0.001) << path;
  EXPECT_LE(d.mean, 0.5) << path;
}

TEST(RenderGolden, shape_sheet_at_scales_1_and_2) {
  for (int scale : {1, 2}) {
    ImageStore store;
    image_store_insert_rgba(store, "checker.png", 4, 4, checker());
    VectorScene scene;
    ScenePainter painter = new_painter_with_scale(scene, store, scale);
    painter.push_transform(0, 0, scale);
    paint_shape_sheet(painter, store);
    const auto width = static_cast<std::uint32_t>(400 * scale);
    const auto height = static_cast<std::uint32_t>(300 * scale);
    check_golden(render_scene(scene, width, height, white), "shape_sheet_" + std::to_string(scale) + "x");
  }
}

// Text elements turned by 10 degrees: DejaVu Sans with a synthesised italic
// run and an underlined run, Inter with a bold run.
TEST(RenderGolden, text_elements) {
  TextContext context = new_text_context();
  core::TextElement sans;
  sans.font_family = "DejaVu Sans";
  sans.font_size = 24;
  sans.color = ink;
  sans.runs = {{.text = "Slides "},
               {.text = "lean", .italic = true, .color = coral},
               {.text = " and "},
               {.text = "underline", .underline = true}};
  core::TextElement inter = sans;
  inter.font_family = "Inter";
  inter.runs = {{.text = "Inter "},
                {.text = "Bold", .weight = core::FontWeight::Bold, .color = teal},
                {.text = " wraps in its box"}};

  ImageStore store;
  VectorScene scene;
  ScenePainter painter = new_painter_with_scale(scene, store, 1);
  const std::pair<const core::TextElement*, core::Transform> elements[] = {{&sans, box(20, 40, 360, 60, 10)},
                                                                           {&inter, box(40, 120, 200, 80, 10)}};
  for (const auto& [element, transform] : elements) {
    const auto laid = layout_text_element(*element, transform.w, context);
    paint_text_element(laid.paragraphs, core::text_plain_text(*element), transform, 1.0f, painter);
  }
  check_golden(render_scene(scene, 400, 220, white), "text_elements");
}

// ---- One slide per element family, painted whole and shown at half size ----

core::ShapeElement slide_shape(core::ShapeKind::Known kind, std::optional<core::Color> fill,
                               std::optional<core::Stroke> stroke = std::nullopt) {
  core::ShapeElement shape;
  shape.shape = core::ShapeKind::of(kind);
  shape.fill = fill;
  shape.stroke = stroke;
  return shape;
}

std::vector<core::Element> shape_family() {
  using Known = core::ShapeKind::Known;
  auto rectangle = slide_shape(Known::Rectangle, coral, core::Stroke{ink, 3});
  rectangle.corner_radius = 16;
  rectangle.shadow = core::Shadow{{0, 0, 0, 110}, 8, 6, 8};
  auto ellipse = slide_shape(Known::Ellipse, std::nullopt);
  ellipse.fill_gradient = linear(45);
  auto triangle = slide_shape(Known::Triangle, gold, core::Stroke{ink, 2});
  auto arrow = slide_shape(Known::Arrow, teal);
  auto star = slide_shape(Known::Star, gold, core::Stroke{coral, 2});
  auto line = slide_shape(Known::Line, std::nullopt, core::Stroke{ink, 4});
  line.marker_start = core::Marker{core::MarkerKind::of(core::MarkerKind::Known::Dot), 1.0};
  line.marker_end = core::Marker{core::MarkerKind::of(core::MarkerKind::Known::Arrow), 1.0};
  auto dashed = slide_shape(Known::Line, std::nullopt, core::Stroke{teal, 3});
  dashed.stroke_dash = std::pair{10.0, 6.0};
  auto path = slide_shape(Known::Path, teal, core::Stroke{ink, 2});
  path.path = core::PathData{{core::MoveTo{0, 1}, core::CubicTo{0.2, -0.4, 0.8, -0.4, 1, 1}, core::Close{}}};
  auto hexagon = slide_shape(Known::Custom, coral);
  hexagon.shape = core::shape_kind_from_name("hexagon");
  core::Element clipped = element_of(slide_shape(Known::Rectangle, teal), {300, 200, 80, 80, 0});
  clipped.clip = core::PathData{{core::MoveTo{0.5, 0}, core::LineTo{1, 1}, core::LineTo{0, 1}, core::Close{}}};
  return {element_of(rectangle, {20, 20, 120, 80, 0}),  element_of(ellipse, {160, 20, 100, 80, 0}),
          element_of(triangle, {280, 20, 100, 80, 15}), element_of(arrow, {20, 120, 120, 60, 0}),
          element_of(star, {160, 110, 90, 90, 0}),      element_of(line, {270, 130, 110, 20, -20}),
          element_of(dashed, {20, 210, 120, 10, 0}),    element_of(path, {20, 230, 120, 50, 0}, 0.7f),
          element_of(hexagon, {160, 220, 100, 60, 0}),  clipped};
}

std::vector<core::Element> image_family() {
  core::ImageElement plain{.asset = "assets/checker.png"};
  core::ImageElement round = plain;
  round.mask = core::ImageMask::Circle;
  round.fit = core::ImageFit::Cover;
  core::ImageElement cropped = plain;
  cropped.crop = core::Rect{0.25, 0.25, 0.5, 0.5};
  cropped.corner_radius = 12;
  cropped.filter = core::ImageFilter{core::Grayscale{}};
  return {element_of(plain, {20, 20, 160, 120, 0}), element_of(round, {220, 20, 160, 120, 0}),
          element_of(cropped, {40, 160, 120, 120, 20}, 0.6f),
          element_of(core::ImageElement{.asset = "assets/missing.png"}, {220, 160, 160, 120, 0})};
}

std::vector<core::Element> icon_family() {
  std::vector<core::Element> out;
  const char* names[] = {"circle", "alert-circle", "star", "heart", "no-such-icon"};
  for (int i = 0; i < 5; ++i) {
    out.push_back(element_of(core::IconElement{names[i], i % 2 ? coral : ink, 2.5},
                             {20.0 + 75.0 * i, 40, 60, 60, i == 2 ? 20.0 : 0.0}));
  }
  out.push_back(element_of(core::IconElement{"heart", teal, 1.5}, {40, 150, 320, 120, 0}, 0.5f));
  return out;
}

std::vector<core::Element> decor_family() {
  std::vector<core::Element> out;
  const core::DecorMotif motifs[] = {core::DecorMotif::Topo,  core::DecorMotif::Arcs, core::DecorMotif::Rule,
                                     core::DecorMotif::Dots,  core::DecorMotif::Grid, core::DecorMotif::Plus,
                                     core::DecorMotif::Hatch, core::DecorMotif::Orbit};
  for (int i = 0; i < 8; ++i) {
    core::Element element = element_of(core::DecorElement{motifs[i], i % 2 ? teal : ink, 1.5, 5},
                                       {10.0 + 97.5 * (i % 4), 20.0 + 140.0 * (i / 4), 87, 120, i == 6 ? 10.0 : 0.0});
    // The arcs leave their box unless clipped.
    if (motifs[i] == core::DecorMotif::Arcs)
      element.clip = core::PathData{
          {core::MoveTo{0, 0}, core::LineTo{1, 0}, core::LineTo{1, 1}, core::LineTo{0, 1}, core::Close{}}};
    out.push_back(std::move(element));
  }
  return out;
}

std::vector<core::Element> text_family() {
  core::TextElement title;
  title.font_family = "DejaVu Sans";
  title.font_size = 30;
  title.weight = core::FontWeight::Bold;
  title.color = ink;
  title.content = "Quarterly review";
  core::TextElement body = title;
  body.font_size = 18;
  body.weight = core::FontWeight::Regular;
  body.valign = core::VAlign::Center;
  body.content.clear();
  body.runs = {{.text = "Revenue "},
               {.text = "grew", .italic = true, .color = coral},
               {.text = " in every region, see the "},
               {.text = "report", .link = "https://example.com"}};
  core::TextElement footer = body;
  footer.runs.clear();
  footer.content = "Turned and bottom aligned";
  footer.font_family = "Inter";
  footer.valign = core::VAlign::Bottom;
  footer.align = core::TextAlign::Right;
  return {element_of(title, {20, 20, 360, 50, 0}), element_of(body, {20, 80, 250, 120, 0}),
          element_of(footer, {150, 200, 230, 80, -8}, 0.8f)};
}

std::vector<core::Element> chart_family() {
  core::ChartElement bars;
  bars.categories = {"Q1", "Q2", "Q3", "Q4"};
  bars.series = {{.label = "North", .values = {3, 5, 4, 7}, .color = teal},
                 {.label = "South", .values = {2, 4, 6, 5}, .color = coral}};
  bars.font_family = "DejaVu Sans";
  bars.label_size = 12;
  core::ChartElement lines = bars;
  lines.kind = core::ChartKind::Lines;
  core::ChartElement pie = bars;
  pie.kind = core::ChartKind::Pie;
  pie.inner_ratio = 0.5;
  pie.series.resize(1);
  pie.series[0].value_colors = {teal, coral, gold, ink};
  return {element_of(bars, {10, 10, 220, 140, 0}), element_of(lines, {170, 150, 220, 140, 0}),
          element_of(pie, {240, 10, 150, 130, 0})};
}

std::vector<core::Element> table_family() {
  core::TableElement table;
  table.columns = {{2.0, core::TextAlign::Left}, {1.0, core::TextAlign::Right}, {1.0, core::TextAlign::Center}};
  table.rows = {{{.text = "Region"}, {.text = "Sales"}, {.text = "Trend"}},
                {{.text = "North"}, {.text = "1,204"}, {.text = "up"}},
                {{.text = "South and the islands, a longer name"}, {.text = "987"}, {.text = "flat"}},
                {{.text = "Total", .col_span = 2}, {.text = "", .covered = true}, {.text = "-"}}};
  table.font_family = "DejaVu Sans";
  table.header_rows = 1;
  table.font_size = 12;
  table.border = core::Stroke{ink, 1};
  core::Element turned = element_of(table, {60, 170, 280, 110, 6}, 0.8f);
  return {element_of(table, {20, 20, 360, 130, 0}), turned};
}

TEST(RenderGolden, one_slide_per_element_family_at_half_size) {
  const std::pair<const char*, std::vector<core::Element> (*)()> families[] = {
      {"shapes", shape_family}, {"images", image_family}, {"icons", icon_family},   {"decor", decor_family},
      {"text", text_family},    {"charts", chart_family}, {"tables", table_family},
  };
  load_scene_text_fonts({});
  for (const auto& [name, elements] : families) {
    core::Slide slide;
    slide.size = {400, 300};
    slide.background = core::Background(core::Color{246, 243, 236, 255});
    slide.elements = elements();
    ImageStore store;
    image_store_insert_rgba(store, "assets/checker.png", 4, 4, checker());
    VectorScene full;
    paint_slide(full, store, 0.5, slide);
    VectorScene half;
    half.append(full, Affine::scale(0.5));
    check_golden(render_scene(half, 200, 150), std::string("slide_") + name);
  }
}

core::ChartElement golden_chart(core::ChartKind kind) {
  core::ChartElement chart;
  chart.kind = kind;
  chart.label_size = 14;
  chart.categories = {"Q1", "Q2", "Q3", "Q4"};
  chart.series = {{.label = "North", .values = {12, 37, 5, 22}}, {.label = "South", .values = {8, 14, 19, 30}}};
  chart.axis_y.title = "Revenue";
  chart.value_labels.visible = true;
  return chart;
}

// Bars, lines, scatter and doughnut charts and a table with merged and header
// cells, in 400 x 400 boxes of a 1200 x 800 sheet drawn at half size.
TEST(RenderGolden, charts_and_table_at_half_scale) {
  TextContext context = new_text_context();
  auto bars = golden_chart(core::ChartKind::Bars);
  bars.corner_radius = 4;
  bars.legend.position = core::LegendPosition::Bottom;
  bars.series[1].value_colors = {std::nullopt, coral};

  auto lines = golden_chart(core::ChartKind::Lines);
  lines.stacking = core::Stacking::Stacked;
  lines.area = true;
  lines.series[0].points_visible = true;
  lines.series[1].dash = core::Dash::Dashed;
  lines.axis_x.title = "Quarter";
  lines.decimal_separator = ",";
  lines.value_labels.decimals = 1;

  auto scatter = golden_chart(core::ChartKind::Scatter);
  scatter.series[0].points = {{1, 2}, {2.5, 3.5}, {4, 3}, {6, 7.5}};
  scatter.series[1].points = {{0.5, 6}, {3, 1}, {5, 4.5}};
  scatter.series[1].point_size = 14;
  scatter.series[1].opacity = 0.6f;
  scatter.axis_x.grid = true;

  auto doughnut = golden_chart(core::ChartKind::Pie);
  doughnut.inner_ratio = 0.55;
  doughnut.series.push_back({.label = "West", .values = {20}, .color = teal});

  auto horizontal = golden_chart(core::ChartKind::Bars);
  horizontal.orientation = core::Orientation::Horizontal;
  horizontal.stacking = core::Stacking::Stacked;
  horizontal.series[1].values = {8, -14, 19, 30};
  horizontal.legend.visible = false;

  auto table = *core::new_table(
      {{.weight = 2}, {.weight = 1}, {.weight = 1, .align = core::TextAlign::Right}},
      {{"Region", "Q1", "Q2"}, {"North and north-east", "12", "37"}, {"South", "8", "14"}, {"Total", "20", "51"}});
  table.header_cols = 1;
  table.row_weights = {1, 2, 1, 1};
  table.border = core::Stroke{ink, 1.5};
  table.header_fill = core::Color{230, 236, 245, 255};
  table.body_fill = core::Color{255, 255, 255, 255};
  table.header_text_color = ink;
  table.text_color = core::Color{60, 60, 60, 255};
  table.rows[2][1].text = "Merged over two rows";
  table.rows[2][1].row_span = 2;
  table.rows[2][1].col_span = 2;
  table.rows[2][1].fill = gold;
  table.rows[2][1].align = core::TextAlign::Center;
  table.rows[1][2].emphasis = true;
  ASSERT_TRUE(core::normalize_table(table));

  ImageStore store;
  VectorScene scene;
  ScenePainter painter = new_painter_with_scale(scene, store, 0.5);
  painter.push_transform(0, 0, 0.5);
  paint_chart(bars, box(0, 0, 400, 400), 1.0f, context, painter);
  paint_chart(lines, box(400, 0, 400, 400), 1.0f, context, painter);
  paint_chart(scatter, box(800, 0, 400, 400), 1.0f, context, painter);
  paint_chart(doughnut, box(0, 400, 400, 400), 1.0f, context, painter);
  paint_chart(horizontal, box(400, 400, 400, 400, 8), 0.8f, context, painter);
  paint_table(table, box(820, 440, 360, 320), 1.0f, context, painter);
  check_golden(render_scene(scene, 600, 400, white), "charts_and_table_half");
}

}  // namespace
}  // namespace lumivale::render
