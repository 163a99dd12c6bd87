#include "lumivale/render/pdf/path_outline.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "lumivale/pdf/content.hpp"

namespace lumivale::render::pdf {
namespace {

constexpr double pi = std::numbers::pi;

// The operations an outline writes, and whether every number could be written.
template <class Write>
std::pair<std::string, bool> written(const Write& write) {
  lumivale::pdf::Content content;
  PathWriter out(content);
  write(out);
  return {std::string(content.bytes()), out.finite()};
}

std::vector<std::string> lines(std::string_view text) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    out.emplace_back(text.substr(at, end - at));
    at = end == std::string_view::npos ? text.size() : end + 1;
  }
  return out;
}

// The operator and operands of one operation line, the operands within 1e-5.
void expect_operation(const std::string& line, std::string_view op, std::vector<double> operands) {
  std::vector<double> numbers;
  std::size_t at = 0;
  for (std::size_t end; (end = line.find(' ', at)) != std::string::npos; at = end + 1)
    numbers.push_back(std::stod(line.substr(at, end - at)));
  EXPECT_EQ(line.substr(at), op) << line;
  ASSERT_EQ(numbers.size(), operands.size()) << line;
  for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_NEAR(numbers[i], operands[i], 1e-5) << line;
}

std::size_t count_ending(const std::vector<std::string>& operations, std::string_view op) {
  std::size_t n = 0;
  for (const auto& line : operations) n += line.ends_with(op);
  return n;
}

TEST(ArcPieceCount, follows_the_flattening_rule_up_to_its_cap) {
  const struct {
    double radius;
    double sweep;
    std::int64_t pieces;
  } cases[] = {
      {36.69, pi / 2, 1},    {36.70, pi / 2, 2},   {2348.3, pi / 2, 2}, {2348.4, pi / 2, 3},  {36.69, 2 * pi, 4},
      {139.97, 2 * pi, 5},   {139.98, 2 * pi, 6},  {417.95, 2 * pi, 6}, {100, 2 * pi, 5},     {1000, pi / 2, 2},
      {0, pi / 2, 1},        {0, 2 * pi, 4},       {10, -pi / 2, 1},    {1e16, 2 * pi, 1019}, {1e17, 2 * pi, 1024},
      {1e300, 2 * pi, 1024}, {1e300, pi / 2, 256}, {-100, 2 * pi, 5},
  };
  for (const auto& c : cases) EXPECT_EQ(arc_piece_count(c.radius, c.sweep), c.pieces) << c.radius << " " << c.sweep;
  EXPECT_EQ(arc_piece_count(std::nan(""), pi), 0);
  EXPECT_EQ(arc_piece_count(HUGE_VAL, pi), 0);
  EXPECT_EQ(arc_piece_count(10, HUGE_VAL), 0);
}

