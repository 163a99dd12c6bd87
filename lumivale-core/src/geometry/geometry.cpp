#include "lumivale/core/geometry/geometry.hpp"
#include "lumivale/core/geometry/local_point.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/element.hpp"

namespace lumivale::core {
namespace {

Point rotate(Point offset, double theta) {
  const double c = std::cos(theta);
  const double s = std::sin(theta);
  return {offset.x * c - offset.y * s, offset.x * s + offset.y * c};
}

Point centre_of(const Transform& t) { return {t.x + t.w / 2.0, t.y + t.h / 2.0}; }

// A point in the element's frame, measured from the unrotated top-left corner.
Point to_local(const Transform& t, Point point) {
  const Point c = centre_of(t);
  const Point p = rotate({point.x - c.x, point.y - c.y}, -t.rotation * radians_per_degree);
  return {p.x + t.w / 2.0, p.y + t.h / 2.0};
}

Point offset_from_centre(const Transform& t, Point offset) {
  const Point c = centre_of(t);
  const Point r = rotate(offset, t.rotation * radians_per_degree);
  return {c.x + r.x, c.y + r.y};
}

std::array<Point, 4> corners(const Transform& t) {
  const double hw = t.w / 2.0;
  const double hh = t.h / 2.0;
  return {offset_from_centre(t, {-hw, -hh}), offset_from_centre(t, {hw, -hh}), offset_from_centre(t, {hw, hh}),
          offset_from_centre(t, {-hw, hh})};
}

struct Extent {
  double min_x = std::numeric_limits<double>::quiet_NaN();
  double min_y = std::numeric_limits<double>::quiet_NaN();
  double max_x = std::numeric_limits<double>::quiet_NaN();
  double max_y = std::numeric_limits<double>::quiet_NaN();

