#include "lumivale/render/slide/line_markers.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <variant>
#include <vector>

#include "lumivale/base/overloaded.hpp"

namespace lumivale::render {
namespace {

using core::Point;

// Subdivisions of one cubic when its length is measured; deep enough for
// 0.01 on any curve a slide holds, and bounded for the curves it does not.
constexpr int max_length_depth = 10;
// Halvings of a parameter interval when a length is looked for.
constexpr int max_parameter_steps = 50;
// The cut search takes at most 64 steps beyond its first candidate.
constexpr int max_cut_candidates = 66;

Point lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
double distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

// A straight segment (its ends in p[0] and p[3]) or a cubic.
struct Segment {
  bool cubic = false;
  std::array<Point, 4> p{};
  double length = 0.0;

  Point at(double t) const {
    if (!cubic) return lerp(p[0], p[3], t);
    const double s = 1.0 - t;
    const double a = s * s * s, b = 3.0 * s * s * t, c = 3.0 * s * t * t, d = t * t * t;
    return {a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x, a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y};
  }
};

using Cubic = std::array<Point, 4>;

// The halves of a cubic at t (de Casteljau).
std::pair<Cubic, Cubic> split(const Cubic& c, double t) {
  const Point ab = lerp(c[0], c[1], t), bc = lerp(c[1], c[2], t), cd = lerp(c[2], c[3], t);
  const Point abc = lerp(ab, bc, t), bcd = lerp(bc, cd, t);
  const Point mid = lerp(abc, bcd, t);
  return {{c[0], ab, abc, mid}, {mid, bcd, cd, c[3]}};
}

// The arc length within `tolerance`: where the control polygon and the chord
// agree, their mean; elsewhere the halves, each with half the tolerance.
double cubic_length(const Cubic& c, double tolerance, int depth = 0) {
  const double chord = distance(c[0], c[3]);
  const double polygon = distance(c[0], c[1]) + distance(c[1], c[2]) + distance(c[2], c[3]);
  if (depth >= max_length_depth || !(polygon - chord > tolerance)) return (chord + polygon) / 2.0;
  const auto [left, right] = split(c, 0.5);
  return cubic_length(left, tolerance / 2.0, depth + 1) + cubic_length(right, tolerance / 2.0, depth + 1);
}

// The cubic's parameter at arc length `length` from its start.
double cubic_parameter_at(const Cubic& c, double length) {
  double lo = 0.0, hi = 1.0, t = 0.5;
  for (int step = 0; step < max_parameter_steps; ++step) {
    t = (lo + hi) / 2.0;
    const double measured = cubic_length(split(c, t).first, marker_length_accuracy / 4.0);
    if (std::abs(measured - length) <= marker_length_accuracy / 2.0) break;
    (measured < length ? lo : hi) = t;
  }
  return t;
}

double parameter_at(const Segment& segment, double length) {
  if (length <= 0.0) return 0.0;
  if (length >= segment.length) return 1.0;
  if (!segment.cubic) return length / segment.length;
  return cubic_parameter_at(segment.p, length);
}

// The part of a segment between two parameters.
Segment piece(const Segment& segment, double t0, double t1) {
  Segment out = segment;
  if (!segment.cubic) {
    out.p[0] = segment.at(t0);
    out.p[3] = segment.at(t1);
    return out;
  }
  Cubic c = split(segment.p, t1).first;
  if (t0 > 0.0 && t1 > 0.0) c = split(c, t0 / t1).second;
  out.p = c;
  return out;
}

struct Subpath {
  std::vector<Segment> segments;
  bool closed = false;
  double length = 0.0;