TEST(PathOutline, rounded_rectangles) {
  const auto [rounded, finite] = written([](PathWriter& out) { write_rounded_rect_path(out, {0, 0, 100, 50, 10}); });
  EXPECT_TRUE(finite);
  const auto ops = lines(rounded);
  ASSERT_EQ(ops.size(), 9u) << rounded;
  EXPECT_EQ(ops.front(), "0 10 m");
  expect_operation(ops[1], "c", {0, 4.4771525, 4.4771525, 0, 10, 0});  // arms (4/3) tan(22.5°) x 10
  EXPECT_EQ(ops[2], "90 0 l");
  expect_operation(ops[3], "c", {95.5228475, 0, 100, 4.4771525, 100, 10});
  EXPECT_EQ(ops[4], "100 40 l");
  expect_operation(ops[5], "c", {100, 45.5228475, 95.5228475, 50, 90, 50});
  EXPECT_EQ(ops[6], "10 50 l");
  expect_operation(ops[7], "c", {4.4771525, 50, 0, 45.5228475, 0, 40});
  EXPECT_EQ(ops.back(), "h");
  EXPECT_EQ(written([](PathWriter& out) {
              write_rounded_rect_path(out, {0, 0, 100, 50, 0});
            }).first,
            "0 0 100 50 re\n");

  // The element form never uses a rectangle: at radius 0 each corner is a
  // cubic collapsed on it.
  const Path square = rounded_rect_path({0, 0, 100, 50, 0});
  ASSERT_EQ(square.elements.size(), 9u);
  EXPECT_EQ(square.elements[1], (core::PathCommand{core::CubicTo{0, 0, 0, 0, 0, 0}}));
  EXPECT_EQ(square.elements[3], (core::PathCommand{core::CubicTo{100, 0, 100, 0, 100, 0}}));

  // Radius 1000: each quarter is two pieces of 45 degrees, arms about 265.2.
  const Path big = rounded_rect_path({0, 0, 2000, 2000, 1000});
  ASSERT_EQ(big.elements.size(), 13u);
  const auto& first = std::get<core::CubicTo>(big.elements[1]);
  EXPECT_NEAR(std::hypot(first.x1 - 0, first.y1 - 1000), 265.2, 0.05);
  EXPECT_NEAR(first.x, 1000 - 1000 * std::cos(pi / 4), 1e-9);
}

TEST(PathOutline, ellipses_start_on_their_longer_axis_and_turn_clockwise) {
  const auto circle = lines(written([](PathWriter& out) { write_ellipse_path(out, {0, 0, 100, 100}); }).first);
  ASSERT_EQ(circle.size(), 7u);
  EXPECT_EQ(circle.front(), "100 0 m");
  EXPECT_EQ(count_ending(circle, " c"), 5u);
  const double arm = 4.0 / 3.0 * std::tan(pi / 10) * 100;  // a fifth of a turn a piece
  const double c72 = 100 * std::cos(2 * pi / 5), s72 = 100 * std::sin(2 * pi / 5);
  expect_operation(circle[1], "c", {100, arm, c72 + arm * s72 / 100, s72 - arm * c72 / 100, c72, s72});
  EXPECT_EQ(circle.back(), "h");

  const auto tall = lines(written([](PathWriter& out) { write_ellipse_path(out, {10, 10, 20, 30}); }).first);
  EXPECT_EQ(tall.front(), "10 40 m");                                                            // the bottom point
  expect_operation(tall[1], "c", {10 - 20 * 0.5522847, 40, -10, 10 + 30 * 0.5522847, -10, 10});  // then the left end
  EXPECT_EQ(count_ending(tall, " c"), 4u);
}

TEST(PathOutline, circle_segments) {
  const auto point_of = [](const core::PathCommand& element) -> core::Point {
    if (const auto* m = std::get_if<core::MoveTo>(&element)) return {m->x, m->y};
    if (const auto* l = std::get_if<core::LineTo>(&element)) return {l->x, l->y};
    const auto& c = std::get<core::CubicTo>(element);
    return {c.x, c.y};
  };
  const auto near = [&](const core::PathCommand& element, core::Point expected) {
    const core::Point p = point_of(element);
    return std::abs(p.x - expected.x) < 1e-9 && std::abs(p.y - expected.y) < 1e-9;
  };
  // A ring: in at half the radius, out, the outer arc, in, the inner arc back.
  const Path ring = circle_segment_path({0, 0, 100, 50, 0, pi / 2});
  ASSERT_EQ(ring.elements.size(), 8u);  // both quarter arcs in two pieces
  EXPECT_TRUE(near(ring.elements[0], {50, 0}));
  EXPECT_TRUE(near(ring.elements[1], {100, 0}));
  EXPECT_TRUE(near(ring.elements[2], {100 * std::cos(pi / 4), 100 * std::sin(pi / 4)}));
  EXPECT_TRUE(near(ring.elements[3], {0, 100}));
  EXPECT_TRUE(near(ring.elements[4], {0, 50}));
  EXPECT_TRUE(near(ring.elements[5], {50 * std::cos(pi / 4), 50 * std::sin(pi / 4)}));
  EXPECT_TRUE(near(ring.elements[6], {50, 0}));
  EXPECT_EQ(ring.elements[7], (core::PathCommand{core::Close{}}));

  // A pie: the inner points are the centre and its arc collapses there.
  const Path pie = circle_segment_path({10, 20, 30, 0, pi, pi / 2});
  ASSERT_EQ(pie.elements.size(), 6u);
  EXPECT_TRUE(near(pie.elements[0], {10, 20}));
  EXPECT_TRUE(near(pie.elements[1], {-20, 20}));
  EXPECT_TRUE(near(pie.elements[2], {10, -10}));
  EXPECT_TRUE(near(pie.elements[3], {10, 20}));
  EXPECT_EQ(pie.elements[4], (core::PathCommand{core::CubicTo{10, 20, 10, 20, 10, 20}}));

  // A sweep of several turns covers one turn.
  EXPECT_EQ(circle_segment_path({0, 0, 10, 0, 0, 40 * pi}), circle_segment_path({0, 0, 10, 0, 0, 2 * pi}));
}