  // fmin and fmax take the other operand when one is NaN.
  void add(Point p) {
    min_x = std::fmin(min_x, p.x);
    min_y = std::fmin(min_y, p.y);
    max_x = std::fmax(max_x, p.x);
    max_y = std::fmax(max_y, p.y);
  }
  void add(const Extent& e) {
    min_x = std::fmin(min_x, e.min_x);
    min_y = std::fmin(min_y, e.min_y);
    max_x = std::fmax(max_x, e.max_x);
    max_y = std::fmax(max_y, e.max_y);
  }
  Rect rect() const { return {min_x, min_y, max_x - min_x, max_y - min_y}; }
};

Extent extent_of(const Transform& t) {
  Extent e;
  for (const Point& p : corners(t)) e.add(p);
  return e;
}

bool moves_left(HandleKind h) {
  return h == HandleKind::TopLeft || h == HandleKind::BottomLeft || h == HandleKind::Left;
}
bool moves_right(HandleKind h) {
  return h == HandleKind::TopRight || h == HandleKind::Right || h == HandleKind::BottomRight;
}
bool moves_top(HandleKind h) { return h == HandleKind::TopLeft || h == HandleKind::Top || h == HandleKind::TopRight; }
bool moves_bottom(HandleKind h) {
  return h == HandleKind::BottomLeft || h == HandleKind::Bottom || h == HandleKind::BottomRight;
}
bool is_box_handle(HandleKind h) { return static_cast<std::uint8_t>(h) <= static_cast<std::uint8_t>(HandleKind::Left); }

// The best offset among the tested values against the guides; a later
// candidate must be strictly closer to win.
struct Snap {
  std::optional<double> offset;
  const SnapGuide* guide = nullptr;
};

Snap best_snap(const std::vector<SnapGuide>& guides, std::span<const double> tested, double tolerance) {
  Snap best;
  for (const auto& guide : guides) {
    for (double value : tested) {
      const double offset = guide.at - value;
      if (!(std::fabs(offset) <= tolerance)) continue;
      if (!best.offset || std::fabs(offset) < std::fabs(*best.offset)) {
        best.offset = offset;
        best.guide = &guide;
      }
    }
  }
  return best;
}

std::optional<MarkerAnchor> anchor_from(std::span<const Point> points, const Transform& t) {
  if (points.empty()) return std::nullopt;
  const Point p0 = points[0];
  for (std::size_t i = 1; i < points.size(); ++i) {
    const Point v{(p0.x - points[i].x) * t.w, (p0.y - points[i].y) * t.h};
    const double length = std::hypot(v.x, v.y);
    if (length != 0.0) {
      return MarkerAnchor{unit_point_to_slide(t, p0),
                          rotate({v.x / length, v.y / length}, t.rotation * radians_per_degree)};
    }
  }
  return std::nullopt;
}

struct Subpath {
  std::vector<Point> first;
  std::vector<Point> last;
  bool closed = false;
};

std::vector<Subpath> split_subpaths(const std::vector<PathCommand>& commands) {
  std::vector<Subpath> kept;
  std::optional<Point> current;
  Point start;
  Subpath open;
  bool drawing = false;
  auto finish = [&](bool closed) {
    if (drawing) {
      open.closed = closed;
      kept.push_back(std::move(open));
    }
    open = Subpath{};
    drawing = false;
  };
  auto segment = [&](std::vector<Point> points) {
    if (!drawing) open.first = points;
    open.last = std::move(points);
    drawing = true;
  };
  for (const auto& command : commands) {
    if (const auto* m = std::get_if<MoveTo>(&command)) {
      finish(false);
      start = {m->x, m->y};
      current = start;
    } else if (const auto* l = std::get_if<LineTo>(&command)) {
      if (!current) continue;
      const Point end{l->x, l->y};
      segment({*current, end});
      current = end;
    } else if (const auto* c = std::get_if<CubicTo>(&command)) {
      if (!current) continue;
      const Point end{c->x, c->y};
      segment({*current, {c->x1, c->y1}, {c->x2, c->y2}, end});
      current = end;
    } else if (current) {
      finish(true);
      current = start;
    }
  }
  finish(false);
  return kept;
}

}  // namespace

Point slide_point_to_local(const Transform& transform, Point point) { return to_local(transform, point); }

Point unit_point_to_slide(const Transform& transform, Point point) {
  const double theta = transform.rotation * radians_per_degree;
  const double cos_theta = std::cos(theta);
  const double sin_theta = std::sin(theta);
  const double dx = point.x * transform.w - transform.w / 2.0;
  const double dy = point.y * transform.h - transform.h / 2.0;
  const double cx = transform.x + transform.w / 2.0;
  const double cy = transform.y + transform.h / 2.0;
  return {cx + (dx * cos_theta - dy * sin_theta), cy + (dx * sin_theta + dy * cos_theta)};
}

Rect rotated_bounds(const Transform& transform) { return extent_of(transform).rect(); }

Rect union_rotated_bounds(std::span<const Transform> transforms) {
  if (transforms.empty()) return {};
  Extent all;
  for (const auto& t : transforms) all.add(extent_of(t));
  return all.rect();
}

std::optional<Rect> selection_bounds(const Slide& slide, std::span<const ElementId> ids) {
  std::vector<Transform> found;
  for (const auto& id : ids) {
    const auto it = std::find_if(slide.elements.begin(), slide.elements.end(),
                                 [&](const Element& element) { return element.id == id; });
    if (it != slide.elements.end()) found.push_back(it->transform);
  }
  if (found.size() < 2) return std::nullopt;
  return union_rotated_bounds(found);
}

std::array<SelectionHandle, 9> selection_handles(const Transform& t) {
  const double hw = t.w / 2.0;
  const double hh = t.h / 2.0;
  const std::array<Point, 9> offsets = {Point{-hw, -hh}, {0.0, -hh}, {hw, -hh},
                                        {hw, 0.0},       {hw, hh},   {0.0, hh},
                                        {-hw, hh},       {-hw, 0.0}, {0.0, -(hh + rotate_handle_distance)}};
  std::array<SelectionHandle, 9> handles{};
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    handles[i] = {offset_from_centre(t, offsets[i]), static_cast<HandleKind>(i)};
  }
  return handles;
}

std::array<SelectionHandle, 2> line_endpoint_handles(const Transform& t) {
  Point start{t.x, t.y + t.h / 2.0};
  Point end{t.x + t.w, t.y + t.h / 2.0};
  if (t.rotation != 0.0) {
    start = offset_from_centre(t, {-t.w / 2.0, 0.0});
    end = offset_from_centre(t, {t.w / 2.0, 0.0});
  }
  return {SelectionHandle{start, HandleKind::LineStart}, SelectionHandle{end, HandleKind::LineEnd}};
}