  Point point_at(double length_from_start) const {
    double remaining = length_from_start;
    for (const Segment& segment : segments) {
      if (remaining <= segment.length) return segment.at(parameter_at(segment, remaining));
      remaining -= segment.length;
    }
    return segments.back().p[3];
  }
};

// Subpaths at every move; a close ends one and marks it closed. A line or
// cubic without a current point starts where it begins.
std::vector<Subpath> split_subpaths(const Path& path) {
  std::vector<Subpath> out;
  Subpath current;
  Point at, start;
  bool has_point = false;
  const auto flush = [&] {
    if (!current.segments.empty()) out.push_back(std::move(current));
    current = {};
  };
  const auto add = [&](Segment segment) {
    segment.length =
        segment.cubic ? cubic_length(segment.p, marker_length_accuracy) : distance(segment.p[0], segment.p[3]);
    current.length += segment.length;
    current.segments.push_back(segment);
    at = segment.p[3];
  };
  for (const auto& element : path.elements) {
    std::visit(base::Overloaded{
                   [&](const core::MoveTo& m) {
                     flush();
                     at = start = {m.x, m.y};
                     has_point = true;
                   },
                   [&](const core::LineTo& l) {
                     if (!has_point) {
                       at = start = {l.x, l.y};
                       has_point = true;
                       return;
                     }
                     add({false, {at, at, Point{l.x, l.y}, Point{l.x, l.y}}});
                   },
                   [&](const core::CubicTo& c) {
                     if (!has_point) {
                       at = start = {c.x1, c.y1};
                       has_point = true;
                     }
                     add({true, {at, Point{c.x1, c.y1}, Point{c.x2, c.y2}, Point{c.x, c.y}}});
                   },
                   [&](const core::Close&) {
                     current.closed = !current.segments.empty();
                     flush();
                     at = start;
                   },
               },
               static_cast<const core::PathCommand::variant&>(element));
  }
  flush();
  return out;
}

// How far from its end (`from_end`) or start the open subpath is cut for a
// marker reaching `trim` back from the anchor: from the trim on, in fixed
// steps, the first point lying at least trim - 0.01 behind the tip.
double cut_distance(const Subpath& subpath, double trim, const core::MarkerAnchor& anchor, bool from_end) {
  const double total = subpath.length;
  const double step = std::max((total - trim) / 64.0, 0.1);
  double d = trim;
  double last = trim;
  for (int candidate = 0; candidate < max_cut_candidates && total > d; ++candidate) {
    last = d;
    const Point p = subpath.point_at(from_end ? total - d : d);
    const double behind = (p.x - anchor.point.x) * anchor.direction.x + (p.y - anchor.point.y) * anchor.direction.y;
    if (behind <= marker_length_accuracy - trim) break;
    d += step;
  }
  return last;
}

void append_kept(Path& out, const Subpath& subpath, double s, double e) {
  const bool whole = s == 0.0 && e == subpath.length;
  bool started = false;
  double a = 0.0;
  for (const Segment& segment : subpath.segments) {
    const double from = std::max(s - a, 0.0);
    const double to = std::min(e - a, segment.length);
    a += segment.length;
    if (!(to > from)) continue;
    const Segment kept = whole ? segment : piece(segment, parameter_at(segment, from), parameter_at(segment, to));
    if (!started) {
      out.move_to(kept.p[0].x, kept.p[0].y);
      started = true;
    }
    if (kept.cubic) {
      out.cubic_to(kept.p[1].x, kept.p[1].y, kept.p[2].x, kept.p[2].y, kept.p[3].x, kept.p[3].y);
    } else {
      out.line_to(kept.p[3].x, kept.p[3].y);
    }
  }
  if (started && subpath.closed) out.close();
}

}  // namespace

Path trim_path_for_markers(const Path& path, double start_trim, double end_trim,
                           const std::optional<core::MarkerAnchor>& start,
                           const std::optional<core::MarkerAnchor>& end) {
  const std::vector<Subpath> subpaths = split_subpaths(path);
  Path out;
  for (std::size_t i = 0; i < subpaths.size(); ++i) {
    const Subpath& subpath = subpaths[i];
    double s = 0.0;
    double e = subpath.length;
    if (!subpath.closed && i == 0 && start_trim != 0.0 && start) s = cut_distance(subpath, start_trim, *start, false);
    if (!subpath.closed && i + 1 == subpaths.size() && end_trim != 0.0 && end)
      e = subpath.length - cut_distance(subpath, end_trim, *end, true);
    const bool untrimmed = s == 0.0 && e == subpath.length;
    if (!(s < e) && !untrimmed) continue;
    append_kept(out, subpath, s, e);
  }
  return out;
}

bool paint_line_with_markers(const core::ShapeElement& shape, const core::Transform& transform,
                             const core::Stroke& stroke, Painter& painter) {
  const core::MarkerAnchors turned = core::marker_anchors(shape, transform);
  const auto outline_at = [&](const std::optional<core::Marker>& marker,
                              const std::optional<core::MarkerAnchor>& anchor) -> std::optional<core::MarkerShape> {
    if (!marker || !anchor) return std::nullopt;
    return core::marker_outline(*marker, stroke.width, *anchor);
  };
  const std::optional<core::MarkerShape> start = outline_at(shape.marker_start, turned.start);
  const std::optional<core::MarkerShape> end = outline_at(shape.marker_end, turned.end);
  if (!(stroke.width > 0.0) || (!start && !end)) return false;

  core::PathData centre_line;
  if (shape.shape.is(core::ShapeKind::Known::Line)) {
    centre_line.commands = {core::MoveTo{0.0, 0.5}, core::LineTo{1.0, 0.5}};
  } else if (shape.path) {
    // Commands before the first move have no start point: they are dropped.
    const auto& commands = shape.path->commands;
    const auto first_move = std::ranges::find_if(commands, [](const core::PathCommand& command) {
      return std::holds_alternative<core::MoveTo>(static_cast<const core::PathCommand::variant&>(command));
    });
    centre_line.commands.assign(first_move, commands.end());
  } else {
    return false;
  }
  // Trimmed unturned, where lengths are the line's own; the painter turns it.
  const core::Transform unturned{transform.x, transform.y, transform.w, transform.h, 0.0};
  const Path placed = path_in_box(centre_line, {transform.x, transform.y, transform.w, transform.h});
  const core::MarkerAnchors anchors = core::marker_anchors(shape, unturned);
  const double half_width = stroke.width / 2.0;
  const Path trimmed = trim_path_for_markers(placed, start ? start->depth + half_width : 0.0,
                                             end ? end->depth + half_width : 0.0, anchors.start, anchors.end);
  if (!trimmed.empty())
    painter.stroke_path(core::PathData{trimmed.elements}, {0.0, 0.0, 1.0, 1.0}, transform, stroke, shape.stroke_dash);

  // The markers' points are turned already.
  for (const auto& marker : {start, end}) {
    if (!marker) continue;
    switch (marker->kind) {
      case core::MarkerShape::Kind::Arrow:
        painter.fill_polygon(marker->points, unturned, stroke.color);
        break;
      case core::MarkerShape::Kind::Open:
        painter.stroke_polyline(marker->points, unturned, stroke);
        break;
      case core::MarkerShape::Kind::Dot: {
        const double r = marker->radius;
        painter.fill_ellipse({marker->centre.x - r, marker->centre.y - r, 2.0 * r, 2.0 * r}, unturned, stroke.color);
        break;
      }
    }
  }
  return true;
}

}  // namespace lumivale::render
