// Path booleans: results judged as regions (area and points inside or outside,
// even-odd), for disjoint, nested, touching, overlapping, self-intersecting
// and curved inputs; and the exact re-framing of the cases that skip the
// boolean step.
#include "lumivale/core/geometry/path_boolean.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "lumivale/core/geometry/geometry.hpp"

namespace lumivale::core {
namespace {

// With this transform the unit box coincides with slide coordinates.
constexpr Transform slide_frame{0, 0, 1, 1, 0};

PlacedPath polygon(std::vector<Point> points, Transform transform = slide_frame) {
  PlacedPath path{{}, transform};
  path.commands.push_back(MoveTo{points[0].x, points[0].y});
  for (std::size_t i = 1; i < points.size(); ++i) path.commands.push_back(LineTo{points[i].x, points[i].y});
  path.commands.push_back(Close{});
  return path;
}

PlacedPath rect(double x, double y, double w, double h, double rotation = 0) {
  return polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, Transform{x, y, w, h, rotation});
}

PlacedPath circle(double cx, double cy, double r) {
  const double k = 0.5 * 4.0 / 3.0 * (std::numbers::sqrt2 - 1.0);
  return PlacedPath{{MoveTo{1, 0.5}, CubicTo{1, 0.5 + k, 0.5 + k, 1, 0.5, 1}, CubicTo{0.5 - k, 1, 0, 0.5 + k, 0, 0.5},
                     CubicTo{0, 0.5 - k, 0.5 - k, 0, 0.5, 0}, CubicTo{0.5 + k, 0, 1, 0.5 - k, 1, 0.5}, Close{}},
                    Transform{cx - r, cy - r, 2 * r, 2 * r, 0}};
}

// Several closed subpaths in one input.
PlacedPath joined(std::vector<PlacedPath> parts) {
  PlacedPath all{{}, slide_frame};
  for (const auto& part : parts) all.commands.insert(all.commands.end(), part.commands.begin(), part.commands.end());
  return all;
}

// The result as polygons in slide coordinates, its curves sampled finely.
std::vector<std::vector<Point>> region_of(const CombinedPath& path) {
  const Transform& t = path.transform;
  EXPECT_EQ(t.rotation, 0.0);
  auto slide = [&](double x, double y) { return Point{t.x + x * t.w, t.y + y * t.h}; };
  std::vector<std::vector<Point>> rings;
  Point current;
  for (const PathCommand& command : path.commands) {
    if (const auto* move = std::get_if<MoveTo>(&command)) {
      current = {move->x, move->y};
      rings.push_back({slide(move->x, move->y)});
    } else if (const auto* cubic = std::get_if<CubicTo>(&command)) {
      // Straight cubics (every edge an operation made) need no sampling.
      const double chord_x = cubic->x - current.x, chord_y = cubic->y - current.y;
      auto off_chord = [&](double x, double y) {
        return std::abs((x - current.x) * chord_y - (y - current.y) * chord_x);
      };
      const int samples = off_chord(cubic->x1, cubic->y1) + off_chord(cubic->x2, cubic->y2) < 1e-12 ? 1 : 32;
      for (int i = 1; i <= samples; ++i) {
        const double s = double(i) / samples, u = 1 - s;
        const double a = u * u * u, b = 3 * u * u * s, c = 3 * u * s * s, d = s * s * s;
        rings.back().push_back(slide(a * current.x + b * cubic->x1 + c * cubic->x2 + d * cubic->x,
                                     a * current.y + b * cubic->y1 + c * cubic->y2 + d * cubic->y));
      }
      current = {cubic->x, cubic->y};
    } else {
      EXPECT_TRUE(std::holds_alternative<Close>(command)) << "results hold only moves, cubics and closes";
    }
  }
  return rings;
}

// Crossings of the horizontal line at y with the region's edges, sorted.
std::vector<double> crossings(const std::vector<std::vector<Point>>& rings, double y) {
  std::vector<double> xs;
  for (const auto& ring : rings) {
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const Point a = ring[i], b = ring[(i + 1) % ring.size()];
      if ((a.y <= y) != (b.y <= y)) xs.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
    }
  }
  std::sort(xs.begin(), xs.end());
  return xs;
}

bool inside(const std::vector<std::vector<Point>>& rings, Point p) {
  const auto xs = crossings(rings, p.y);
  return std::count_if(xs.begin(), xs.end(), [&](double x) { return x < p.x; }) % 2 == 1;
}