std::optional<ElementId> hit_test_element(const Slide& slide, Point point) {
  for (auto it = slide.elements.rbegin(); it != slide.elements.rend(); ++it) {
    if (it->locked) continue;
    const auto& t = it->transform;
    const Point local = to_local(t, point);
    if (0.0 <= local.x && local.x <= t.w && 0.0 <= local.y && local.y <= t.h) return it->id;
  }
  return std::nullopt;
}

std::vector<ElementId> elements_in_marquee(const Slide& slide, const Rect& marquee) {
  const std::array<Point, 4> rect_corners = {Point{marquee.x, marquee.y},
                                             {marquee.x + marquee.w, marquee.y},
                                             {marquee.x + marquee.w, marquee.y + marquee.h},
                                             {marquee.x, marquee.y + marquee.h}};
  std::vector<ElementId> ids;
  for (const auto& element : slide.elements) {
    if (element.locked) continue;
    const auto& t = element.transform;
    const auto box = corners(t);
    const double theta = t.rotation * radians_per_degree;
    const std::array<Point, 4> axes = {
        Point{1.0, 0.0}, {0.0, 1.0}, {std::cos(theta), std::sin(theta)}, {-std::sin(theta), std::cos(theta)}};
    // Written as "every projection overlaps" so that NaN geometry never meets.
    const bool meets = std::all_of(axes.begin(), axes.end(), [&](Point axis) {
      auto project = [&](const std::array<Point, 4>& points) {
        double lo = std::numeric_limits<double>::infinity();
        double hi = -lo;
        for (const Point& p : points) {
          const double d = p.x * axis.x + p.y * axis.y;
          if (std::isnan(d)) return std::pair{d, d};
          lo = std::min(lo, d);
          hi = std::max(hi, d);
        }
        return std::pair{lo, hi};
      };
      const auto [a_lo, a_hi] = project(box);
      const auto [b_lo, b_hi] = project(rect_corners);
      return a_hi >= b_lo && b_hi >= a_lo;
    });
    if (meets) ids.push_back(element.id);
  }
  return ids;
}

Transform resize_by_handle(const Transform& t, HandleKind handle, Point pointer, bool keep_aspect) {
  if (!is_box_handle(handle)) return t;
  const Point local = to_local(t, pointer);
  const bool left = moves_left(handle), right = moves_right(handle);
  const bool top = moves_top(handle), bottom = moves_bottom(handle);
  double w = right ? local.x : left ? t.w - local.x : t.w;
  double h = bottom ? local.y : top ? t.h - local.y : t.h;
  w = std::fmax(w, minimum_box_side);
  h = std::fmax(h, minimum_box_side);
  if (keep_aspect && t.w > 0.0 && t.h > 0.0) {
    const double rw = w / t.w;
    const double rh = h / t.h;
    double scale = 0.0;
    if (handle == HandleKind::Left || handle == HandleKind::Right) {
      scale = rw;
    } else if (handle == HandleKind::Top || handle == HandleKind::Bottom) {
      scale = rh;
    } else {
      scale = std::max(rw, rh);
      if (std::isnan(scale)) scale = rw;
    }
    w = std::fmax(scale * t.w, minimum_box_side);
    h = std::fmax(scale * t.h, minimum_box_side);
  }
  const double cx = right ? w / 2.0 : left ? t.w - w / 2.0 : t.w / 2.0;
  const double cy = bottom ? h / 2.0 : top ? t.h - h / 2.0 : t.h / 2.0;
  const Point centre = offset_from_centre(t, {cx - t.w / 2.0, cy - t.h / 2.0});
  return {centre.x - w / 2.0, centre.y - h / 2.0, w, h, t.rotation};
}

Transform rotate_by_handle(const Transform& t, Point pointer, std::optional<double> step_degrees) {
  const Point c = centre_of(t);
  const Point v{pointer.x - c.x, pointer.y - c.y};
  if (v.x == 0.0 && v.y == 0.0) return t;
  double angle = std::atan2(v.x, -v.y) * degrees_per_radian;
  if (step_degrees && *step_degrees > 0.0) angle = std::round(angle / *step_degrees) * *step_degrees;
  double rotation = std::fmod(angle, 360.0);
  if (rotation < 0.0) rotation += 360.0;
  Transform result = t;
  result.rotation = rotation;
  return result;
}