TEST(PathWriter, elements_become_operations_with_a_current_point_always_set) {
  const struct {
    const char* name;
    std::function<void(PathWriter&)> write;
    std::string expected;
    bool finite;
  } cases[] = {
      {"a quadratic is raised to a cubic",
       [](PathWriter& out) {
         out.move_to(0, 0);
         out.quad_to(30, 60, 60, 0);
       },
       "0 0 m\n20 40 40 40 60 0 c\n", true},
      {"a quadratic after a close starts from the subpath's start",
       [](PathWriter& out) {
         out.move_to(0, 0);
         out.line_to(10, 0);
         out.close();
         out.quad_to(0, 30, 30, 30);
       },
       "0 0 m\n10 0 l\nh\n0 20 10 30 30 30 c\n", true},
      {"a line without a current point starts a subpath",
       [](PathWriter& out) {
         out.close();
         out.line_to(5, 6);
         out.line_to(7, 8);
       },
       "5 6 m\n7 8 l\n", true},
      {"a cubic without a current point starts at its first control",
       [](PathWriter& out) { out.cubic_to(1, 2, 3, 4, 5, 6); }, "1 2 m\n1 2 3 4 5 6 c\n", true},
      {"a number that is not finite is refused",
       [](PathWriter& out) {
         out.move_to(0, 0);
         out.line_to(std::nan(""), 1);
         out.line_to(1e39, 1);
         out.line_to(2, 2);
       },
       "0 0 m\n2 2 l\n", false},
  };
  for (const auto& c : cases) {
    const auto [text, finite] = written(c.write);
    EXPECT_EQ(text, c.expected) << c.name;
    EXPECT_EQ(finite, c.finite) << c.name;
  }

  Path path;
  path.move_to(1, 2);
  path.line_to(3, 4);
  path.cubic_to(5, 6, 7, 8, 9, 10);
  path.close();
  EXPECT_EQ(written([&](PathWriter& out) { write_path_elements(out, path); }).first,
            "1 2 m\n3 4 l\n5 6 7 8 9 10 c\nh\n");
}

TEST(PathOutline, shapes_of_huge_radius_stay_within_the_piece_cap) {
  const auto [text, finite] = written([](PathWriter& out) { write_ellipse_path(out, {0, 0, 1e39, 1e39}); });
  EXPECT_FALSE(finite) << "1e39 is beyond the 32-bit range";
  EXPECT_EQ(count_ending(lines(text), " c"), 0u);
  const auto [big, big_finite] = written([](PathWriter& out) { write_ellipse_path(out, {0, 0, 1e20, 1e20}); });
  EXPECT_TRUE(big_finite);
  EXPECT_EQ(count_ending(lines(big), " c"), 1024u);
}

}  // namespace
}  // namespace lumivale::render::pdf