// Even-odd area, integrated slab by slab between the ys of the vertices:
// inside a slab the covered width changes linearly, so its middle gives the
// slab's area exactly.
double area(const std::vector<std::vector<Point>>& rings) {
  std::vector<double> ys;
  for (const auto& ring : rings) {
    for (Point p : ring) ys.push_back(p.y);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  double total = 0;
  for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
    const auto xs = crossings(rings, (ys[i] + ys[i + 1]) / 2);
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2) total += (xs[k + 1] - xs[k]) * (ys[i + 1] - ys[i]);
  }
  return total;
}

std::vector<Point> regular_star(Point centre, double radius) {
  std::vector<Point> points;
  for (int i = 0; i < 5; ++i) {
    const double angle = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;  // every second corner
    points.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
  }
  return points;
}

TEST(PathBoolean, regions) {
  const auto a = rect(0, 0, 100, 100);
  const auto overlapping = rect(50, 50, 100, 100);
  const auto apart = rect(300, 0, 100, 100);
  const auto touching = rect(100, 0, 100, 100);
  const auto nested = rect(25, 25, 50, 50);
  const auto round = circle(50, 50, 50);
  const double disc = std::numbers::pi * 2500;
  const double disc_edge = std::numbers::pi * 100 * path_boolean_accuracy;  // area within the accuracy band

  // A pentagram read even-odd: its five tips, without the pentagon inside.
  const double star_radius = 100,
               inner_radius = star_radius * std::cos(0.4 * std::numbers::pi) / std::cos(0.2 * std::numbers::pi);
  const double star_outline = 5 * star_radius * inner_radius * std::sin(0.2 * std::numbers::pi);
  const double pentagon = 2.5 * inner_radius * inner_radius * std::sin(0.4 * std::numbers::pi);

  using Op = PathBooleanOp;
  struct Case {
    std::string_view what;
    std::vector<PlacedPath> inputs;
    Op op;
    std::optional<double> area;  // none: no result expected
    double tolerance;
    std::vector<Point> in;
    std::vector<Point> out;
  };
  const std::vector<Case> cases = {
      {"overlapping union",
       {a, overlapping},
       Op::Union,
       17500,
       1,
       {{25, 25}, {125, 125}, {75, 75}},
       {{125, 25}, {25, 125}}},
      {"overlapping intersection", {a, overlapping}, Op::Intersection, 2500, 1, {{75, 75}}, {{25, 25}, {125, 125}}},
      {"overlapping difference",
       {a, overlapping},
       Op::Difference,
       7500,
       1,
       {{25, 25}, {75, 25}},
       {{75, 75}, {125, 125}}},
      {"disjoint union", {a, apart}, Op::Union, 20000, 1, {{50, 50}, {350, 50}}, {{200, 50}}},
      {"disjoint intersection", {a, apart}, Op::Intersection, std::nullopt, 0, {}, {}},
      {"disjoint difference keeps the first", {a, apart}, Op::Difference, 10000, 1, {{50, 50}}, {{350, 50}}},
      {"touching union", {a, touching}, Op::Union, 20000, 1, {{99.5, 50}, {100.5, 50}}, {{250, 50}}},
      {"touching intersection has no area", {a, touching}, Op::Intersection, std::nullopt, 0, {}, {}},
      {"touching difference", {a, touching}, Op::Difference, 10000, 1, {{99.5, 50}}, {{100.5, 50}}},
      {"nested union", {a, nested}, Op::Union, 10000, 1, {{50, 50}, {10, 10}}, {}},
      {"nested intersection", {a, nested}, Op::Intersection, 2500, 1, {{50, 50}}, {{10, 10}}},
      {"nested difference leaves a hole", {a, nested}, Op::Difference, 7500, 1, {{10, 10}, {90, 50}}, {{50, 50}}},
      {"inner minus outer is empty", {nested, a}, Op::Difference, std::nullopt, 0, {}, {}},
      {"difference takes the union of the rest",
       {a, overlapping, rect(0, 0, 30, 30)},
       Op::Difference,
       6600,
       1,
       {{40, 10}, {10, 40}},
       {{10, 10}, {75, 75}}},
      {"intersection stops once empty", {a, apart, rect(0, 0, 400, 100)}, Op::Intersection, std::nullopt, 0, {}, {}},
      {"union of three bridged", {a, apart, rect(100, 25, 200, 50)}, Op::Union, 30000, 1, {{200, 50}}, {{200, 10}}},
      {"self-intersecting bowtie",
       {polygon({{0, 0}, {100, 100}, {100, 0}, {0, 100}}), apart},
       Op::Union,
       15000,
       1,
       {{10, 50}, {90, 50}, {350, 50}},
       {{50, 10}, {50, 90}}},
      {"pentagram read even-odd",
       {polygon(regular_star({150, 150}, star_radius)), apart},
       Op::Union,
       star_outline - pentagon + 10000,
       1,
       {{150, 60}, {350, 50}},
       {{150, 150}, {150, 170}}},
      {"subpaths of one input read even-odd",
       {joined({polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}}), polygon({{25, 25}, {75, 25}, {75, 75}, {25, 75}})}),
        apart},
       Op::Union,
       17500,
       1,
       {{10, 10}, {350, 50}},
       {{50, 50}}},
      {"curve cut in half",
       {round, rect(0, 0, 50, 100)},
       Op::Intersection,
       disc / 2,
       disc_edge / 2 + 10,
       {{25, 50}},
       {{75, 50}, {2, 2}}},
      {"curve with a square hole",
       {round, nested},
       Op::Difference,
       disc - 2500,
       disc_edge + 20,
       {{5, 50}, {50, 95}},
       {{50, 50}, {2, 2}}},
      {"rotated square clipped by a square",
       {rect(0, 0, 100, 100, 45), a},
       Op::Intersection,
       10000 - 4 * std::pow(50 * std::numbers::sqrt2 - 50, 2),
       1,
       {{50, 50}, {50, 5}},
       {{5, 5}, {95, 95}}},
      {"operation code 7 subtracts", {a, overlapping}, static_cast<Op>(7), 7500, 1, {{25, 25}}, {{75, 75}}},
  };
  for (const auto& c : cases) {
    const auto result = combine_paths(c.inputs, c.op);
    if (!c.area) {
      EXPECT_FALSE(result) << c.what;
      continue;
    }
    ASSERT_TRUE(result) << c.what;
    const auto region = region_of(*result);
    EXPECT_NEAR(area(region), *c.area, c.tolerance) << c.what;
    for (Point p : c.in) EXPECT_TRUE(inside(region, p)) << c.what << ": " << p.x << "," << p.y << " inside";
    for (Point p : c.out) EXPECT_FALSE(inside(region, p)) << c.what << ": " << p.x << "," << p.y << " outside";
  }
}