std::vector<Transform> resize_group(std::span<const Transform> transforms, const Rect& group, HandleKind handle,
                                    Point pointer) {
  std::vector<Transform> result(transforms.begin(), transforms.end());
  if (handle == HandleKind::Rotate || !(group.w > 0.0) || !(group.h > 0.0)) return result;
  const Transform next = resize_by_handle({group.x, group.y, group.w, group.h, 0.0}, handle, pointer, false);
  const double sx = next.w / group.w;
  const double sy = next.h / group.h;
  for (auto& t : result) {
    const Point c = centre_of(t);
    const double ncx = (c.x - group.x) / group.w * next.w + next.x;
    const double ncy = (c.y - group.y) / group.h * next.h + next.y;
    const double w = t.w * sx;
    const double h = t.h * sy;
    t = {ncx - w / 2.0, ncy - h / 2.0, w, h, t.rotation};
  }
  return result;
}

Point snap_angle_45(Point start, Point end) {
  const double dx = end.x - start.x;
  const double dy = end.y - start.y;
  const double d = std::hypot(dx, dy);
  if (d == 0.0) return end;
  constexpr double eighth = 0.7853981633974483;  // pi / 4
  const double angle = std::round(std::atan2(dy, dx) / eighth) * eighth;
  return {start.x + d * std::cos(angle), start.y + d * std::sin(angle)};
}

Transform line_transform(Point start, Point end, double stroke_width) {
  const double dx = end.x - start.x;
  const double dy = end.y - start.y;
  const double length = std::hypot(dx, dy);
  const double angle = length == 0.0 ? 0.0 : std::atan2(dy, dx) * degrees_per_radian;
  const double height = stroke_width > minimum_box_side ? stroke_width : minimum_box_side;
  const double mx = (start.x + end.x) / 2.0;
  const double my = (start.y + end.y) / 2.0;
  return {mx - length / 2.0, my - height / 2.0, length, height, angle};
}

namespace {

// The slide's edges and centre lines, then the edges and centres of every
// other element.
SnapGuides snap_guides(const Slide& slide, const ElementId& moved) {
  SnapGuides guides;
  const double W = slide.size.w;
  const double H = slide.size.h;
  for (double at : {0.0, W / 2.0, W}) guides.vertical.push_back({0.0, H, at});
  for (double at : {0.0, H / 2.0, H}) guides.horizontal.push_back({0.0, W, at});
  for (const auto& element : slide.elements) {
    if (element.id == moved) continue;
    const Rect b = rotated_bounds(element.transform);
    for (double at : {b.x, b.x + b.w / 2.0, b.x + b.w}) guides.vertical.push_back({b.y, b.y + b.h, at});
    for (double at : {b.y, b.y + b.h / 2.0, b.y + b.h}) guides.horizontal.push_back({b.x, b.x + b.w, at});
  }
  return guides;
}

}  // namespace

SnappedTransform snap_transform(const Slide& slide, const ElementId& moved, const Transform& proposed,
                                double tolerance) {
  const SnapGuides guides = snap_guides(slide, moved);
  const Rect b = rotated_bounds(proposed);
  const std::array<double, 3> xs = {b.x, b.x + b.w / 2.0, b.x + b.w};
  const std::array<double, 3> ys = {b.y, b.y + b.h / 2.0, b.y + b.h};
  const Snap sx = best_snap(guides.vertical, xs, tolerance);
  const Snap sy = best_snap(guides.horizontal, ys, tolerance);
  SnappedTransform result{proposed, {}};
  result.transform.x += sx.offset.value_or(0.0);
  result.transform.y += sy.offset.value_or(0.0);
  // Guide lines reach over the box where it now stands.
  const Rect moved_box{b.x + sx.offset.value_or(0.0), b.y + sy.offset.value_or(0.0), b.w, b.h};
  if (sx.guide) {
    result.guides.push_back({sx.guide->at, std::fmin(sx.guide->from, moved_box.y),
                             std::fmax(sx.guide->to, moved_box.y + moved_box.h), GuideLine::Orientation::Vertical});
  }
  if (sy.guide) {
    result.guides.push_back({sy.guide->at, std::fmin(sy.guide->from, moved_box.x),
                             std::fmax(sy.guide->to, moved_box.x + moved_box.w), GuideLine::Orientation::Horizontal});
  }
  return result;
}

