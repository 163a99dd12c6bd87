#include "lumivale/render/pdf/path_outline.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <variant>

#include "lumivale/base/overloaded.hpp"
#include "lumivale/pdf/content.hpp"

namespace lumivale::render::pdf {
namespace {

constexpr double two_pi = 2.0 * std::numbers::pi;
constexpr double flattening_tolerance = 0.01;

// An elliptic arc in the axes u and v about c: P(t) = c + u cos t + v sin t.
// Axes (rx, 0) and (0, ry) run clockwise on the page from +x.
struct ArcAxes {
  core::Point centre;
  core::Point u;
  core::Point v;

  core::Point at(double t) const {
    const double cs = std::cos(t);
    const double sn = std::sin(t);
    return {centre.x + u.x * cs + v.x * sn, centre.y + u.y * cs + v.y * sn};
  }
  core::Point tangent(double t) const {
    const double cs = std::cos(t);
    const double sn = std::sin(t);
    return {-u.x * sn + v.x * cs, -u.y * sn + v.y * cs};
  }
};

// The cubic pieces of the arc from `start` through `sweep`; the sink's current
// point is taken to be at the arc's start. `Sink` is a PathWriter or a Path.
template <class Sink>
void append_arc(Sink& out, const ArcAxes& axes, double radius, double start, double sweep) {
  const std::int64_t pieces = arc_piece_count(radius, sweep);
  if (pieces == 0) return;
  const double phi = sweep / static_cast<double>(pieces);
  const double k = 4.0 / 3.0 * std::tan(phi / 4.0);
  for (std::int64_t i = 0; i < pieces; ++i) {
    const double t0 = start + static_cast<double>(i) * phi;
    const double t1 = i + 1 == pieces ? start + sweep : t0 + phi;
    const core::Point p0 = axes.at(t0);
    const core::Point d0 = axes.tangent(t0);
    const core::Point p1 = axes.at(t1);
    const core::Point d1 = axes.tangent(t1);
    out.cubic_to(p0.x + k * d0.x, p0.y + k * d0.y, p1.x - k * d1.x, p1.y - k * d1.y, p1.x, p1.y);
  }
}

void append_circle_arc(Path& out, core::Point centre, double radius, double start, double sweep) {
  append_arc(out, {centre, {radius, 0.0}, {0.0, radius}}, radius, start, sweep);
}

template <class Sink>
void append_rounded_rect(Sink& out, const RoundedRectShape& s) {
  constexpr double pi = std::numbers::pi;
  const double r = s.radius;
  const auto corner = [&](double cx, double cy, double start) {
    append_arc(out, {{cx, cy}, {r, 0.0}, {0.0, r}}, r, start, pi / 2.0);
  };
  out.move_to(s.x0, s.y0 + r);
  corner(s.x0 + r, s.y0 + r, pi);
  out.line_to(s.x1 - r, s.y0);
  corner(s.x1 - r, s.y0 + r, 1.5 * pi);
  out.line_to(s.x1, s.y1 - r);
  corner(s.x1 - r, s.y1 - r, 0.0);
  out.line_to(s.x0 + r, s.y1);
  corner(s.x0 + r, s.y1 - r, pi / 2.0);
  out.close();
}

}  // namespace

std::int64_t arc_piece_count(double radius, double sweep) {
  if (!std::isfinite(radius) || !std::isfinite(sweep)) return 0;
  const double per_turn =
      std::min(std::max(std::pow(1.1163 * std::abs(radius) / flattening_tolerance, 1.0 / 6.0), 3.999999),
               max_arc_pieces_per_turn);
  // Saturates far beyond any count a caller could draw, inside the integer range.
  return static_cast<std::int64_t>(std::min(std::ceil(per_turn * std::abs(sweep) / two_pi), 1e18));
}

void PathWriter::move_to(double x, double y) {
  finite_ &= out_.op("m", x, y);
  has_current_ = true;
  current_ = subpath_start_ = {x, y};
}

void PathWriter::line_to(double x, double y) {
  if (!has_current_) return move_to(x, y);
  finite_ &= out_.op("l", x, y);
  current_ = {x, y};
}

void PathWriter::quad_to(double qx, double qy, double x, double y) {
  if (!has_current_) move_to(qx, qy);
  const core::Point p0 = current_;
  cubic_to(p0.x + 2.0 / 3.0 * (qx - p0.x), p0.y + 2.0 / 3.0 * (qy - p0.y), x + 2.0 / 3.0 * (qx - x),
           y + 2.0 / 3.0 * (qy - y), x, y);
}

void PathWriter::cubic_to(double x1, double y1, double x2, double y2, double x, double y) {
  if (!has_current_) move_to(x1, y1);
  finite_ &= out_.op("c", x1, y1, x2, y2, x, y);
  current_ = {x, y};
}

void PathWriter::close() {
  if (!has_current_) return;
  out_.op("h");
  current_ = subpath_start_;
}

void PathWriter::rect(double x, double y, double w, double h) {
  finite_ &= out_.op("re", x, y, w, h);
  has_current_ = true;
  current_ = subpath_start_ = {x, y};
}

void write_path_elements(PathWriter& out, const Path& path) {
  for (const auto& element : path.elements) {
    std::visit(base::Overloaded{
                   [&](const core::MoveTo& m) { out.move_to(m.x, m.y); },
                   [&](const core::LineTo& l) { out.line_to(l.x, l.y); },
                   [&](const core::CubicTo& c) { out.cubic_to(c.x1, c.y1, c.x2, c.y2, c.x, c.y); },
                   [&](const core::Close&) { out.close(); },
               },
               static_cast<const core::PathCommand::variant&>(element));
  }
}

void write_rounded_rect_path(PathWriter& out, const RoundedRectShape& shape) {
  if (shape.radius == 0.0) return out.rect(shape.x0, shape.y0, shape.x1 - shape.x0, shape.y1 - shape.y0);
  append_rounded_rect(out, shape);
}

Path rounded_rect_path(const RoundedRectShape& shape) {
  Path path;
  append_rounded_rect(path, shape);
  return path;
}

void write_ellipse_path(PathWriter& out, const EllipseShape& e) {
  // Starting on the longer axis keeps the seam where the curve is flattest.
  const ArcAxes axes =
      e.rx >= e.ry ? ArcAxes{{e.cx, e.cy}, {e.rx, 0.0}, {0.0, e.ry}} : ArcAxes{{e.cx, e.cy}, {0.0, e.ry}, {-e.rx, 0.0}};
  const core::Point start = axes.at(0.0);
  out.move_to(start.x, start.y);
  append_arc(out, axes, std::max(e.rx, e.ry), 0.0, two_pi);
  out.close();
}

Path circle_segment_path(const CircleSegmentShape& s) {
  const core::Point c{s.cx, s.cy};
  // Not finite stays so, and the segment is refused where it is written.
  const double sweep = std::isfinite(s.sweep_angle) ? std::clamp(s.sweep_angle, -two_pi, two_pi) : s.sweep_angle;
  const double end = s.start_angle + sweep;
  const auto on = [&](double radius, double angle) {
    return core::Point{c.x + radius * std::cos(angle), c.y + radius * std::sin(angle)};
  };
  Path path;
  const core::Point inner_start = on(s.inner_radius, s.start_angle);
  const core::Point outer_start = on(s.outer_radius, s.start_angle);
  const core::Point inner_end = on(s.inner_radius, end);
  path.move_to(inner_start.x, inner_start.y);
  path.line_to(outer_start.x, outer_start.y);
  append_circle_arc(path, c, s.outer_radius, s.start_angle, sweep);
  path.line_to(inner_end.x, inner_end.y);
  append_circle_arc(path, c, s.inner_radius, end, -sweep);
  path.close();
  return path;
}

}  // namespace lumivale::render::pdf
