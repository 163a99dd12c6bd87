#include "lumivale/render/paint/shape_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace lumivale::render {

core::Point turn_about_box_centre(core::Point point, const core::Transform& transform) {
  if (transform.rotation == 0.0) return point;
  const double theta = transform.rotation * core::radians_per_degree;
  const double cs = std::cos(theta);
  const double sn = std::sin(theta);
  const double cx = transform.x + 0.5 * transform.w;
  const double cy = transform.y + 0.5 * transform.h;
  const double dx = point.x - cx;
  const double dy = point.y - cy;
  return {cx + dx * cs - dy * sn, cy + dx * sn + dy * cs};
}

std::array<core::Point, 3> triangle_points(const core::Transform& b) {
  return {{{b.x + 0.5 * b.w, b.y}, {b.x + b.w, b.y + b.h}, {b.x, b.y + b.h}}};
}

std::array<core::Point, 7> arrow_points(const core::Transform& b) {
  const double head = b.x + 0.6 * b.w;
  return {{{b.x, b.y + 0.25 * b.h},
           {head, b.y + 0.25 * b.h},
           {head, b.y},
           {b.x + b.w, b.y + 0.5 * b.h},
           {head, b.y + b.h},
           {head, b.y + 0.75 * b.h},
           {b.x, b.y + 0.75 * b.h}}};
}

std::array<core::Point, 10> star_points(const core::Transform& b) {
  const double cx = b.x + 0.5 * b.w;
  const double cy = b.y + 0.5 * b.h;
  const double rx = 0.5 * b.w;
  const double ry = 0.5 * b.h;
  std::array<core::Point, 10> points;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double angle = double(i) * 0.6283185307179586 - 1.5707963267948966;
    const double f = i % 2 == 0 ? 1.0 : 0.382;
    points[i] = {cx + std::cos(angle) * f * rx, cy + std::sin(angle) * f * ry};
  }
  return points;
}

std::array<core::Point, 2> line_endpoints(const core::Transform& t) {
  const double y = t.y + 0.5 * t.h;
  return {turn_about_box_centre({t.x, y}, t), turn_about_box_centre({t.x + t.w, y}, t)};
}

std::vector<DashSegment> dashed_box_outline(const core::Transform& t) {
  const core::Point corners[] = {{t.x, t.y}, {t.x + t.w, t.y}, {t.x + t.w, t.y + t.h}, {t.x, t.y + t.h}};
  std::vector<DashSegment> out;
  for (std::size_t edge = 0; edge < 4; ++edge) {
    const core::Point a = corners[edge];
    const core::Point b = corners[(edge + 1) % 4];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (!(length > 0.0)) continue;
    const double ux = (b.x - a.x) / length;
    const double uy = (b.y - a.y) / length;
    double t0 = 0.0;
    for (std::size_t dash = 1; dash <= max_placeholder_dashes_per_edge; ++dash) {
      const double t1 =
          dash == max_placeholder_dashes_per_edge ? length : std::min(t0 + placeholder_dash_length, length);
      const core::Point p0 = turn_about_box_centre({a.x + ux * t0, a.y + uy * t0}, t);
      const core::Point p1 = turn_about_box_centre({a.x + ux * t1, a.y + uy * t1}, t);
      out.push_back({p0.x, p0.y, p1.x, p1.y});
      t0 = t1 + placeholder_dash_gap;
      if (!(length > t0)) break;
    }
  }
  return out;
}

}  // namespace lumivale::render
