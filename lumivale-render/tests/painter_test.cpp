#include "lumivale/render/paint/painter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace lumivale::render {
namespace {

using core::Point;

TEST(Affine, product_applies_the_right_factor_first) {
  const Affine m = Affine::translate(10, 0) * Affine::scale(2);
  EXPECT_EQ(m * (Point{1, 1}), (Point{12, 2}));
  EXPECT_EQ(Affine::scale(2) * Affine::translate(10, 0) * (Point{1, 1}), (Point{22, 2}));
  EXPECT_EQ(Affine::identity() * m, m);
}

TEST(RectRotationTransform, turns_about_the_box_centre) {
  struct Case {
    core::Transform transform;
    Point in;
    Point out;
  };
  const std::vector<Case> cases = {
      {{0, 0, 100, 50, 90}, {0, 0}, {75, -25}},
      {{0, 0, 100, 50, 90}, {50, 25}, {50, 25}},  // the centre stays
      {{0, 0, 100, 50, 180}, {0, 0}, {100, 50}},
      {{10, 20, 100, 50, -90}, {10, 20}, {35, 95}},
  };
  for (const auto& c : cases) {
    const Point p = rect_rotation_transform(c.transform) * c.in;
    EXPECT_NEAR(p.x, c.out.x, 1e-9) << c.transform.rotation;
    EXPECT_NEAR(p.y, c.out.y, 1e-9) << c.transform.rotation;
  }
  EXPECT_EQ(rect_rotation_transform({5, 5, 10, 10, 0.0}), Affine::identity());
  EXPECT_EQ(rect_rotation_transform({5, 5, 10, 10, -0.0}), Affine::identity());
}

TEST(RoundedRectShape, radius_is_limited_and_the_rect_normalised) {
  struct Case {
    core::Rect rect;
    double radius;
    RoundedRectShape expected;
  };
  const std::vector<Case> cases = {
      {{0, 0, 100, 50}, 80, {0, 0, 100, 50, 25}},    {{0, 0, 100, 50}, -10, {0, 0, 100, 50, 10}},
      {{100, 50, -100, -50}, 5, {0, 0, 100, 50, 5}}, {{10, 10, -20, 40}, 100, {-10, 10, 10, 50, 10}},
      {{0, 0, 0, 50}, 3, {0, 0, 0, 50, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(rounded_rect_shape(c.rect, c.radius), c.expected);
  EXPECT_EQ(inscribed_ellipse({100, 50, -100, -50}), (EllipseShape{50, 25, 50, 25}));
}

TEST(PathBuilders, table) {
  const std::vector<Point> none;
  const std::vector<Point> one = {{1, 2}};
  const std::vector<Point> three = {{0, 0}, {10, 0}, {10, 5}};
  EXPECT_EQ(dump(Shape{polygon_path(none)}), "path()");
  EXPECT_EQ(dump(Shape{polygon_path(one)}), "path(M 1 2)");
  EXPECT_EQ(dump(Shape{polygon_path(three)}), "path(M 0 0 L 10 0 L 10 5 Z)");
  EXPECT_EQ(dump(Shape{polyline_path(none)}), "path()");
  EXPECT_EQ(dump(Shape{polyline_path(three)}), "path(M 0 0 L 10 0 L 10 5)");

  const core::PathData unit{
      {core::MoveTo{0, 0}, core::LineTo{1, 0.5}, core::CubicTo{0.25, 0.25, 0.5, 0.5, 0.75, 1}, core::Close{}}};
  EXPECT_EQ(dump(Shape{path_in_box(unit, {10, 20, 100, 40})}), "path(M 10 20 L 110 40 C 35 30 60 40 85 60 Z)");
  EXPECT_EQ(dump(Shape{path_in_box(core::PathData{}, {10, 20, 100, 40})}), "path()");
}

TEST(StrokeStyle, dots_and_dashes) {
  struct Case {
    Dash dash;
    std::vector<double> pattern;
  };
  const double inf = INFINITY;
  const std::vector<Case> cases = {
      {std::nullopt, {}},
      {std::pair{6.0, 4.0}, {6, 4}},
      {std::pair{0.0, 4.0}, {0.01, 4.0 - 0.01}},  // a dot with the same period
      {std::pair{0.005, 4.0}, {0.01, (0.005 + 4.0) - 0.01}},
      {std::pair{0.0, 0.004}, {0.004, 0.0}},  // the period is shorter than a dot
      {std::pair{0.01, 4.0}, {0.01, 4}},      // already long enough
      {std::pair{0.0, 0.0}, {0, 0}},          // no gap: left as given
      {std::pair{-1.0, 4.0}, {-1, 4}},
      {std::pair{0.0, inf}, {0, inf}},  // infinite period
  };
  for (const auto& c : cases) {
    const StrokeStyle style = stroke_style({{1, 2, 3, 255}, 2.5}, c.dash);
    EXPECT_EQ(style.dash_pattern, c.pattern)
        << (c.dash ? c.dash->first : -99) << " " << (c.dash ? c.dash->second : -99);
    EXPECT_EQ(style.width, 2.5);
    EXPECT_EQ(style.join, Join::Round);
    EXPECT_EQ(style.start_cap, Cap::Round);
    EXPECT_EQ(style.end_cap, Cap::Round);
    EXPECT_EQ(style.miter_limit, 4.0);
    EXPECT_EQ(style.dash_offset, 0.0);
  }
}

TEST(GradientInBox, linear_spans_the_box_in_its_direction) {
  struct Case {
    double angle;
    core::Rect box;
    Point start;
    Point end;
  };
  const std::vector<Case> cases = {
      {0, {0, 0, 200, 100}, {0, 50}, {200, 50}},       {45, {0, 0, 100, 100}, {0, 0}, {100, 100}},
      {90, {10, 10, 200, 100}, {110, 10}, {110, 110}}, {180, {0, 0, 200, 100}, {200, 50}, {0, 50}},
      {0, {200, 0, -200, 100}, {0, 50}, {200, 50}},  // a negative width keeps the line's extent
  };
  for (const auto& c : cases) {
    const core::Gradient g{core::LinearGradient{c.angle}, {{0.0f, {0, 0, 0, 255}}, {1.0f, {255, 255, 255, 0}}}};
    const SceneGradient placed = gradient_in_box(g, c.box);
    const auto& line = std::get<LinearGradientLine>(placed.geometry);
    EXPECT_NEAR(line.start.x, c.start.x, 1e-9) << c.angle;
    EXPECT_NEAR(line.start.y, c.start.y, 1e-9) << c.angle;
    EXPECT_NEAR(line.end.x, c.end.x, 1e-9) << c.angle;
    EXPECT_NEAR(line.end.y, c.end.y, 1e-9) << c.angle;
    EXPECT_EQ(placed.stops, g.stops);
  }
}

TEST(GradientInBox, radial_radius_is_a_fraction_of_the_half_diagonal) {
  const core::Gradient g{core::RadialGradient{0.5, 0.5, 1.0}, {{0.0f, {1, 2, 3, 4}}}};
  const auto placed = std::get<RadialGradientCircles>(gradient_in_box(g, {10, 20, 200, 100}).geometry);
  EXPECT_EQ(placed.start_center, (Point{110, 70}));
  EXPECT_EQ(placed.end_center, (Point{110, 70}));
  EXPECT_EQ(placed.start_radius, 0.0);
  EXPECT_NEAR(placed.end_radius, std::hypot(100.0, 50.0), 1e-9);  // reaches the corners

  const core::Gradient off{core::RadialGradient{0.0, 1.0, 0.5}, {}};
  const auto corner = std::get<RadialGradientCircles>(gradient_in_box(off, {0, 0, 30, 40}).geometry);
  EXPECT_EQ(corner.end_center, (Point{0, 40}));
  EXPECT_NEAR(corner.end_radius, 12.5, 1e-12);
}

}  // namespace
}  // namespace lumivale::render