TEST(PathBoolean, undrawable_input_gives_nothing) {
  const std::vector<PlacedPath> bad = {
      PlacedPath{{MoveTo{0, 0}, Close{}, MoveTo{1, 1}}, slide_frame},
      PlacedPath{{LineTo{1, 0}, LineTo{1, 1}, CubicTo{0, 0, 1, 1, 0, 1}}, slide_frame},
      PlacedPath{{}, slide_frame},
  };
  for (const auto& input : bad) {
    for (auto op : {PathBooleanOp::Union, PathBooleanOp::Intersection, PathBooleanOp::Difference}) {
      EXPECT_FALSE(combine_paths(std::vector{rect(0, 0, 10, 10), input}, op));
      EXPECT_FALSE(combine_paths(std::vector{input, rect(0, 0, 10, 10)}, op));
    }
  }
  EXPECT_FALSE(combine_paths({}, PathBooleanOp::Union));
}

void expect_commands_near(const std::vector<PathCommand>& actual, const std::vector<PathCommand>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    ASSERT_EQ(actual[i].index(), expected[i].index()) << i;
    if (const auto* move = std::get_if<MoveTo>(&actual[i])) {
      const auto& want = std::get<MoveTo>(expected[i]);
      EXPECT_NEAR(move->x, want.x, 1e-12) << i;
      EXPECT_NEAR(move->y, want.y, 1e-12) << i;
    } else if (const auto* cubic = std::get_if<CubicTo>(&actual[i])) {
      const auto& want = std::get<CubicTo>(expected[i]);
      for (auto [got, wanted] : {std::pair{cubic->x1, want.x1},
                                 {cubic->y1, want.y1},
                                 {cubic->x2, want.x2},
                                 {cubic->y2, want.y2},
                                 {cubic->x, want.x},
                                 {cubic->y, want.y}}) {
        EXPECT_NEAR(got, wanted, 1e-12) << i;
      }
    }
  }
}

