#include "lumivale/render/slide/decor.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "call_log_painter.hpp"
#include "lumivale/render/paint/recording_painter.hpp"

namespace lumivale::render {
namespace {

using core::DecorMotif;
using core::Point;

core::Element decor_element(core::Transform transform, float opacity = 1.0f) {
  core::Element element;
  element.transform = transform;
  element.opacity = opacity;
  return element;
}

core::DecorElement motif(DecorMotif kind, std::uint32_t density, double stroke_width = 1.0) {
  return {kind, {10, 20, 30, 255}, stroke_width, density};
}

std::vector<std::string> paint(const core::Transform& box, const core::DecorElement& decor, float opacity = 1.0f) {
  testing::CallLogPainter painter;
  paint_decor(decor_element(box, opacity), decor, painter);
  return painter.lines;
}

// The point lists of the stroked polylines.
std::vector<std::vector<Point>> polylines(const core::Transform& box, const core::DecorElement& decor) {
  RecordingPainter recording;
  paint_decor(decor_element(box), decor, recording);
  std::vector<std::vector<Point>> out;
  for (const auto& command : recording.commands) {
    if (const auto* line = std::get_if<paint::StrokePolyline>(&command)) out.push_back(line->points);
  }
  return out;
}

std::size_t call_count(const core::Transform& box, const core::DecorElement& decor) {
  RecordingPainter recording;
  paint_decor(decor_element(box), decor, recording);
  return recording.commands.size();
}

TEST(RepeatCount, rows_that_make_square_cells) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const struct {
    double w, h;
    std::uint32_t n, rows;
  } cases[] = {
      {400, 200, 4, 2}, {300, 100, 3, 1},  {400, 100, 8, 2},         {100, 25, 2, 1},  // 0.5 rounds up
      {100, 24, 2, 1},  {10000, 1, 1, 1},  {0, 100, 1, 4294967295u},                   // never below 1
      {0, 0, 1, 1},     {-100, 100, 1, 1}, {1, inf, 1, 4294967295u},
  };
  for (const auto& c : cases) EXPECT_EQ(repeat_count(c.w, c.h, c.n), c.rows) << c.w << " x " << c.h << " n " << c.n;
}

TEST(Decor, grid_dots_and_plus_cut_the_box_into_square_cells) {
  const core::Transform box{0, 0, 400, 200, 0};
  const std::string stroke = " transform=(0 0 400 200 0) stroke=(10 20 30 255 w=1)";
  const std::vector<std::string> grid = {
      "stroke_polyline points=[(0 0) (0 200)]" + stroke,     "stroke_polyline points=[(100 0) (100 200)]" + stroke,
      "stroke_polyline points=[(200 0) (200 200)]" + stroke, "stroke_polyline points=[(300 0) (300 200)]" + stroke,
      "stroke_polyline points=[(400 0) (400 200)]" + stroke, "stroke_polyline points=[(0 0) (400 0)]" + stroke,
      "stroke_polyline points=[(0 100) (400 100)]" + stroke, "stroke_polyline points=[(0 200) (400 200)]" + stroke,
  };
  EXPECT_EQ(paint(box, motif(DecorMotif::Grid, 4)), grid);

  // Stroke width 0: the dots keep radius 1.
  EXPECT_EQ(paint({0, 0, 300, 100, 0}, motif(DecorMotif::Dots, 3, 0)),
            (std::vector<std::string>{
                "fill_ellipse rect=(49 49 2 2) transform=(0 0 300 100 0) color=(10 20 30 255)",
                "fill_ellipse rect=(149 49 2 2) transform=(0 0 300 100 0) color=(10 20 30 255)",
                "fill_ellipse rect=(249 49 2 2) transform=(0 0 300 100 0) color=(10 20 30 255)",
            }));
  // Two rows of 50 x 50 cells, column by column; arms of max(0.18 x 50, 2) = 9.
  const auto plus = paint({0, 0, 400, 100, 0}, motif(DecorMotif::Plus, 8));
  ASSERT_EQ(plus.size(), 32u);
  EXPECT_EQ(plus[0], "stroke_polyline points=[(16 25) (34 25)] transform=(0 0 400 100 0) stroke=(10 20 30 255 w=1)");
  EXPECT_EQ(plus[1], "stroke_polyline points=[(25 16) (25 34)] transform=(0 0 400 100 0) stroke=(10 20 30 255 w=1)");
  EXPECT_EQ(plus[2], "stroke_polyline points=[(16 75) (34 75)] transform=(0 0 400 100 0) stroke=(10 20 30 255 w=1)");
  EXPECT_EQ(paint({0, 0, 400, 100, 0}, motif(DecorMotif::Dots, 8)).size(), 16u);
}

TEST(Decor, arcs_hatch_rule_and_orbit) {
  // Arcs of radius 250 and 500 about the bottom-right corner, from its left to above it.
  const auto arcs = polylines({0, 0, 300, 400, 0}, motif(DecorMotif::Arcs, 2));
  ASSERT_EQ(arcs.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    const double radius = 250.0 * double(k + 1);
    ASSERT_EQ(arcs[k].size(), 33u);
    for (const Point p : arcs[k]) EXPECT_NEAR(std::hypot(p.x - 300, p.y - 400), radius, 1e-9);
    EXPECT_NEAR(arcs[k].front().x, 300 - radius, 1e-9);
    EXPECT_NEAR(arcs[k].front().y, 400, 1e-9);
    EXPECT_NEAR(arcs[k].back().x, 300, 1e-9);
    EXPECT_NEAR(arcs[k].back().y, 400 - radius, 1e-9);
  }

  const auto hatch = paint({0, 0, 100, 100, 0}, motif(DecorMotif::Hatch, 3));
  ASSERT_EQ(hatch.size(), 3u);
  EXPECT_EQ(hatch[1], "stroke_polyline points=[(0 0) (100 100)] transform=(0 0 100 100 0) stroke=(10 20 30 255 w=1)");
  EXPECT_EQ(paint({0, 0, 100, 100, 0}, motif(DecorMotif::Hatch, 1)),
            std::vector<std::string>{
                "stroke_polyline points=[(0 0) (100 100)] transform=(0 0 100 100 0) stroke=(10 20 30 255 w=1)"});

  EXPECT_EQ(paint({0, 0, 100, 40, 15}, motif(DecorMotif::Rule, 2)),
            (std::vector<std::string>{
                "stroke_polyline points=[(0 10) (100 10)] transform=(0 0 100 40 15) stroke=(10 20 30 255 w=1)",
                "stroke_polyline points=[(0 30) (100 30)] transform=(0 0 100 40 15) stroke=(10 20 30 255 w=1)",
            }));

  // Circles of radius 100 / 3, 200 / 3 and 100 about (150, 100), then the dot of radius 2.
  testing::CallLogPainter expected;
  const core::Transform orbit_box{0, 0, 300, 200, 0};
  const core::Stroke stroke{{10, 20, 30, 255}, 1};
  for (double r : {1 * 100.0 / 3, 2 * 100.0 / 3, 3 * 100.0 / 3})
    expected.stroke_ellipse({150 - r, 100 - r, 2 * r, 2 * r}, orbit_box, stroke);
  expected.fill_ellipse({148, 98, 4, 4}, orbit_box, {10, 20, 30, 255});
  EXPECT_EQ(paint(orbit_box, motif(DecorMotif::Orbit, 3)), expected.lines);
}

TEST(Decor, topo_lines_wave_one_and_a_half_periods) {
  // Two lines about y = 25 and 75, amplitude 100 / 3 x 0.6 = 20, phases 0 and 0.7.
  const auto topo = polylines({0, 0, 480, 100, 0}, motif(DecorMotif::Topo, 2));
  ASSERT_EQ(topo.size(), 2u);
  for (std::size_t j = 0; j < 2; ++j) {
    ASSERT_EQ(topo[j].size(), 49u);
    const double middle = 25.0 + 50.0 * double(j);
    const double phase = 0.7 * double(j);
    EXPECT_NEAR(topo[j][0].y, middle + 20 * std::sin(phase), 1e-9);
    // A quarter of a period in: t = 1 / 6, 8 points on.
    EXPECT_NEAR(topo[j][8].x, 80, 1e-9);
    EXPECT_NEAR(topo[j][8].y, middle + 20 * std::sin(std::numbers::pi / 2 + phase), 1e-9);
    EXPECT_NEAR(topo[j][48].x, 480, 1e-9);
    EXPECT_NEAR(topo[j][48].y, middle + 20 * std::sin(3 * std::numbers::pi + phase), 1e-9);
  }
}

TEST(Decor, density_0_is_density_1_and_opacity_fades_the_colour) {
  for (auto kind : {DecorMotif::Topo, DecorMotif::Arcs, DecorMotif::Rule, DecorMotif::Dots, DecorMotif::Grid,
                    DecorMotif::Plus, DecorMotif::Hatch, DecorMotif::Orbit}) {
    EXPECT_EQ(paint({5, 5, 120, 80, 0}, motif(kind, 0)), paint({5, 5, 120, 80, 0}, motif(kind, 1))) << int(kind);
  }
  const auto faded = paint({0, 0, 100, 40, 0}, motif(DecorMotif::Rule, 1), 0.5f);
  EXPECT_EQ(faded, std::vector<std::string>{
                       "stroke_polyline points=[(0 20) (100 20)] transform=(0 0 100 40 0) stroke=(10 20 30 128 w=1)"});
}

TEST(Decor, work_is_bounded_whatever_the_density_or_the_box) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  const core::Transform boxes[] = {{0, 0, 400, 200, 0},    {0, 0, 0, 500, 0},   {0, 0, 1e-300, 1e300, 0},
                                   {1e16, 0, 100, 100, 0}, {0, 0, inf, inf, 0}, {nan, nan, nan, nan, 0},
                                   {0, 0, -50, 80, 0}};
  for (auto kind : {DecorMotif::Topo, DecorMotif::Arcs, DecorMotif::Rule, DecorMotif::Dots, DecorMotif::Grid,
                    DecorMotif::Plus, DecorMotif::Hatch, DecorMotif::Orbit}) {
    for (const auto& box : boxes) {
      for (std::uint32_t density : {1u, 4294967295u}) {
        EXPECT_LE(call_count(box, motif(kind, density)), max_decor_calls)
            << int(kind) << " " << box.w << " x " << box.h << " density " << density;
      }
    }
  }
  // Counts are clamped, not refused: 1,000 columns, the rows what n x rows allows.
  EXPECT_EQ(paint({0, 0, 400, 200, 0}, motif(DecorMotif::Rule, 4294967295u)).size(), max_decor_repeats);
  EXPECT_EQ(call_count({0, 0, 0, 500, 0}, motif(DecorMotif::Dots, 1)), max_decor_calls);
  // Far from the origin a step of 0.2 cannot move the hatch offset: it still ends.
  EXPECT_LE(call_count({1e16, 0, 100, 100, 0}, motif(DecorMotif::Hatch, 1000)), 1001u);
}

}  // namespace
}  // namespace lumivale::render
