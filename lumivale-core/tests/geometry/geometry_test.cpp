#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "lumivale/core/geometry/geometry.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/element.hpp"

namespace lumivale::core {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double eps = 1e-9;

void expect_near(Point actual, Point expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, eps) << what;
  EXPECT_NEAR(actual.y, expected.y, eps) << what;
}

void expect_near(const Rect& actual, const Rect& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, eps) << what;
  EXPECT_NEAR(actual.y, expected.y, eps) << what;
  EXPECT_NEAR(actual.w, expected.w, eps) << what;
  EXPECT_NEAR(actual.h, expected.h, eps) << what;
}

void expect_near(const Transform& actual, const Transform& expected, const char* what) {
  expect_near(Rect{actual.x, actual.y, actual.w, actual.h}, Rect{expected.x, expected.y, expected.w, expected.h}, what);
  EXPECT_NEAR(actual.rotation, expected.rotation, eps) << what;
}

ElementId id(std::uint64_t n) {
  ElementId element_id;
  element_id.value = Ulid{0, n};
  return element_id;
}

Element box(std::uint64_t n, Transform t, bool locked = false) {
  Element element;
  element.id = id(n);
  element.transform = t;
  element.locked = locked;
  element.kind = ShapeElement{};
  return element;
}

Slide slide_of(std::vector<Element> elements) {
  Slide slide;
  slide.size = {1000.0, 500.0};
  slide.elements = std::move(elements);
  return slide;
}

TEST(RotatedBounds, table) {
  struct Case {
    const char* name;
    Transform t;
    Rect expected;
  };
  const std::vector<Case> cases = {
      {"unrotated", {10, 20, 100, 50, 0}, {10, 20, 100, 50}},
      {"quarter turn", {0, 0, 100, 50, 90}, {25, -25, 50, 100}},
      {"negative quarter turn", {0, 0, 100, 50, -90}, {25, -25, 50, 100}},
      {"half turn", {0, 0, 100, 50, 180}, {0, 0, 100, 50}},
      {"45 degrees of a square",
       {0, 0, 100, 100, 45},
       {50 - 50 * std::sqrt(2.0), 50 - 50 * std::sqrt(2.0), 100 * std::sqrt(2.0), 100 * std::sqrt(2.0)}},
  };
  for (const auto& c : cases) expect_near(rotated_bounds(c.t), c.expected, c.name);
  EXPECT_EQ(union_rotated_bounds({}), (Rect{0, 0, 0, 0}));
  const std::vector<Transform> one = {{0, 0, 100, 50, 90}};
  EXPECT_EQ(union_rotated_bounds(one), rotated_bounds(one[0]));
  const std::vector<Transform> two = {{0, 0, 10, 10, 0}, {50, -5, 10, 10, 0}};
  expect_near(union_rotated_bounds(two), {0, -5, 60, 15}, "union");
}

TEST(SelectionBounds, needs_two_elements_found) {
  const Slide slide = slide_of({box(1, {0, 0, 10, 10, 0}), box(2, {20, 20, 10, 10, 0})});
  const std::vector<ElementId> one = {id(1)};
  const std::vector<ElementId> one_missing = {id(1), id(9)};
  const std::vector<ElementId> both = {id(2), id(1)};
  EXPECT_FALSE(selection_bounds(slide, one));
  EXPECT_FALSE(selection_bounds(slide, one_missing));
  EXPECT_EQ(selection_bounds(slide, both), (Rect{0, 0, 30, 30}));
}