TEST(PathBoolean, single_input_is_closed_and_reframed) {
  // An open triangle gets a straight cubic back to its start.
  const PlacedPath open{{MoveTo{0, 0}, LineTo{1, 0}, LineTo{1, 1}}, Transform{10, 20, 30, 40, 0}};
  for (auto op : {PathBooleanOp::Union, PathBooleanOp::Intersection, PathBooleanOp::Difference}) {
    const auto result = combine_paths(std::vector{open}, op);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->transform, (Transform{10, 20, 30, 40, 0}));
    expect_commands_near(result->commands,
                         {MoveTo{0, 0}, CubicTo{1.0 / 3, 0, 2.0 / 3, 0, 1, 0}, CubicTo{1, 1.0 / 3, 1, 2.0 / 3, 1, 1},
                          CubicTo{2.0 / 3, 2.0 / 3, 1.0 / 3, 1.0 / 3, 0, 0}, Close{}});
  }

  // A rotated box comes back unrotated, its corners already turned.
  const auto turned = combine_paths(std::vector{rect(0, 0, 100, 50, 90)}, PathBooleanOp::Union);
  ASSERT_TRUE(turned);
  EXPECT_NEAR(turned->transform.x, 25, 1e-9);
  EXPECT_NEAR(turned->transform.y, -25, 1e-9);
  EXPECT_NEAR(turned->transform.w, 50, 1e-9);
  EXPECT_NEAR(turned->transform.h, 100, 1e-9);
  EXPECT_EQ(turned->transform.rotation, 0.0);
  ASSERT_EQ(turned->commands.size(), 6u);
  const auto corner = [&](std::size_t i) {
    const auto& c = std::get<CubicTo>(turned->commands[i]);
    return Point{c.x, c.y};
  };
  const auto& start = std::get<MoveTo>(turned->commands[0]);
  EXPECT_NEAR(start.x, 1, 1e-12);
  EXPECT_NEAR(start.y, 0, 1e-12);
  for (auto [i, x, y] : {std::tuple{1uz, 1.0, 1.0}, {2uz, 0.0, 1.0}, {3uz, 0.0, 0.0}, {4uz, 1.0, 0.0}}) {
    EXPECT_NEAR(corner(i).x, x, 1e-12) << i;
    EXPECT_NEAR(corner(i).y, y, 1e-12) << i;
  }

  // Curves are handed back as they are when no operation touches them.
  const auto disc = combine_paths(std::vector{circle(50, 50, 50)}, PathBooleanOp::Intersection);
  ASSERT_TRUE(disc);
  EXPECT_EQ(disc->commands.size(), 6u);
  EXPECT_EQ(disc->transform, (Transform{0, 0, 100, 100, 0}));
}

TEST(PathBoolean, flat_results_give_nothing) {
  const PlacedPath line{{MoveTo{0, 0}, LineTo{1, 0}}, Transform{0, 0, 100, 10, 0}};
  EXPECT_FALSE(combine_paths(std::vector{line}, PathBooleanOp::Union));
  const PlacedPath upright{{MoveTo{0.5, 0}, LineTo{0.5, 1}}, Transform{0, 0, 100, 10, 0}};
  EXPECT_FALSE(combine_paths(std::vector{line, upright}, PathBooleanOp::Union));
}

// Clipper counts on integers within a range; coordinates it cannot hold are
// left out of an operation instead of overflowing it.
TEST(PathBoolean, unusable_coordinates_are_left_out) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto square = rect(0, 0, 100, 100);
  for (const auto& wild :
       {rect(1e300, 0, 1e300, 1e300), rect(nan, 0, 10, 10), rect(0, 0, 10, 10, nan), rect(-1e15, -1e15, 2e15, 2e15)}) {
    const auto result = combine_paths(std::vector{square, wild}, PathBooleanOp::Union);
    ASSERT_TRUE(result);
    EXPECT_NEAR(area(region_of(*result)), 10000, 1);
    EXPECT_FALSE(combine_paths(std::vector{square, wild}, PathBooleanOp::Intersection));
  }
  EXPECT_FALSE(combine_paths(std::vector{rect(nan, nan, 10, 10)}, PathBooleanOp::Union));
}

TEST(Geometry, unit_points_land_on_the_slide) {
  const Transform box{0, 0, 100, 50, 90};
  const Point corner = unit_point_to_slide(box, {0, 0});
  EXPECT_NEAR(corner.x, 75, 1e-12);
  EXPECT_NEAR(corner.y, -25, 1e-12);
  EXPECT_EQ(unit_point_to_slide(Transform{10, 20, 30, 40, 0}, {0.5, 1}), (Point{25, 60}));
}

}  // namespace
}  // namespace lumivale::core
