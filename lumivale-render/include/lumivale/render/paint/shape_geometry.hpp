// The point lists of the shapes painters draw as polygons or single lines, and
// the dashed outline of the placeholder box, computed once for every back end:
//
//   const auto points = triangle_points(element.transform);
//   painter.fill_polygon(points, element.transform, fill);   // the painter turns them
//   for (const DashSegment& s : dashed_box_outline(t)) painter.stroke_line(s.x0, s.y0, s.x1, s.y1, stroke);
//
// Polygon points lie in the unturned box; line_endpoints and the dashes are
// turned already, since stroke_line takes no element transform.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "lumivale/core/geometry/geometry.hpp"
#include "lumivale/core/model/values.hpp"

namespace lumivale::render {

struct DashSegment {
  double x0 = 0.0;
  double y0 = 0.0;
  double x1 = 0.0;
  double y1 = 0.0;
  friend bool operator==(const DashSegment&, const DashSegment&) = default;
};

inline constexpr double placeholder_dash_length = 12.0;
inline constexpr double placeholder_dash_gap = 8.0;
// A huge box would otherwise give billions of dashes; the last one allowed
// runs to the corner.
inline constexpr std::size_t max_placeholder_dashes_per_edge = 10'000;

// The point turned about the box centre by the transform's rotation (degrees,
// clockwise on screen); returned as it is, bit for bit, at exactly 0.
core::Point turn_about_box_centre(core::Point point, const core::Transform& transform);

// Apex at the top centre, then bottom right, bottom left.
std::array<core::Point, 3> triangle_points(const core::Transform& box);
// Pointing right: the shaft over the middle half of the height, the head from 0.6 of the width.
std::array<core::Point, 7> arrow_points(const core::Transform& box);
// Five points inscribed in the box's ellipse, the top one first, then clockwise;
// inner points at 0.382 of the radii.
std::array<core::Point, 10> star_points(const core::Transform& box);
// The box's horizontal middle line, left end first, turned.
std::array<core::Point, 2> line_endpoints(const core::Transform& transform);
// The box outline cut into dashes of 12 with gaps of 8: top, right, bottom,
// left, each edge from the corner before it; every dash turned.
std::vector<DashSegment> dashed_box_outline(const core::Transform& transform);

}  // namespace lumivale::render