TEST(SelectionHandles, positions) {
  const auto handles = selection_handles({0, 0, 100, 50, 0});
  const std::vector<Point> expected = {{0, 0},   {50, 0}, {100, 0}, {100, 25}, {100, 50},
                                       {50, 50}, {0, 50}, {0, 25},  {50, -24}};
  for (std::size_t i = 0; i < handles.size(); ++i) {
    EXPECT_EQ(handles[i].kind, static_cast<HandleKind>(i));
    expect_near(handles[i].point, expected[i], "handle");
  }
  // Turned a quarter clockwise, the rotate handle points to the right.
  expect_near(selection_handles({0, 0, 100, 50, 90})[8].point, {50 + 49, 25}, "rotate handle at 90");
  const auto line = line_endpoint_handles({0, 0, 100, 8, 90});
  EXPECT_EQ(line[0].kind, HandleKind::LineStart);
  expect_near(line[0].point, {50, -46}, "line start at 90");
  expect_near(line[1].point, {50, 54}, "line end at 90");
}

TEST(HitTestElement, table) {
  const Slide slide = slide_of({box(1, {0, 0, 100, 100, 0}), box(2, {50, 50, 100, 100, 0}),
                                box(3, {300, 0, 100, 100, 0}, true), box(4, {500, 0, 100, 20, 90})});
  struct Case {
    Point point;
    std::optional<std::uint64_t> expected;
  };
  const std::vector<Case> cases = {
      {{100, 10}, 1},   // right edge included
      {{75, 75}, 2},    // the later of two overlapping elements
      {{10, 10}, 1},    //
      {{350, 50}, {}},  // locked
      {{300, 0}, {}},   // locked, on its edge
      {{550, -30}, 4},  // inside the turned box only
      {{505, 10}, {}},  // inside the unturned box only
      {{nan, 10}, {}},
  };
  for (const auto& c : cases) {
    const auto hit = hit_test_element(slide, c.point);
    if (c.expected) {
      EXPECT_EQ(hit, id(*c.expected)) << c.point.x << "," << c.point.y;
    } else {
      EXPECT_FALSE(hit) << c.point.x << "," << c.point.y;
    }
  }
}

TEST(ElementsInMarquee, separating_axes) {
  const Slide slide = slide_of({box(1, {0, 0, 100, 100, 0}), box(2, {200, 0, 100, 100, 45}),
                                box(3, {0, 200, 10, 10, 0}, true), box(4, {nan, 0, 10, 10, 0})});
  EXPECT_EQ(elements_in_marquee(slide, {100, 100, 10, 10}), std::vector<ElementId>{id(1)});  // touching
  // Inside the turned box's bounds but outside the diamond itself.
  EXPECT_TRUE(elements_in_marquee(slide, {190, -10, 12, 12}).empty());
  EXPECT_EQ(elements_in_marquee(slide, {240, 40, 5, 5}), std::vector<ElementId>{id(2)});
  EXPECT_EQ(elements_in_marquee(slide, {-1000, -1000, 3000, 3000}), (std::vector<ElementId>{id(1), id(2)}));
}

TEST(ResizeByHandle, table) {
  struct Case {
    const char* name;
    Transform t;
    HandleKind handle;
    Point pointer;
    bool keep;
    Transform expected;
  };
  const Transform t{0, 0, 100, 50, 0};
  const std::vector<Case> cases = {
      {"left past the right edge", t, HandleKind::Left, {300, 10}, false, {92, 0, 8, 50, 0}},
      {"right with keep-aspect", t, HandleKind::Right, {200, 0}, true, {0, -25, 200, 100, 0}},
      {"bottom-right free", t, HandleKind::BottomRight, {150, 80}, false, {0, 0, 150, 80, 0}},
      {"top-left with keep takes the larger ratio",
       t,
       HandleKind::TopLeft,
       {-100, -10},
       true,
       {-100, -50, 200, 100, 0}},
      {"rotate handle changes nothing", t, HandleKind::Rotate, {300, 300}, false, t},
      {"line end changes nothing", t, HandleKind::LineEnd, {300, 300}, false, t},
      {"NaN pointer gives the least size", t, HandleKind::Right, {nan, 0}, false, {0, 0, 8, 50, 0}},
      // Turned a quarter, the right edge faces down the slide.
      {"right of a turned box", {0, 0, 100, 50, 90}, HandleKind::Right, {50, 125}, false, {-25, 25, 150, 50, 90}},
  };
  for (const auto& c : cases) expect_near(resize_by_handle(c.t, c.handle, c.pointer, c.keep), c.expected, c.name);
}