SnappedPoint snap_point(const Slide& slide, const ElementId& moved, Point point, double tolerance) {
  const SnapGuides guides = snap_guides(slide, moved);
  const std::array<double, 1> xs = {point.x};
  const std::array<double, 1> ys = {point.y};
  const Snap sx = best_snap(guides.vertical, xs, tolerance);
  const Snap sy = best_snap(guides.horizontal, ys, tolerance);
  SnappedPoint result{point, {}};
  if (sx.guide) result.point.x = sx.guide->at;
  if (sy.guide) result.point.y = sy.guide->at;
  if (sx.guide) {
    result.guides.push_back({sx.guide->at, std::fmin(sx.guide->from, result.point.y),
                             std::fmax(sx.guide->to, result.point.y), GuideLine::Orientation::Vertical});
  }
  if (sy.guide) {
    result.guides.push_back({sy.guide->at, std::fmin(sy.guide->from, result.point.x),
                             std::fmax(sy.guide->to, result.point.x), GuideLine::Orientation::Horizontal});
  }
  return result;
}

MarkerAnchors marker_anchors(const ShapeElement& shape, const Transform& t) {
  MarkerAnchors anchors;
  if (shape.shape.is(ShapeKind::Known::Line)) {
    if (t.w == 0.0) return anchors;
    const double theta = t.rotation * radians_per_degree;
    const Point d{std::cos(theta), std::sin(theta)};
    const auto ends = line_endpoint_handles(t);
    anchors.start = MarkerAnchor{ends[0].point, {-d.x, -d.y}};
    anchors.end = MarkerAnchor{ends[1].point, d};
    return anchors;
  }
  if (!shape.shape.is(ShapeKind::Known::Path) || !shape.path) return anchors;
  const auto subpaths = split_subpaths(shape.path->commands);
  if (subpaths.empty()) return anchors;
  if (!subpaths.front().closed) anchors.start = anchor_from(subpaths.front().first, t);
  if (!subpaths.back().closed) {
    std::vector<Point> reversed(subpaths.back().last.rbegin(), subpaths.back().last.rend());
    anchors.end = anchor_from(reversed, t);
  }
  return anchors;
}

std::optional<MarkerShape> marker_outline(const Marker& marker, double stroke_width, const MarkerAnchor& anchor) {
  if (marker.kind.is(MarkerKind::Known::Custom)) return std::nullopt;
  const double scale = std::isnan(marker.scale) ? 1.0 : std::clamp(marker.scale, 0.25, 4.0);
  const double size = std::fmax(stroke_width, 1.0) * scale;
  const Point p = anchor.point;
  const Point d = anchor.direction;
  const Point n{-d.y, d.x};
  const Point b1{p.x - 4.0 * size * d.x + size * n.x, p.y - 4.0 * size * d.y + size * n.y};
  const Point b2{p.x - 4.0 * size * d.x - size * n.x, p.y - 4.0 * size * d.y - size * n.y};
  MarkerShape shape;
  if (marker.kind.is(MarkerKind::Known::Arrow)) {
    shape.kind = MarkerShape::Kind::Arrow;
    shape.points = {p, b1, b2};
    shape.depth = 4.0 * size;
  } else if (marker.kind.is(MarkerKind::Known::Open)) {
    shape.kind = MarkerShape::Kind::Open;
    shape.points = {b1, p, b2};
    shape.depth = 4.0 * size;
  } else {
    shape.kind = MarkerShape::Kind::Dot;
    shape.centre = p;
    shape.radius = 1.5 * size;
    shape.depth = 1.5 * size;
  }
  return shape;
}

std::vector<PathCommand> reframe_path(std::span<const PathCommand> commands, const Transform& source,
                                      const Transform& target) {
  std::vector<PathCommand> result(commands.begin(), commands.end());
  if (!(target.w > 0.0) || !(target.h > 0.0)) return result;
  auto map = [&](double& x, double& y) {
    const Point local = to_local(target, unit_point_to_slide(source, {x, y}));
    x = local.x / target.w;
    y = local.y / target.h;
  };
  for (auto& command : result) {
    if (auto* m = std::get_if<MoveTo>(&command)) {
      map(m->x, m->y);
    } else if (auto* l = std::get_if<LineTo>(&command)) {
      map(l->x, l->y);
    } else if (auto* c = std::get_if<CubicTo>(&command)) {
      map(c->x1, c->y1);
      map(c->x2, c->y2);
      map(c->x, c->y);
    }
  }
  return result;
}

}  // namespace lumivale::core
