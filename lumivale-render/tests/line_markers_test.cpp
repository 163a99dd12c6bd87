#include "lumivale/render/slide/line_markers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "call_log_painter.hpp"

namespace lumivale::render {
namespace {

using core::Marker;
using core::MarkerKind;
using core::ShapeElement;
using core::ShapeKind;

Marker marker(MarkerKind::Known kind, double scale = 1.0) { return {MarkerKind::of(kind), scale}; }

ShapeElement line_shape(std::optional<Marker> start, std::optional<Marker> end) {
  ShapeElement shape;
  shape.shape = ShapeKind::of(ShapeKind::Known::Line);
  shape.marker_start = std::move(start);
  shape.marker_end = std::move(end);
  return shape;
}

std::string paint(const ShapeElement& shape, const core::Transform& transform, double width, bool* painted = nullptr) {
  testing::CallLogPainter painter;
  const bool result = paint_line_with_markers(shape, transform, {{0, 0, 0, 255}, width}, painter);
  if (painted) *painted = result;
  return painter.text();
}

TEST(LineMarkers, stroke_is_pulled_back_by_the_marker_and_half_the_width) {
  // A line 100 long through y = 50, stroke width 2: the marker unit is 2.
  const core::Transform box{0, 45, 100, 10, 0};
  struct Case {
    const char* name;
    ShapeElement shape;
    std::string log;
  };
  const std::vector<Case> cases = {
      {"arrow at the end: the stroke ends at 91, the base 8 behind the tip",
       line_shape(std::nullopt, marker(MarkerKind::Known::Arrow)),
       "stroke_path path=[M 0 50 L 91 50] box=(0 0 1 1) transform=(0 45 100 10 0) stroke=(0 0 0 255 w=2) dash=none\n"
       "fill_polygon points=[(100 50) (92 52) (92 48)] transform=(0 45 100 10 0) color=(0 0 0 255)\n"},
      {"dot at the start: radius 3, the stroke starts 4 in", line_shape(marker(MarkerKind::Known::Dot), std::nullopt),
       "stroke_path path=[M 4 50 L 100 50] box=(0 0 1 1) transform=(0 45 100 10 0) stroke=(0 0 0 255 w=2) dash=none\n"
       "fill_ellipse rect=(-3 47 6 6) transform=(0 45 100 10 0) color=(0 0 0 255)\n"},
      {"open arrows at both ends, half size",
       line_shape(marker(MarkerKind::Known::Open, 0.5), marker(MarkerKind::Known::Open, 0.5)),
       "stroke_path path=[M 5 50 L 95 50] box=(0 0 1 1) transform=(0 45 100 10 0) stroke=(0 0 0 255 w=2) dash=none\n"
       "stroke_polyline points=[(4 49) (0 50) (4 51)] transform=(0 45 100 10 0) stroke=(0 0 0 255 w=2)\n"
       "stroke_polyline points=[(96 51) (100 50) (96 49)] transform=(0 45 100 10 0) stroke=(0 0 0 255 w=2)\n"},
  };
  for (const auto& c : cases) {
    bool painted = false;
    EXPECT_EQ(paint(c.shape, box, 2, &painted), c.log) << c.name;
    EXPECT_TRUE(painted) << c.name;
  }
}

TEST(LineMarkers, a_line_shorter_than_its_trims_keeps_only_its_markers) {
  const auto shape = line_shape(marker(MarkerKind::Known::Arrow), marker(MarkerKind::Known::Arrow));
  EXPECT_EQ(paint(shape, {0, 45, 10, 10, 0}, 2),
            "fill_polygon points=[(0 50) (8 48) (8 52)] transform=(0 45 10 10 0) color=(0 0 0 255)\n"
            "fill_polygon points=[(10 50) (2 52) (2 48)] transform=(0 45 10 10 0) color=(0 0 0 255)\n");
}

TEST(LineMarkers, nothing_is_painted_without_a_width_or_a_known_marker) {
  const core::Transform box{0, 45, 100, 10, 0};
  Marker custom{core::marker_kind_from_name("diamond"), 1.0};
  ShapeElement rectangle = line_shape(std::nullopt, marker(MarkerKind::Known::Arrow));
  rectangle.shape = ShapeKind::of(ShapeKind::Known::Rectangle);
  ShapeElement path_without_data = line_shape(std::nullopt, marker(MarkerKind::Known::Arrow));
  path_without_data.shape = ShapeKind::of(ShapeKind::Known::Path);
  const struct {
    const char* name;
    ShapeElement shape;
    double width;
  } cases[] = {
      {"width 0", line_shape(std::nullopt, marker(MarkerKind::Known::Arrow)), 0.0},
      {"negative width", line_shape(std::nullopt, marker(MarkerKind::Known::Arrow)), -1.0},
      {"NaN width", line_shape(std::nullopt, marker(MarkerKind::Known::Arrow)), std::nan("")},
      {"no markers", line_shape(std::nullopt, std::nullopt), 2.0},
      {"custom markers", line_shape(custom, custom), 2.0},
      {"a rectangle has no ends", rectangle, 2.0},
      {"a path shape without a path", path_without_data, 2.0},
  };
  for (const auto& c : cases) {
    bool painted = true;
    EXPECT_EQ(paint(c.shape, box, c.width, &painted), "") << c.name;
    EXPECT_FALSE(painted) << c.name;
  }
}

TEST(LineMarkers, a_turned_line_is_stroked_through_the_turn_and_its_markers_sit_at_the_turned_ends) {
  const auto shape = line_shape(std::nullopt, marker(MarkerKind::Known::Arrow));
  testing::CallLogPainter painter;
  ASSERT_TRUE(paint_line_with_markers(shape, {0, 45, 100, 10, 90}, {{0, 0, 0, 255}, 2}, painter));
  ASSERT_EQ(painter.lines.size(), 2u);
  EXPECT_EQ(painter.lines[0],
            "stroke_path path=[M 0 50 L 91 50] box=(0 0 1 1) transform=(0 45 100 10 90) stroke=(0 0 0 255 w=2) "
            "dash=none");
  // The arrow stands at the turned end, pointing down, without a turn of its own.
  const core::Transform turned{0, 45, 100, 10, 90};
  const auto anchor = core::marker_anchors(shape, turned).end;
  ASSERT_TRUE(anchor);
  EXPECT_NEAR(anchor->point.x, 50, 1e-9);
  EXPECT_NEAR(anchor->point.y, 100, 1e-9);
  const auto arrow = core::marker_outline(*shape.marker_end, 2, *anchor);
  testing::CallLogPainter expected;
  expected.fill_polygon(arrow->points, {0, 45, 100, 10, 0}, {0, 0, 0, 255});
  EXPECT_EQ(painter.lines[1], expected.lines[0]);
}

TEST(LineMarkers, path_commands_before_the_first_move_are_dropped) {
  const core::Transform box{0, 45, 100, 10, 0};
  ShapeElement clean = line_shape(std::nullopt, marker(MarkerKind::Known::Arrow));
  clean.shape = ShapeKind::of(ShapeKind::Known::Path);
  clean.path = core::PathData{{core::MoveTo{0, 0.5}, core::LineTo{1, 0.5}}};
  ShapeElement led = clean;
  led.path->commands.insert(led.path->commands.begin(),
                            {core::LineTo{0.5, 0}, core::LineTo{0.5, 1}, core::Close{}, core::LineTo{0.2, 0.2}});
  const std::string expected = paint(clean, box, 2);
  ASSERT_NE(expected, "");
  EXPECT_EQ(paint(led, box, 2), expected);
}

Path two_subpaths() {
  Path path;
  path.move_to(0, 0);
  path.line_to(100, 0);
  path.move_to(0, 10);
  path.line_to(100, 10);
  path.line_to(100, 20);
  path.close();
  return path;
}

TEST(TrimPathForMarkers, only_open_first_starts_and_last_ends_are_cut) {
  const core::MarkerAnchor start{{0, 0}, {-1, 0}};
  const core::MarkerAnchor end{{100, 20}, {0, 1}};
  Path expected;
  expected.move_to(9, 0);
  expected.line_to(100, 0);
  expected.move_to(0, 10);
  expected.line_to(100, 10);
  expected.line_to(100, 20);
  expected.close();
  // The closed last subpath keeps its whole outline.
  EXPECT_EQ(trim_path_for_markers(two_subpaths(), 9, 9, start, end), expected);
  // No anchor or no trim: that end stays.
  EXPECT_EQ(trim_path_for_markers(two_subpaths(), 9, 0, std::nullopt, end), two_subpaths());
  EXPECT_EQ(trim_path_for_markers(two_subpaths(), 0, 0, start, end), two_subpaths());
}

TEST(TrimPathForMarkers, a_curving_end_is_cut_where_the_chord_behind_the_tip_is_long_enough) {
  // A quarter circle of radius 100 ending at (100, 100) heading down.
  const double k = 0.5522847498 * 100;
  Path path;
  path.move_to(0, 0);
  path.cubic_to(k, 0, 100, 100 - k, 100, 100);
  const core::MarkerAnchor end{{100, 100}, {0, 1}};
  const Path trimmed = trim_path_for_markers(path, 0, 20, std::nullopt, end);
  ASSERT_EQ(trimmed.elements.size(), 2u);
  const auto& cubic = std::get<core::CubicTo>(trimmed.elements[1]);
  const double behind = cubic.y - 100;
  EXPECT_LE(behind, 0.01 - 20) << "the cut lies at least the trim behind the tip";
  // The step is (L - 20) / 64 of the arc: the cut is the first such point.
  const double arc = 100 * std::numbers::pi / 2;
  EXPECT_GT(behind, -20 - 2 * (arc - 20) / 64 - 0.01);
  // The kept piece still starts where the curve did and follows it.
  EXPECT_EQ(std::get<core::MoveTo>(trimmed.elements[0]), (core::MoveTo{0, 0}));
  EXPECT_NEAR(std::hypot(cubic.x, cubic.y - 100), 100, 0.05);
}

TEST(TrimPathForMarkers, straight_cubics_are_measured_by_arc_length) {
  // Control points bunched at the ends: the parameter does not follow the length.
  Path path;
  path.move_to(0, 0);
  path.cubic_to(0, 0, 30, 0, 30, 0);
  const Path trimmed = trim_path_for_markers(path, 0, 9, std::nullopt, core::MarkerAnchor{{30, 0}, {1, 0}});
  ASSERT_EQ(trimmed.elements.size(), 2u);
  EXPECT_NEAR(std::get<core::CubicTo>(trimmed.elements[1]).x, 21, 0.01);
}

TEST(TrimPathForMarkers, searches_end_on_lines_too_long_for_their_steps) {
  // An anchor pointing along the line never lets the search stop early, and
  // at 1e17 a step of 0.1 does not move the walked distance.
  Path path;
  path.move_to(0, 0);
  path.line_to(1e17, 0);
  const Path trimmed = trim_path_for_markers(path, 1e17 - 6.4, 0, core::MarkerAnchor{{0, 0}, {1, 0}}, std::nullopt);
  EXPECT_TRUE(trimmed.elements.size() <= 2u);
  Path not_a_number;
  not_a_number.move_to(0, 0);
  not_a_number.cubic_to(std::nan(""), 0, 1e300, 1e300, -1e300, 5);
  (void)trim_path_for_markers(not_a_number, 3, 3, core::MarkerAnchor{{0, 0}, {1, 0}},
                              core::MarkerAnchor{{0, 0}, {1, 0}});
}

}  // namespace
}  // namespace lumivale::render