TEST(RotateByHandle, table) {
  const Transform t{0, 0, 100, 100, 30};
  struct Case {
    Point pointer;
    std::optional<double> step;
    double expected;
  };
  const std::vector<Case> cases = {
      {{50, 200}, {}, 180},
      {{50, -10}, {}, 0},
      {{-10, 50}, {}, 270},
      {{110, 50}, 180, 180},  // 90 is half a step: away from zero
      {{-10, 50}, 180, 180},  // -90 rounds to -180, then wraps
      {{110, 50}, 60, 120},
      {{50 + std::tan(8 * radians_per_degree) * 100, -50}, 15, 15},
      {{50 - std::tan(8 * radians_per_degree) * 100, -50}, 15, 345},
      {{50 + std::tan(8 * radians_per_degree) * 100, -50}, 0, 8},
  };
  for (const auto& c : cases) {
    const Transform r = rotate_by_handle(t, c.pointer, c.step);
    EXPECT_NEAR(r.rotation, c.expected, 1e-9) << c.pointer.x << "," << c.pointer.y;
    EXPECT_EQ((Rect{r.x, r.y, r.w, r.h}), (Rect{0, 0, 100, 100}));
  }
  EXPECT_EQ(rotate_by_handle(t, {50, 50}, 15), t);
}

TEST(ResizeGroup, scales_members) {
  const std::vector<Transform> members = {{0, 0, 50, 50, 10}, {50, 50, 50, 50, 0}};
  const auto wider = resize_group(members, {0, 0, 100, 100}, HandleKind::Right, {200, 0});
  expect_near(wider[0], {0, 0, 100, 50, 10}, "first member");
  expect_near(wider[1], {100, 50, 100, 50, 0}, "second member");
  EXPECT_EQ(resize_group(members, {0, 0, 100, 100}, HandleKind::Rotate, {200, 0}), members);
  EXPECT_EQ(resize_group(members, {0, 0, 0, 100}, HandleKind::Right, {200, 0}), members);
  EXPECT_EQ(resize_group(members, {0, 0, 100, 100}, HandleKind::LineStart, {200, 0}), members);
}

TEST(LineTransformAndAngleSnap, table) {
  expect_near(line_transform({0, 0}, {100, 0}, 2), {0, -4, 100, 8, 0}, "horizontal");
  expect_near(line_transform({0, 0}, {0, 100}, 2), {-50, 46, 100, 8, 90}, "vertical");
  expect_near(line_transform({10, 10}, {10, 10}, 20), {10, 0, 0, 20, 0}, "point, wide stroke");
  expect_near(line_transform({100, 0}, {0, 0}, nan), {0, -4, 100, 8, 180}, "backwards, NaN width");
  expect_near(snap_angle_45({0, 0}, {10, 1}), {std::sqrt(101.0), 0}, "near horizontal");
  expect_near(snap_angle_45({0, 0}, {-10, -9}), {-std::sqrt(181.0 / 2), -std::sqrt(181.0 / 2)}, "up-left diagonal");
  EXPECT_EQ(snap_angle_45({3, 4}, {3, 4}), (Point{3, 4}));
}

