#include "lumivale/render/slide/chart.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "call_log_painter.hpp"
#include "lumivale/render/text/text_paint.hpp"

namespace lumivale::render {
namespace {

using core::Point;
using core::Rect;
using testing::CallLogPainter;
using testing::calls_of;
using ::testing::ElementsAre;
using testing::glyph_run_texts;
using ::testing::IsEmpty;

TextContext& context() {
  static TextContext shared = new_text_context();
  return shared;
}

// A 324 x 224 box: the plot starts as (12, 12, 300, 200).
constexpr core::Transform box{0, 0, 324, 224, 0};
constexpr core::Color blue{0x0F, 0x62, 0xFE, 255};
constexpr core::Color green{0x11, 0x92, 0x8A, 255};
constexpr core::Color label_grey{0x52, 0x52, 0x52, 255};
constexpr core::Color grid_grey{0xE2, 0xE1, 0xDD, 255};
constexpr core::Color axis_grey{0xB9, 0xB8, 0xB4, 255};

// No axes, no legend: only the data draws.
core::ChartElement bare(core::ChartKind kind, std::vector<std::vector<double>> values) {
  core::ChartElement chart;
  chart.kind = kind;
  chart.label_size = 10;
  chart.bar_width_ratio = 0.5;
  chart.axis_x.visible = false;
  chart.axis_y.visible = false;
  chart.axis_y.grid = false;
  chart.legend.visible = false;
  for (auto& v : values) chart.series.push_back({.label = "s" + std::to_string(chart.series.size()), .values = v});
  return chart;
}

std::vector<std::string> paint(const core::ChartElement& chart, const core::Transform& transform = box,
                               float opacity = 1.0f) {
  CallLogPainter painter;
  paint_chart(chart, transform, opacity, context(), painter);
  return painter.lines;
}

std::vector<Rect> rects(const std::vector<std::string>& lines) {
  std::vector<Rect> out;
  for (const auto& line : calls_of(lines, "fill_rounded_rect")) {
    Rect r;
    std::sscanf(line.c_str(), "fill_rounded_rect rect=(%lf %lf %lf %lf)", &r.x, &r.y, &r.w, &r.h);
    out.push_back(r);
  }
  return out;
}

std::string rect_line(const Rect& r, core::Color c, double radius = 0, const core::Transform& t = box) {
  CallLogPainter log;
  log.fill_rounded_rect(r, t, c, radius);
  return log.lines[0];
}

std::string line_call(std::vector<Point> points, core::Color c, double width = 1.0, const core::Transform& t = box) {
  CallLogPainter log;
  log.stroke_polyline(points, t, {c, width});
  return log.lines[0];
}

// The runs of a chart label whose top-left corner is at (x, y); `centre`
// shifts it left by half its width, `right` by its whole width.
enum class Anchor { Left, Centre, Right };
std::vector<std::string> label_lines(const core::ChartElement& chart, std::string_view text, double x, double y,
                                     Anchor anchor = Anchor::Left, const core::Transform& t = box) {
  const auto layout = layout_chart_label(chart_label_style(chart), text, context());
  if (anchor == Anchor::Centre) x -= layout.width() / 2.0;
  if (anchor == Anchor::Right) x -= layout.width();
  CallLogPainter log;
  draw_text_layout(layout, text, t, {x, y}, chart.label_color.value_or(label_grey), log);
  return log.lines;
}

double label_height(const core::ChartElement& chart, std::string_view text) {
  return layout_chart_label(chart_label_style(chart), text, context()).height();
}

TEST(ChartScale, value_ranges_follow_the_data) {
  using K = core::ChartKind;
  struct Case {
    const char* name;
    K kind;
    core::Stacking stacking;
    std::vector<std::vector<double>> values;
    std::optional<double> min;
    AxisScale expected;
  };
  const auto none = core::Stacking::None;
  const auto stacked = core::Stacking::Stacked;
  const Case cases[] = {
      {"bars 12 37 5", K::Bars, none, {{12, 37, 5}}, {}, {0, 40, {0, 10, 20, 30, 40}}},
      {"lines all 5", K::Lines, none, {{5, 5, 5}}, {}, {5, 7.5, {5, 5.5, 6, 6.5, 7, 7.5}}},
      {"lines 3..97", K::Lines, none, {{3, 50, 97}}, {}, {0, 100, {0, 20, 40, 60, 80, 100}}},
      {"bars without values", K::Bars, none, {{}}, {}, {0, 1, {0, 0.2, 0.4, 0.6000000000000001, 0.8, 1}}},
      {"min 3 drops tick 0", K::Bars, none, {{12, 37, 5}}, 3.0, {3, 40, {10, 20, 30, 40}}},
      {"min 20", K::Bars, none, {{12, 37, 5}}, 20.0, {20, 40, {20, 25, 30, 35, 40}}},
      {"min 10 on 0..100", K::Bars, none, {{0, 100}}, 10.0, {10, 100, {20, 40, 60, 80, 100}}},
      {"stacked +3 -2", K::Bars, stacked, {{3}, {-2}}, {}, {-2, 3, {-2, -1, 0, 1, 2, 3}}},
      {"stacked 5 -3", K::Bars, stacked, {{5}, {-3}}, {}, {-4, 6, {-4, -2, 0, 2, 4, 6}}},
      {"stacked lines sum per slot", K::Lines, stacked, {{1, 2}, {3, 4}}, {}, {0, 6, {0, 2, 4, 6}}},
      {"NaN is left out", K::Lines, none, {{NAN, 2, 8}}, {}, {2, 8, {2, 4, 6, 8}}},
  };
  for (const auto& c : cases) {
    auto chart = bare(c.kind, c.values);
    chart.stacking = c.stacking;
    chart.axis_y.min = c.min;
    EXPECT_EQ(chart_value_range(chart), c.expected) << c.name;
    EXPECT_EQ(chart_value_scale(chart), c.expected) << c.name;
  }
}

TEST(ChartScale, scatter_axes_use_the_points) {
  auto chart = bare(core::ChartKind::Scatter, {});
  chart.series.push_back({.points = {{-3, 0.5}, {14, 2}}});
  EXPECT_EQ(scatter_x_scale(chart), (AxisScale{-5, 15, {-5, 0, 5, 10, 15}}));
  EXPECT_EQ(chart_value_range(chart), (AxisScale{0.5, 2, {0.5, 1, 1.5, 2}}));
  chart.series[0].points.clear();
  EXPECT_EQ(scatter_x_scale(chart), (AxisScale{0, 1, {0, 0.2, 0.4, 0.6000000000000001, 0.8, 1}}));
}

TEST(ChartScale, axis_bounds_and_degenerate_ranges) {
  struct Case {
    double low, high;
    std::optional<double> min, max;
    AxisScale expected;
  };
  const Case cases[] = {
      {0, 0, {}, {}, {0, 0.5, {0, 0.1, 0.2, 0.30000000000000004, 0.4, 0.5}}},
      {-4, -4, {}, {}, {-4, -2, {-4, -3.5, -3, -2.5, -2}}},
      {0, 100, {}, 55.0, {0, 55, {0, 20, 40}}},
      {5, 3, 9.0, {}, {9, 14, {9, 10, 11, 12, 13, 14}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(axis_scale(c.low, c.high, {.min = c.min, .max = c.max}), c.expected) << c.low << ".." << c.high;
  }
}

TEST(ChartText, numbers_are_rounded_from_the_exact_binary_value) {
  struct Case {
    double value;
    std::uint8_t decimals;
    std::string_view separator;
    std::string expected;
  };
  const Case cases[] = {
      {40, 0, "", "40"},
      {7.5, 1, ",", "7,5"},
      {-2, 0, "", "-2"},
      {2.675, 2, "", "2.67"},  // 2.67499999999999982236431605997495353221893310546875
      {-0.05, 1, "", "-0.1"},  // -0.05000000000000000277
      {1e21, 0, "", "1000000000000000000000"},
      {-5.6e-17, 1, "", "0.0"},
      {-0.04, 1, ",", "0,0"},
      {-0.0, 0, "", "0"},
      {1234.5, 1, " dot ", "1234 dot 5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_tick_label(c.value, c.decimals, c.separator), c.expected) << c.value;
    EXPECT_EQ(format_chart_number(c.value, c.decimals, c.separator), c.expected) << c.value;
  }
  const std::string long_form = format_tick_label(0.1, 255, "");
  EXPECT_EQ(long_form.size(), 257u);
  EXPECT_TRUE(long_form.starts_with("0.1000000000000000055511151231257827021181583404541015625000")) << long_form;
}

TEST(ChartText, tick_decimals_tell_ticks_apart) {
  const struct {
    std::vector<double> ticks;
    std::uint8_t expected;
  } cases[] = {
      {{0, 10}, 0}, {{5, 5.5}, 1}, {{0, 0.2}, 1}, {{0, 0.25}, 2}, {{0, 0.125}, 3}, {{3}, 0}, {{}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(tick_decimals(c.ticks), c.expected) << c.ticks.size();
}

TEST(ChartText, value_labels_wrap_the_number) {
  const core::ValueLabels labels{.visible = true, .decimals = 1, .prefix = "$", .suffix = " k"};
  EXPECT_EQ(value_label_text(12.25, labels, ","), "$12,2 k");
  EXPECT_EQ(format_value_label(-3, labels, ""), "$-3.0 k");
}

TEST(ChartGeometry, dashes_restart_at_every_vertex) {
  using Segs = std::vector<std::array<Point, 2>>;
  const std::vector<Point> corner{{0, 0}, {30, 0}, {30, 30}};
  const struct {
    std::vector<Point> points;
    double dash, gap;
    Segs expected;
  } cases[] = {
      {corner, 12, 8, {{{{0, 0}, {12, 0}}}, {{{20, 0}, {30, 0}}}, {{{30, 0}, {30, 12}}}, {{{30, 20}, {30, 30}}}}},
      {{{0, 0}, {10, 0}}, 2.5, 6, {{{{0, 0}, {2.5, 0}}}, {{{8.5, 0}, {10, 0}}}}},
      {{{5, 5}, {5, 5}, {5, 17}}, 12, 8, {{{{5, 5}, {5, 17}}}}},
      {{{1, 1}}, 12, 8, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(dash_segments(c.points, c.dash, c.gap), c.expected);
  // A huge box does not turn one edge into millions of dashes.
  const std::vector<Point> far{{0, 0}, {1e12, 0}, {1e12, 1}};
  EXPECT_EQ(dash_segments(far, 12, 8).size(), 10'001u);
}

TEST(ChartGeometry, line_points_sit_in_slot_centres_and_stack) {
  const Rect plot{0, 0, 100, 100};
  const AxisScale scale{0, 10, {}};
  std::vector<double> totals(2, 0.0);
  const std::vector<double> first{1, 2}, second{3, 4};
  EXPECT_THAT(line_points(first, 2, totals, plot, scale), ElementsAre(Point{25, 90}, Point{75, 80}));
  EXPECT_THAT(series_points(second, 2, totals, plot, scale), ElementsAre(Point{25, 60}, Point{75, 40}));
  // Clamped into the scale; values past the slot count are left out.
  const std::vector<double> wild{-5, 50, 7};
  EXPECT_THAT(chart_line_points(wild, 2, {}, plot, scale), ElementsAre(Point{25, 100}, Point{75, 0}));
}

TEST(ChartLegend, entries_and_reserved_room) {
  auto chart = bare(core::ChartKind::Bars, {{1}});
  chart.legend.visible = true;
  EXPECT_THAT(legend_entries(chart), IsEmpty());
  chart.series.push_back({.label = "second", .values = {2}, .color = core::Color{1, 2, 3, 255}});
  EXPECT_THAT(chart_legend_entries(chart),
              ElementsAre(LegendEntry{"s0", blue}, LegendEntry{"second", core::Color{1, 2, 3, 255}}));
  chart.legend.visible = false;
  EXPECT_THAT(legend_entries(chart), IsEmpty());

  chart.legend.visible = true;
  const auto entries = legend_entries(chart);
  Rect plot{12, 12, 300, 200};
  chart.legend.position = core::LegendPosition::Bottom;
  EXPECT_EQ(layout_legend_box(plot, entries, chart, context()), (Rect{12, 190, 300, 22}));
  EXPECT_EQ(plot, (Rect{12, 12, 300, 166}));

  plot = {12, 12, 300, 200};
  chart.legend.position = core::LegendPosition::Right;
  chart.series[1].label = std::string(200, 'W');
  EXPECT_EQ(layout_chart_legend(plot, legend_entries(chart), chart, context()), (Rect{162, 12, 150, 200}));
  EXPECT_EQ(plot, (Rect{12, 12, 138, 200}));

  plot = {12, 12, 300, 200};
  EXPECT_EQ(layout_legend_box(plot, {}, chart, context()), std::nullopt);
  EXPECT_EQ(plot, (Rect{12, 12, 300, 200}));
}

TEST(ChartPaint, no_series_paints_nothing) {
  auto chart = bare(core::ChartKind::Bars, {});
  chart.categories = {"a", "b"};
  chart.axis_x.visible = chart.axis_y.visible = chart.legend.visible = true;
  chart.axis_y.title = "Title";
  EXPECT_THAT(paint(chart), IsEmpty());
}

TEST(ChartPaint, one_series_takes_no_legend) {
  auto chart = bare(core::ChartKind::Bars, {{12, 37, 5}});
  const auto without = paint(chart);
  chart.legend.visible = true;
  EXPECT_EQ(paint(chart), without);
}

TEST(ChartPaint, bars_grow_from_the_baseline) {
  // Scale 0..40 over 200 high: 5 units a value; bands of 100, bars of 50.
  const auto chart = bare(core::ChartKind::Bars, {{12, 37, 5}});
  EXPECT_THAT(paint(chart), ElementsAre(rect_line({37, 152, 50, 60}, blue), rect_line({137, 27, 50, 185}, blue),
                                        rect_line({237, 187, 50, 25}, blue)));
}

TEST(ChartPaint, axis_minimum_cuts_bars) {
  auto chart = bare(core::ChartKind::Bars, {{12, 37, 5}});
  chart.axis_y.min = 20;  // 20..40: 10 units a value
  EXPECT_THAT(paint(chart), ElementsAre(rect_line({37, 212, 50, 0}, blue), rect_line({137, 42, 50, 170}, blue),
                                        rect_line({237, 212, 50, 0}, blue)));
  chart.axis_y.min = 3;  // bars grow from 3, the bottom of the plot
  const double heights[] = {9, 34, 2};
  const auto bars = rects(paint(chart));
  ASSERT_EQ(bars.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(bars[i].y + bars[i].h, 212, 1e-9) << i;
    EXPECT_NEAR(bars[i].h, heights[i] / 37 * 200, 1e-9) << i;
  }
}

TEST(ChartPaint, stacked_bars_split_at_zero_and_label_their_own_values) {
  struct Case {
    double up, down;
    Rect upper, lower;
  };
  // +3/-2: scale -2..3, 40 a unit, zero at 132. 5/-3: scale -4..6, 20 a unit, zero at 132.
  const Case cases[] = {{3, -2, {37, 12, 250, 120}, {37, 132, 250, 80}},
                        {5, -3, {37, 32, 250, 100}, {37, 132, 250, 60}}};
  for (const auto& c : cases) {
    auto chart = bare(core::ChartKind::Bars, {{c.up}, {c.down}});
    chart.stacking = core::Stacking::Stacked;
    chart.bar_width_ratio = 250.0 / 300.0;  // a group of 250 in the band of 300
    chart.value_labels.visible = true;
    const auto lines = paint(chart);
    EXPECT_THAT(calls_of(lines, "fill_rounded_rect"), ElementsAre(rect_line(c.upper, blue), rect_line(c.lower, green)));
    EXPECT_THAT(glyph_run_texts(lines), ElementsAre(fmt::format("{}", c.up), fmt::format("{}", c.down)));
  }
}

TEST(ChartPaint, bar_width_ratio_is_clamped) {
  const struct {
    double ratio;
    Rect bar;
  } cases[] = {{0, {12 + 142.5, 12, 15, 200}}, {2, {12, 12, 300, 200}}, {NAN, {12 + 142.5, 12, 15, 200}}};
  for (const auto& c : cases) {
    auto chart = bare(core::ChartKind::Bars, {{1}});
    chart.bar_width_ratio = c.ratio;
    EXPECT_THAT(paint(chart), ElementsAre(rect_line(c.bar, blue))) << c.ratio;
  }
}

TEST(ChartPaint, value_axis_ticks_and_labels) {
  struct Case {
    core::ChartKind kind;
    std::vector<double> values;
    std::string separator;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {core::ChartKind::Bars, {12, 37, 5}, "", {"0", "10", "20", "30", "40"}},
      {core::ChartKind::Lines, {5, 5}, "", {"5.0", "5.5", "6.0", "6.5", "7.0", "7.5"}},
      {core::ChartKind::Lines, {5, 5}, ",", {"5,0", "5,5", "6,0", "6,5", "7,0", "7,5"}},
      {core::ChartKind::Lines, {3, 97}, "", {"0", "20", "40", "60", "80", "100"}},
      {core::ChartKind::Bars, {}, "", {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
  };
  for (const auto& c : cases) {
    auto chart = bare(c.kind, {c.values});
    chart.axis_y.visible = true;
    chart.decimal_separator = c.separator;
    EXPECT_EQ(glyph_run_texts(paint(chart)), c.labels) << c.labels[1];
  }
}

TEST(ChartPaint, empty_bars_keep_their_plot_without_a_band) {
  // No values and no categories: no bar and no category band, so the
  // baseline lies on the inner box's bottom edge.
  auto chart = bare(core::ChartKind::Bars, {{}});
  chart.axis_x.visible = true;
  EXPECT_THAT(paint(chart), ElementsAre(line_call({{12, 212}, {312, 212}}, axis_grey)));
}

TEST(ChartPaint, cartesian_layout_order) {
  // Titles, grid with tick labels, baseline, bars, category labels.
  auto chart = bare(core::ChartKind::Bars, {{10, 20}});
  chart.categories = {"a", "b"};
  chart.axis_x.visible = chart.axis_y.visible = chart.axis_y.grid = true;
  chart.axis_x.title = "X";
  chart.axis_y.title = "Y";
  const double h = 15;  // label band
  const auto style = chart_label_style(chart);
  double w = 0;
  for (const char* t : {"0", "5", "10", "15", "20"}) w = std::max(w, chart_label_width(style, t, context()));
  const Rect plot{12 + (w + 12), 12 + h, 300 - w - 12, 200 - 3 * h};
  const double bottom = plot.y + plot.h;
  std::vector<std::string> expected;
  auto add = [&](std::vector<std::string> lines) { expected.insert(expected.end(), lines.begin(), lines.end()); };
  add(label_lines(chart, "Y", plot.x, plot.y - h));
  const auto x_layout = layout_chart_label(style, "X", context());
  add(label_lines(chart, "X", plot.x + (plot.w - x_layout.width()) / 2, bottom + 30 - x_layout.height()));
  for (double t : {0, 5, 10, 15, 20}) {
    const double y = bottom - t / 20 * plot.h;
    expected.push_back(line_call({{plot.x, y}, {plot.x + plot.w, y}}, grid_grey));
    const std::string text = fmt::format("{}", t);
    add(label_lines(chart, text, plot.x - 12, y - label_height(chart, text) / 2, Anchor::Right));
  }
  expected.push_back(line_call({{plot.x, bottom}, {plot.x + plot.w, bottom}}, axis_grey));
  const double band = plot.w / 2;
  expected.push_back(rect_line({plot.x + band / 4, bottom - plot.h / 2, band / 2, plot.h / 2}, blue));
  expected.push_back(rect_line({plot.x + band + band / 4, plot.y, band / 2, plot.h}, blue));
  add(label_lines(chart, "a", plot.x + band / 2, bottom + 2.5, Anchor::Centre));
  add(label_lines(chart, "b", plot.x + 1.5 * band, bottom + 2.5, Anchor::Centre));
  EXPECT_EQ(paint(chart), expected);
}

TEST(ChartPaint, horizontal_bars_run_top_down) {
  auto chart = bare(core::ChartKind::Bars, {{10, 20}});
  chart.orientation = core::Orientation::Horizontal;
  chart.categories = {"top", "bottom"};
  chart.value_labels.visible = true;
  chart.bar_width_ratio = 1;
  // Axes hidden: the zero line is still drawn; scale 0..20 over 300 wide.
  const auto lines = paint(chart);
  const auto labels = [&](std::string_view text, double bar_end, double mid) {
    return label_lines(chart, text, bar_end + 4, mid - label_height(chart, text) / 2);
  };
  std::vector<std::string> expected{line_call({{12, 12}, {12, 212}}, axis_grey), rect_line({12, 12, 150, 100}, blue)};
  for (auto& l : labels("10", 162, 62)) expected.push_back(l);
  expected.push_back(rect_line({12, 112, 300, 100}, blue));
  for (auto& l : labels("20", 312, 162)) expected.push_back(l);
  EXPECT_EQ(lines, expected);

  // With the y axis shown, the category labels stand left of the plot, top first.
  chart.axis_y.visible = true;
  chart.value_labels.visible = false;
  EXPECT_THAT(glyph_run_texts(paint(chart)), ElementsAre("top", "bottom"));
}

TEST(ChartPaint, stacked_lines_stand_on_each_other) {
  auto chart = bare(core::ChartKind::Lines, {{1, 2}, {3, 6}});
  chart.stacking = core::Stacking::Stacked;
  chart.area = true;
  chart.area_opacity = 0.5f;
  // Scale 0..8 over 200: totals 1, 2 then 4, 8; slots centred at 87 and 237.
  const std::vector<Point> first{{87, 187}, {237, 162}};
  const std::vector<Point> second{{87, 112}, {237, 12}};
  CallLogPainter expected;
  std::vector<Point> down = first;
  down.push_back({237, 212});
  down.push_back({87, 212});
  expected.fill_polygon(down, box, {0x0F, 0x62, 0xFE, 128});
  expected.stroke_polyline(first, box, {blue, 3});
  std::vector<Point> band = second;
  band.insert(band.end(), first.rbegin(), first.rend());
  expected.fill_polygon(band, box, {0x11, 0x92, 0x8A, 128});
  expected.stroke_polyline(second, box, {green, 3});
  EXPECT_EQ(paint(chart), expected.lines);
}

TEST(ChartPaint, one_value_line_draws_nothing) {
  auto chart = bare(core::ChartKind::Lines, {{4}});
  chart.categories = {"only"};
  chart.series[0].points_visible = true;
  chart.value_labels.visible = true;
  chart.area = true;
  EXPECT_THAT(paint(chart), IsEmpty());
}

TEST(ChartPaint, dashes_ignore_the_stroke_width) {
  for (double width : {1.0, 10.0}) {
    auto chart = bare(core::ChartKind::Lines, {{0, 0}});
    chart.series[0].dash = core::Dash::Dashed;
    chart.series[0].stroke_width = width;
    // The line runs along y = 212 from x 87 to 237: dashes at 0, 20, ... 140.
    std::vector<std::string> expected;
    for (double d = 0; d < 150; d += 20)
      expected.push_back(line_call({{87 + d, 212}, {87 + std::min(d + 12, 150.0), 212}}, blue, width));
    EXPECT_EQ(paint(chart), expected) << width;
  }
}

TEST(ChartPaint, markers_and_value_labels_of_lines) {
  auto chart = bare(core::ChartKind::Lines, {{0, 0}});
  chart.series[0].points_visible = true;
  chart.series[0].point_size = 6;
  chart.value_labels.visible = true;
  const auto lines = paint(chart);
  EXPECT_THAT(calls_of(lines, "fill_ellipse"), ElementsAre("fill_ellipse rect=(84 209 6 6) transform=(0 0 324 224 0) "
                                                           "color=(15 98 254 255)",
                                                           "fill_ellipse rect=(234 209 6 6) transform=(0 0 324 224 0) "
                                                           "color=(15 98 254 255)"));
  const double up = 212 - label_height(chart, "0") - 6;
  auto expected = label_lines(chart, "0", 87, up, Anchor::Centre);
  for (auto& l : label_lines(chart, "0", 237, up, Anchor::Centre)) expected.push_back(l);
  EXPECT_EQ(calls_of(lines, "draw_glyph_run"), expected);
}

TEST(ChartPaint, pie_slices_start_at_the_top_clockwise) {
  struct Case {
    double inner_ratio;
    double painted_ratio;
  };
  for (const Case c : {Case{0.97, 0.95}, Case{1, 0.95}, Case{-0.5, 0}, Case{0.5, 0.5}}) {
    auto chart = bare(core::ChartKind::Pie, {{1, 99}, {3}, {}, {-4}});
    chart.inner_ratio = c.inner_ratio;
    // Only first values count: 1 and 3 of 4; the empty and negative series give empty slices.
    const double pi = std::numbers::pi;
    CallLogPainter expected;
    const double starts[] = {-pi / 2, 0, 3 * pi / 2, 3 * pi / 2};
    const double sweeps[] = {pi / 2, 3 * pi / 2, 0, 0};
    for (std::size_t s = 0; s < 4; ++s) {
      expected.fill_circle_segment(
          {162, 112, 100, c.painted_ratio, starts[s], sweeps[s], box, default_series_palette[s]});
    }
    EXPECT_EQ(paint(chart), expected.lines) << c.inner_ratio;
  }
}

TEST(ChartPaint, pie_without_positive_slices_paints_only_the_legend) {
  auto chart = bare(core::ChartKind::Pie, {{0}, {-3}});
  chart.legend.visible = true;
  const auto lines = paint(chart);
  EXPECT_THAT(calls_of(lines, "fill_circle_segment"), IsEmpty());
  EXPECT_EQ(calls_of(lines, "fill_rounded_rect").size(), 2u);
  EXPECT_THAT(glyph_run_texts(lines), ElementsAre("s0", "s1"));
}

TEST(ChartPaint, legend_rows_and_swatches) {
  auto chart = bare(core::ChartKind::Pie, {{0}, {0}});
  chart.legend.visible = true;
  chart.legend.position = core::LegendPosition::Bottom;
  // Bottom legend in the inner box (12, 12, 300, 200): one row of 22 at y 190.
  const auto lines = paint(chart);
  const double w0 = chart_label_width(chart_label_style(chart), "s0", context());
  std::vector<std::string> expected{rect_line({20, 194, 14, 14}, blue, 3)};
  for (auto& l : label_lines(chart, "s0", 42, 190 + (22 - label_height(chart, "s0")) / 2)) expected.push_back(l);
  const double x1 = 20 + (22 + w0 + 20);
  expected.push_back(rect_line({x1, 194, 14, 14}, green, 3));
  for (auto& l : label_lines(chart, "s1", x1 + 22, 190 + (22 - label_height(chart, "s1")) / 2)) expected.push_back(l);
  EXPECT_EQ(lines, expected);

  // A right legend centres its rows: two rows of 22 in 200 start at 12 + 78.
  chart.legend.position = core::LegendPosition::Right;
  const auto right = calls_of(paint(chart), "fill_rounded_rect");
  ASSERT_EQ(right.size(), 2u);
  EXPECT_THAT(right[0], ::testing::HasSubstr(" 94 14 14)"));
  EXPECT_THAT(right[1], ::testing::HasSubstr(" 116 14 14)"));
}

TEST(ChartPaint, narrow_boxes_keep_a_plot_of_one) {
  const auto chart = bare(core::ChartKind::Pie, {{1}});
  const auto lines = paint(chart, {0, 0, 20, 10, 0});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0], ::testing::StartsWith("fill_circle_segment centre=(12.5 12.5) radius=0.5 "));
}

TEST(ChartPaint, scatter_points_are_not_clamped) {
  auto chart = bare(core::ChartKind::Scatter, {});
  chart.series.push_back({.points = {{0, 0}, {10, 10}}, .point_size = 4});
  chart.axis_x.max = 5;
  chart.axis_y.max = 5;
  // 0..5 on both axes over (12, 12, 300, 200): the point (10, 10) lies outside.
  EXPECT_THAT(paint(chart), ElementsAre("fill_ellipse rect=(10 210 4 4) transform=(0 0 324 224 0) "
                                        "color=(15 98 254 255)",
                                        "fill_ellipse rect=(610 -190 4 4) transform=(0 0 324 224 0) "
                                        "color=(15 98 254 255)"));
}

TEST(ChartPaint, opacity_fades_every_colour) {
  auto chart = bare(core::ChartKind::Bars, {{1}});
  chart.series[0].opacity = 0.5f;
  chart.axis_x.visible = true;
  chart.value_labels.visible = true;
  const auto lines = paint(chart, box, 0.5f);
  EXPECT_THAT(calls_of(lines, "stroke_polyline")[0], ::testing::HasSubstr("(185 184 180 128 w=1)"));
  EXPECT_THAT(calls_of(lines, "fill_rounded_rect")[0], ::testing::HasSubstr("color=(15 98 254 64)"));
  EXPECT_THAT(calls_of(lines, "draw_glyph_run")[0], ::testing::HasSubstr("color=(82 82 82 128)"));
}

TEST(ChartPaint, every_call_carries_the_element_transform) {
  auto chart = bare(core::ChartKind::Lines, {{1, 5, 3}, {2, 2, 4}});
  chart.categories = {"a", "b", "c"};
  chart.axis_x = {.visible = true, .title = "x", .grid = true};
  chart.axis_y = {.visible = true, .title = "y", .grid = true};
  chart.legend.visible = true;
  chart.area = true;
  chart.value_labels.visible = true;
  chart.series[0].points_visible = true;
  chart.series[1].dash = core::Dash::Dotted;
  const core::Transform turned{40, 30, 324, 224, 33};
  const auto lines = paint(chart, turned);
  EXPECT_GT(lines.size(), 30u);
  for (const auto& line : lines) EXPECT_THAT(line, ::testing::HasSubstr("transform=(40 30 324 224 33)")) << line;
}

}  // namespace
}  // namespace lumivale::render
