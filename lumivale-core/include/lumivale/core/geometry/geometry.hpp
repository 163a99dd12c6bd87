// Plane geometry of slide elements: points in slide units (x to the right, y
// downwards) and the mapping of an element's unit box onto the slide; the
// boxes elements cover once rotated, selection handles and hit tests, what
// dragging a handle does, snapping to guides, lines drawn between two points
// and where line-end markers sit.
//
// A path point p of an element's unit box ((0, 0) top-left, (1, 1)
// bottom-right of the unrotated box) lands on the slide at
// c + rotate((p.x * w - w / 2, p.y * h - h / 2), rotation), c being the centre
// of the box; a positive rotation turns clockwise on screen.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "lumivale/core/model/style.hpp"
#include "lumivale/core/model/values.hpp"

namespace lumivale::core {

struct Slide;
struct ShapeElement;

struct Point {
  double x = 0.0;
  double y = 0.0;
  friend constexpr bool operator==(const Point&, const Point&) = default;
};

// Degrees to radians, as every rotation of the model is converted.
inline constexpr double radians_per_degree = 0.017453292519943295;
inline constexpr double degrees_per_radian = 57.29577951308232;

// The slide position of a point of the transform's unit box.
Point unit_point_to_slide(const Transform& transform, Point point);

// The axis-aligned box of the rotated element; a NaN corner coordinate is
// ignored in favour of the others.
Rect rotated_bounds(const Transform& transform);
// {0, 0, 0, 0} for no transforms.
Rect union_rotated_bounds(std::span<const Transform> transforms);
// Present only when at least two of the ids are on the slide.
std::optional<Rect> selection_bounds(const Slide& slide, std::span<const ElementId> ids);

enum class HandleKind : std::uint8_t {
  TopLeft = 0,
  Top = 1,
  TopRight = 2,
  Right = 3,
  BottomRight = 4,
  Bottom = 5,
  BottomLeft = 6,
  Left = 7,
  Rotate = 8,
  LineStart = 9,
  LineEnd = 10,
};

struct SelectionHandle {
  Point point;
  HandleKind kind = HandleKind::TopLeft;
  friend constexpr bool operator==(const SelectionHandle&, const SelectionHandle&) = default;
};

// How far beyond the top edge the rotate handle sits, in the element's frame.
inline constexpr double rotate_handle_distance = 24.0;
// The smallest width or height a handle drag leaves, and a drawn line's least
// height.
inline constexpr double minimum_box_side = 8.0;

// TopLeft to Rotate, in that order.
std::array<SelectionHandle, 9> selection_handles(const Transform& transform);
// LineStart, then LineEnd: the ends of the box's horizontal centre line.
std::array<SelectionHandle, 2> line_endpoint_handles(const Transform& transform);

// The frontmost unlocked element whose box holds the point, edges included.
std::optional<ElementId> hit_test_element(const Slide& slide, Point point);
// The unlocked elements whose rotated box meets the rectangle (touching
// counts), in slide order.
std::vector<ElementId> elements_in_marquee(const Slide& slide, const Rect& marquee);

// Dragging one of the eight box handles; other kinds change nothing.
Transform resize_by_handle(const Transform& transform, HandleKind handle, Point pointer, bool keep_aspect);
// The rotation pointing the rotate handle at the pointer, in [0, 360),
// rounded to the step when one above 0 is given.
Transform rotate_by_handle(const Transform& transform, Point pointer, std::optional<double> step_degrees);
// Members scaled with their common box, in the same order.
std::vector<Transform> resize_group(std::span<const Transform> transforms, const Rect& group, HandleKind handle,
                                    Point pointer);

// The end turned about the start to the nearest multiple of 45 degrees.
Point snap_angle_45(Point start, Point end);
// The transform of a line element joining the two points.
Transform line_transform(Point start, Point end, double stroke_width);

// A segment an edge or centre can snap to: for a vertical guide from y to y
// at x, for a horizontal one from x to x at y.
struct SnapGuide {
  double from = 0.0;
  double to = 0.0;
  double at = 0.0;
  friend constexpr bool operator==(const SnapGuide&, const SnapGuide&) = default;
};

struct SnapGuides {
  std::vector<SnapGuide> vertical;
  std::vector<SnapGuide> horizontal;
};

struct GuideLine {
  enum class Orientation : std::uint8_t { Vertical = 0, Horizontal = 1 };
  double position = 0.0;
  double from = 0.0;
  double to = 0.0;
  Orientation orientation = Orientation::Vertical;
  friend constexpr bool operator==(const GuideLine&, const GuideLine&) = default;
};

struct SnappedTransform {
  Transform transform;
  std::vector<GuideLine> guides;  // the vertical one first
};

struct SnappedPoint {
  Point point;
  std::vector<GuideLine> guides;  // the vertical one first
};

// On a tie the earlier guide and the earlier tested value (left, centre,
// right; top, middle, bottom) win.
SnappedTransform snap_transform(const Slide& slide, const ElementId& moved, const Transform& proposed,
                                double tolerance);
SnappedPoint snap_point(const Slide& slide, const ElementId& moved, Point point, double tolerance);

// Where a line-end marker sits, and the unit direction out of the line's end.
struct MarkerAnchor {
  Point point;
  Point direction;
  friend constexpr bool operator==(const MarkerAnchor&, const MarkerAnchor&) = default;
};

struct MarkerAnchors {
  std::optional<MarkerAnchor> start;
  std::optional<MarkerAnchor> end;
};

// Line shapes and the open ends of path shapes have anchors.
MarkerAnchors marker_anchors(const ShapeElement& shape, const Transform& transform);

struct MarkerShape {
  enum class Kind { Arrow, Open, Dot };
  Kind kind = Kind::Arrow;
  // Arrow: tip, then the base corners. Open: base corner, tip, base corner.
  std::array<Point, 3> points{};
  Point centre;         // Dot
  double radius = 0.0;  // Dot
  double depth = 0.0;   // how far the stroke is pulled back from the anchor
};

// None for a custom marker kind.
std::optional<MarkerShape> marker_outline(const Marker& marker, double stroke_width, const MarkerAnchor& anchor);

// Commands of the source's unit box re-expressed in the target's unit box;
// unchanged when the target has no area.
std::vector<PathCommand> reframe_path(std::span<const PathCommand> commands, const Transform& source,
                                      const Transform& target);

}  // namespace lumivale::core