TEST(SnapTransform, ties_and_tolerance) {
  // Slide guides at x 0, 500, 1000; the element's at 600, 650, 700.
  const Slide slide = slide_of({box(1, {0, 0, 10, 10, 0}), box(2, {600, 100, 100, 100, 0})});
  // Left edge 5 from the slide's left edge.
  auto snapped = snap_transform(slide, id(1), {5, 300, 10, 10, 0}, 5);
  EXPECT_EQ(snapped.transform.x, 0.0);
  ASSERT_EQ(snapped.guides.size(), 1u);
  EXPECT_EQ(snapped.guides[0], (GuideLine{0, 0, 500, GuideLine::Orientation::Vertical}));
  EXPECT_EQ(snap_transform(slide, id(1), {5, 300, 10, 10, 0}, 4.99).transform.x, 5.0);
  // Left edge 3 right of 500, right edge 3 left of 600: the earlier guide wins.
  snapped = snap_transform(slide, id(1), {503, 300, 94, 10, 0}, 5);
  EXPECT_EQ(snapped.transform.x, 500.0);
  // A later guide strictly closer wins: right edge 3 from 600 against left edge 4 from 500.
  snapped = snap_transform(slide, id(1), {504, 300, 93, 10, 0}, 5);
  EXPECT_EQ(snapped.transform.x, 507.0);
  // Both axes: the vertical line comes first and reaches over the moved box.
  snapped = snap_transform(slide, id(1), {698, 203, 10, 10, 0}, 5);
  expect_near(snapped.transform, {700, 200, 10, 10, 0}, "both axes");
  ASSERT_EQ(snapped.guides.size(), 2u);
  EXPECT_EQ(snapped.guides[0], (GuideLine{700, 100, 210, GuideLine::Orientation::Vertical}));
  EXPECT_EQ(snapped.guides[1], (GuideLine{200, 600, 710, GuideLine::Orientation::Horizontal}));
  // A NaN tolerance snaps nothing.
  EXPECT_TRUE(snap_transform(slide, id(1), {5, 300, 10, 10, 0}, nan).guides.empty());
}

TEST(SnapPoint, moves_only_the_tested_coordinates) {
  const Slide slide = slide_of({box(1, {600, 100, 100, 100, 0})});
  const auto snapped = snap_point(slide, id(9), {602, 260}, 5);
  EXPECT_EQ(snapped.point, (Point{600, 260}));
  ASSERT_EQ(snapped.guides.size(), 1u);
  EXPECT_EQ(snapped.guides[0], (GuideLine{600, 100, 260, GuideLine::Orientation::Vertical}));
}

ShapeElement path_shape(std::vector<PathCommand> commands) {
  ShapeElement shape;
  shape.shape = ShapeKind::of(ShapeKind::Known::Path);
  shape.path = PathData{std::move(commands)};
  return shape;
}

TEST(MarkerAnchors, table) {
  ShapeElement line;
  line.shape = ShapeKind::of(ShapeKind::Known::Line);
  auto anchors = marker_anchors(line, {0, 0, 100, 8, 0});
  ASSERT_TRUE(anchors.start && anchors.end);
  expect_near(anchors.start->point, {0, 4}, "line start");
  expect_near(anchors.start->direction, {-1, 0}, "line start direction");
  expect_near(anchors.end->direction, {1, 0}, "line end direction");
  anchors = marker_anchors(line, {0, 0, 100, 8, -90});
  expect_near(anchors.end->point, {50, -46}, "turned line end");
  expect_near(anchors.end->direction, {0, -1}, "turned line end direction");
  anchors = marker_anchors(line, {0, 0, 0, 8, 0});
  EXPECT_FALSE(anchors.start || anchors.end);

  const Transform t{0, 0, 100, 100, 0};
  anchors = marker_anchors(
      path_shape({LineTo{1, 1}, MoveTo{0, 0}, MoveTo{0, 0.5}, LineTo{0, 0.5}, CubicTo{0.5, 0.5, 1, 0, 1, 0}}), t);
  ASSERT_TRUE(anchors.end);
  EXPECT_FALSE(anchors.start);
  // The first segment has no length, so the start has no direction.
  expect_near(anchors.end->point, {100, 0}, "path end");
  expect_near(anchors.end->direction, {std::sqrt(0.5), -std::sqrt(0.5)}, "end direction from the second control");

  anchors = marker_anchors(path_shape({MoveTo{0.2, 0.5}, LineTo{0.6, 0.5}}), t);
  ASSERT_TRUE(anchors.start);
  expect_near(anchors.start->point, {20, 50}, "open path start");
  expect_near(anchors.start->direction, {-1, 0}, "open path start direction");
  anchors = marker_anchors(path_shape({MoveTo{0, 0}, LineTo{1, 0}, LineTo{1, 1}, Close{}}), t);
  EXPECT_FALSE(anchors.start || anchors.end);
  anchors = marker_anchors(path_shape({MoveTo{0, 0}, LineTo{1, 0}, Close{}, LineTo{0, 1}}), t);
  EXPECT_FALSE(anchors.start);  // the first subpath is closed
  ASSERT_TRUE(anchors.end);     // drawing after Close starts again at the start
  expect_near(anchors.end->point, {0, 100}, "after close");
  anchors = marker_anchors(path_shape({MoveTo{0.5, 0.5}}), t);
  EXPECT_FALSE(anchors.start || anchors.end);
  EXPECT_FALSE(marker_anchors(ShapeElement{}, t).start);
}

