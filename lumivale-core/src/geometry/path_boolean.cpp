#include "lumivale/core/geometry/path_boolean.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>

#include <clipper.hpp>

#include "lumivale/core/geometry/geometry.hpp"

namespace lumivale::core {
namespace {

namespace clip = ClipperLib;

// Clipper works on integers: slide units are counted in thousandths, so
// rounding moves a point by at most 0.0005.
constexpr double grid_per_unit = 1000.0;
// Beyond this the scaled coordinates would leave Clipper's 62-bit range; such
// subpaths (and non-finite ones) cannot take part in an operation.
constexpr double coordinate_limit = 1e12;
// Largest distance between a curve and its flattened polyline; with the
// rounding above this keeps results well inside `path_boolean_accuracy`.
constexpr double flatness = 0.02;
// Keeps one curve's polyline bounded whatever its coordinates.
constexpr int max_segments_per_curve = 4096;
constexpr double close_gap = 1e-9;

struct Curve {
  Point c1;
  Point c2;
  Point end;
};

struct Subpath {
  Point start;
  std::vector<Curve> curves;
};

// The operand form: closed subpaths of cubic curves in slide coordinates.
using Outline = std::vector<Subpath>;

Curve straight(Point a, Point b) {
  return {{a.x + (b.x - a.x) / 3.0, a.y + (b.y - a.y) / 3.0},
          {a.x + 2.0 * (b.x - a.x) / 3.0, a.y + 2.0 * (b.y - a.y) / 3.0},
          b};
}

Point point_of(double x, double y) { return {x, y}; }

// Closed subpaths of one input, mapped to the slide. Drawing outside a
// subpath is ignored; a subpath without curves is dropped.
Outline outline_of(const PlacedPath& input) {
  Outline outline;
  std::optional<Subpath> open;
  Point current;
  auto finish = [&] {
    if (!open) return;
    if (!open->curves.empty()) {
      const Point last = open->curves.back().end;
      if (std::abs(last.x - open->start.x) > close_gap || std::abs(last.y - open->start.y) > close_gap) {
        open->curves.push_back(straight(last, open->start));
      }
      outline.push_back(std::move(*open));
    }
    open.reset();
  };
  for (const PathCommand& command : input.commands) {
    if (const auto* move = std::get_if<MoveTo>(&command)) {
      finish();
      current = point_of(move->x, move->y);
      open = Subpath{current, {}};
    } else if (const auto* line = std::get_if<LineTo>(&command)) {
      if (!open) continue;
      const Point to = point_of(line->x, line->y);
      open->curves.push_back(straight(current, to));
      current = to;
    } else if (const auto* cubic = std::get_if<CubicTo>(&command)) {
      if (!open) continue;
      open->curves.push_back({{cubic->x1, cubic->y1}, {cubic->x2, cubic->y2}, {cubic->x, cubic->y}});
      current = point_of(cubic->x, cubic->y);
    } else {
      finish();
    }
  }
  finish();

  for (Subpath& subpath : outline) {
    subpath.start = unit_point_to_slide(input.transform, subpath.start);
    for (Curve& curve : subpath.curves) {
      curve.c1 = unit_point_to_slide(input.transform, curve.c1);
      curve.c2 = unit_point_to_slide(input.transform, curve.c2);
      curve.end = unit_point_to_slide(input.transform, curve.end);
    }
  }
  return outline;
}

bool usable(Point p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::abs(p.x) <= coordinate_limit &&
         std::abs(p.y) <= coordinate_limit;
}

clip::IntPoint to_grid(Point p) {
  return {static_cast<clip::cInt>(std::llround(p.x * grid_per_unit)),
          static_cast<clip::cInt>(std::llround(p.y * grid_per_unit))};
}

Point from_grid(const clip::IntPoint& p) {
  return {static_cast<double>(p.X) / grid_per_unit, static_cast<double>(p.Y) / grid_per_unit};
}

// Enough segments that the polyline stays within `flatness` of the curve: a
// cubic's second derivative is at most 6 * the larger control polygon
// bend, and n chords of a curve stray at most max|B''| / (8 n^2).
int segments_for(Point p0, const Curve& curve) {
  const double bend1 = std::hypot(p0.x - 2.0 * curve.c1.x + curve.c2.x, p0.y - 2.0 * curve.c1.y + curve.c2.y);
  const double bend2 =
      std::hypot(curve.c1.x - 2.0 * curve.c2.x + curve.end.x, curve.c1.y - 2.0 * curve.c2.y + curve.end.y);
  const double needed = std::ceil(std::sqrt(0.75 * std::max(bend1, bend2) / flatness));
  if (!(needed >= 1.0)) return 1;
  return needed >= max_segments_per_curve ? max_segments_per_curve : static_cast<int>(needed);
}

Point cubic_at(Point p0, const Curve& curve, double t) {
  const double u = 1.0 - t;
  const double a = u * u * u, b = 3.0 * u * u * t, c = 3.0 * u * t * t, d = t * t * t;
  return {a * p0.x + b * curve.c1.x + c * curve.c2.x + d * curve.end.x,
          a * p0.y + b * curve.c1.y + c * curve.c2.y + d * curve.end.y};
}

clip::Paths flatten(const Outline& outline) {
  clip::Paths paths;
  for (const Subpath& subpath : outline) {
    bool fits = usable(subpath.start);
    for (const Curve& curve : subpath.curves) fits = fits && usable(curve.c1) && usable(curve.c2) && usable(curve.end);
    if (!fits) continue;
    clip::Path path{to_grid(subpath.start)};
    Point from = subpath.start;
    for (const Curve& curve : subpath.curves) {
      const int segments = segments_for(from, curve);
      for (int i = 1; i < segments; ++i) path.push_back(to_grid(cubic_at(from, curve, double(i) / segments)));
      path.push_back(to_grid(curve.end));
      from = curve.end;
    }
    paths.push_back(std::move(path));
  }
  return paths;
}

Outline outline_of(const clip::Paths& paths) {
  Outline outline;
  for (const clip::Path& path : paths) {
    if (path.size() < 3) continue;
    Subpath subpath{from_grid(path.front()), {}};
    subpath.curves.reserve(path.size());
    Point from = subpath.start;
    for (std::size_t i = 1; i <= path.size(); ++i) {
      const Point to = from_grid(path[i % path.size()]);
      subpath.curves.push_back(straight(from, to));
      from = to;
    }
    outline.push_back(std::move(subpath));
  }
  return outline;
}

// One operation of the facility, both operands read even-odd. Nothing when
// Clipper refuses (it reports by exception, which stops here).
std::optional<clip::Paths> apply(clip::ClipType type, const clip::Paths& subject, const clip::Paths& other) {
  try {
    clip::Clipper clipper;
    clipper.AddPaths(subject, clip::ptSubject, true);
    clipper.AddPaths(other, clip::ptClip, true);
    clip::Paths result;
    if (!clipper.Execute(type, result, clip::pftEvenOdd, clip::pftEvenOdd)) return std::nullopt;
    return result;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// R is either an input as given, or what the facility made of the inputs so far.
struct Folded {
  std::optional<Outline> untouched;
  clip::Paths paths;
  bool empty() const { return untouched ? untouched->empty() : paths.empty(); }
  clip::Paths flat() const { return untouched ? flatten(*untouched) : paths; }
  Outline outline() const { return untouched ? *untouched : outline_of(paths); }
};

std::optional<Folded> fold(clip::ClipType type, std::span<const Outline> operands, bool stop_when_empty) {
  Folded result{operands.front(), {}};
  for (std::size_t k = 1; k < operands.size(); ++k) {
    auto next = apply(type, result.flat(), flatten(operands[k]));
    if (!next) return std::nullopt;
    result = Folded{std::nullopt, std::move(*next)};
    if (stop_when_empty && result.empty()) return std::nullopt;
  }
  return result;
}

void widen(double& low, double& high, double value) {
  if (std::isnan(value)) return;
  low = std::min(low, value);
  high = std::max(high, value);
}

std::optional<CombinedPath> build(const Outline& outline) {
  if (outline.empty()) return std::nullopt;
  constexpr double inf = std::numeric_limits<double>::infinity();
  double min_x = inf, min_y = inf, max_x = -inf, max_y = -inf;
  auto take = [&](Point p) {
    widen(min_x, max_x, p.x);
    widen(min_y, max_y, p.y);
  };
  for (const Subpath& subpath : outline) {
    take(subpath.start);
    for (const Curve& curve : subpath.curves) {
      take(curve.c1);
      take(curve.c2);
      take(curve.end);
    }
  }
  const double width = max_x - min_x;
  const double height = max_y - min_y;
  if (!(width > 0.0) || !(height > 0.0)) return std::nullopt;

  auto unit = [&](Point p) { return Point{(p.x - min_x) / width, (p.y - min_y) / height}; };
  CombinedPath result;
  result.transform = Transform{min_x, min_y, width, height, 0.0};
  for (const Subpath& subpath : outline) {
    const Point start = unit(subpath.start);
    result.commands.push_back(MoveTo{start.x, start.y});
    for (const Curve& curve : subpath.curves) {
      const Point c1 = unit(curve.c1), c2 = unit(curve.c2), end = unit(curve.end);
      result.commands.push_back(CubicTo{c1.x, c1.y, c2.x, c2.y, end.x, end.y});
    }
    result.commands.push_back(Close{});
  }
  return result;
}

}  // namespace

std::optional<CombinedPath> combine_paths(std::span<const PlacedPath> inputs, PathBooleanOp op) {
  if (inputs.empty()) return std::nullopt;
  std::vector<Outline> operands;
  operands.reserve(inputs.size());
  for (const PlacedPath& input : inputs) {
    operands.push_back(outline_of(input));
    if (operands.back().empty()) return std::nullopt;
  }

  std::optional<Folded> result;
  switch (op) {
    case PathBooleanOp::Union:
      result = fold(clip::ctUnion, operands, false);
      break;
    case PathBooleanOp::Intersection:
      result = fold(clip::ctIntersection, operands, true);
      break;
    default: {
      const std::span<const Outline> others = std::span<const Outline>(operands).subspan(1);
      std::optional<Folded> subtracted;
      if (!others.empty()) subtracted = fold(clip::ctUnion, others, false);
      if (others.empty() || (subtracted && subtracted->empty())) {
        result = Folded{operands.front(), {}};
      } else if (subtracted) {
        auto difference = apply(clip::ctDifference, flatten(operands.front()), subtracted->flat());
        if (difference) result = Folded{std::nullopt, std::move(*difference)};
      }
      break;
    }
  }
  if (!result || result->empty()) return std::nullopt;
  return build(result->outline());
}

}  // namespace lumivale::core
