#include "lumivale/render/paint/shape_geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace lumivale::render {
namespace {

using core::Point;

TEST(ShapeGeometry, star_of_a_square_to_three_decimals) {
  const Point expected[] = {{50, 0},      {61.227, 34.548}, {97.553, 34.549}, {68.165, 55.902}, {79.389, 90.451},
                            {50, 69.100}, {20.611, 90.451}, {31.835, 55.902}, {2.447, 34.549},  {38.773, 34.548}};
  const auto points = star_points({0, 0, 100, 100, 0});
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(points[i].x, expected[i].x, 0.0005) << i;
    EXPECT_NEAR(points[i].y, expected[i].y, 0.0005) << i;
  }
  // Twice as wide: stretched, the inner factor the same on both axes.
  const auto wide = star_points({0, 0, 200, 100, 0});
  EXPECT_NEAR(wide[1].x - 100, 2 * (points[1].x - 50), 1e-9);
  EXPECT_NEAR(wide[1].y, points[1].y, 1e-9);
}

TEST(ShapeGeometry, polygons_in_the_unturned_box) {
  const core::Transform box{10, 20, 100, 40, 30};
  const auto triangle = triangle_points(box);
  EXPECT_EQ(std::vector<Point>(triangle.begin(), triangle.end()), (std::vector<Point>{{60, 20}, {110, 60}, {10, 60}}));
  const auto arrow = arrow_points(box);
  EXPECT_EQ(std::vector<Point>(arrow.begin(), arrow.end()),
            (std::vector<Point>{{10, 30}, {70, 30}, {70, 20}, {110, 40}, {70, 60}, {70, 50}, {10, 50}}));
  // A zero-width box collapses onto its left edge.
  for (const Point p : triangle_points({5, 0, 0, 10, 0})) EXPECT_EQ(p.x, 5);
  for (const Point p : arrow_points({5, 0, 0, 10, 0})) EXPECT_EQ(p.x, 5);
}

TEST(ShapeGeometry, line_endpoints_turn_about_the_box_centre) {
  const auto flat = line_endpoints({0, 0, 100, 0, 90});
  EXPECT_NEAR(flat[0].x, 50, 1e-12);
  EXPECT_NEAR(flat[0].y, -50, 1e-12);
  EXPECT_NEAR(flat[1].x, 50, 1e-12);
  EXPECT_NEAR(flat[1].y, 50, 1e-12);
  // At exactly 0 the points are the plain ones, bit for bit.
  const core::Transform odd{0.1, 0.2, 0.7, 0.3, 0};
  const auto plain = line_endpoints(odd);
  EXPECT_EQ(plain[0], (Point{0.1, 0.2 + 0.5 * 0.3}));
  EXPECT_EQ(plain[1], (Point{0.1 + 0.7, 0.2 + 0.5 * 0.3}));
}

// The dashes of one horizontal edge as [start, end] distances along it.
std::vector<std::pair<double, double>> top_edge(double length) {
  std::vector<std::pair<double, double>> out;
  for (const DashSegment& s : dashed_box_outline({0, 0, length, 0, 0})) {
    if (s.y0 == 0 && s.y1 == 0 && s.x1 > s.x0) out.emplace_back(s.x0, s.x1);
  }
  return out;
}

TEST(ShapeGeometry, placeholder_dashes_run_12_with_gaps_of_8_cut_at_the_corner) {
  using Dashes = std::vector<std::pair<double, double>>;
  const struct {
    double length;
    Dashes dashes;
  } cases[] = {
      {30, {{0, 12}, {20, 30}}},
      {20, {{0, 12}}},
      {5, {{0, 5}}},
      {100, {{0, 12}, {20, 32}, {40, 52}, {60, 72}, {80, 92}}},
  };
  for (const auto& c : cases) EXPECT_EQ(top_edge(c.length), c.dashes) << c.length;
}

TEST(ShapeGeometry, placeholder_edges_in_order_top_right_bottom_left) {
  const auto dashes = dashed_box_outline({0, 0, 100, 50, 0});
  ASSERT_EQ(dashes.size(), 16u);  // 5 on each long edge, 3 on each short one
  EXPECT_EQ(dashes[0], (DashSegment{0, 0, 12, 0}));
  EXPECT_EQ(dashes[5], (DashSegment{100, 0, 100, 12}));
  EXPECT_EQ(dashes[7], (DashSegment{100, 40, 100, 50}));
  EXPECT_EQ(dashes[8], (DashSegment{100, 50, 88, 50}));
  EXPECT_EQ(dashes[13], (DashSegment{0, 50, 0, 38}));
  EXPECT_EQ(dashes[15], (DashSegment{0, 10, 0, 0}));
  // Zero width: only the right and left edges.
  const auto thin = dashed_box_outline({0, 0, 0, 30, 0});
  ASSERT_EQ(thin.size(), 4u);
  for (const auto& s : thin) EXPECT_EQ(s.x0, 0);
  // Turned: every end turns about the centre.
  const auto turned = dashed_box_outline({0, 0, 100, 50, 90});
  EXPECT_NEAR(turned[0].x0, 75, 1e-9);
  EXPECT_NEAR(turned[0].y0, -25, 1e-9);
  EXPECT_NEAR(turned[0].x1, 75, 1e-9);
  EXPECT_NEAR(turned[0].y1, -13, 1e-9);
}

TEST(ShapeGeometry, placeholder_of_a_huge_box_is_bounded) {
  const auto dashes = dashed_box_outline({0, 0, 1e12, 1e12, 0});
  ASSERT_EQ(dashes.size(), 4 * max_placeholder_dashes_per_edge);
  // The last dash of the top edge runs to the corner.
  EXPECT_EQ(dashes[max_placeholder_dashes_per_edge - 1].x1, 1e12);
  EXPECT_EQ(dashes[max_placeholder_dashes_per_edge - 1].x0, 20.0 * double(max_placeholder_dashes_per_edge - 1));
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_LE(dashed_box_outline({0, 0, inf, inf, 0}).size(), 4 * max_placeholder_dashes_per_edge);
  EXPECT_TRUE(dashed_box_outline({0, 0, nan, nan, 0}).empty());
}

}  // namespace
}  // namespace lumivale::render