TEST(MarkerOutline, sizes_and_kinds) {
  const MarkerAnchor anchor{{100, 0}, {1, 0}};
  const auto arrow = marker_outline({MarkerKind::of(MarkerKind::Known::Arrow), 10}, 2, anchor);
  ASSERT_TRUE(arrow);
  EXPECT_EQ(arrow->kind, MarkerShape::Kind::Arrow);
  EXPECT_EQ(arrow->depth, 32.0);  // scale 10 counts as 4
  expect_near(arrow->points[0], {100, 0}, "tip");
  expect_near(arrow->points[1], {68, 8}, "first base corner");
  expect_near(arrow->points[2], {68, -8}, "second base corner");
  const auto open = marker_outline({MarkerKind::of(MarkerKind::Known::Open), 1}, 0.5, anchor);
  ASSERT_TRUE(open);
  EXPECT_EQ(open->depth, 4.0);  // width 0.5 counts as 1
  expect_near(open->points[1], {100, 0}, "open tip in the middle");
  const auto dot = marker_outline({MarkerKind::of(MarkerKind::Known::Dot), nan}, nan, anchor);
  ASSERT_TRUE(dot);
  EXPECT_EQ(dot->radius, 1.5);
  EXPECT_EQ(dot->depth, 1.5);
  EXPECT_EQ(marker_outline({MarkerKind::of(MarkerKind::Known::Dot), 0.1}, 4, anchor)->radius, 1.5);
  EXPECT_FALSE(marker_outline({MarkerKind{MarkerKind::Known::Custom, "diamond"}, 1}, 2, anchor));
}

TEST(ReframePath, table) {
  const std::vector<PathCommand> commands = {MoveTo{0, 0}, LineTo{1, 1}, CubicTo{0, 1, 1, 0, 0.5, 0.5}, Close{}};
  EXPECT_EQ(reframe_path(commands, {0, 0, 100, 100, 0}, {0, 0, 100, 0, 0}), commands);
  const auto moved = reframe_path(commands, {0, 0, 100, 100, 0}, {0, 0, 200, 200, 0});
  ASSERT_EQ(moved.size(), 4u);
  EXPECT_EQ(std::get<MoveTo>(moved[0]), (MoveTo{0, 0}));
  EXPECT_EQ(std::get<LineTo>(moved[1]), (LineTo{0.5, 0.5}));
  EXPECT_EQ(std::get<CubicTo>(moved[2]), (CubicTo{0, 0.5, 0.5, 0, 0.25, 0.25}));
  EXPECT_TRUE(std::holds_alternative<Close>(moved[3]));
  // Into a target turned a quarter: the source's top-left lands at the target's bottom-left.
  const auto turned = reframe_path(commands, {0, 0, 100, 100, 0}, {0, 0, 100, 100, 90});
  const auto& first = std::get<MoveTo>(turned[0]);
  EXPECT_NEAR(first.x, 0.0, eps);
  EXPECT_NEAR(first.y, 1.0, eps);
}

}  // namespace
}  // namespace lumivale::core
