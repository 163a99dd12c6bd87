#include "lumivale/editor/overlay/overlay.hpp"

#include <algorithm>
#include <cmath>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/table.hpp"
#include "lumivale/text/layout.hpp"

namespace lumivale::editor {
namespace {

Point rotate(Point v, double degrees) {
  const double a = degrees * core::radians_per_degree;
  const double c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Point centre_of(const core::Transform& t) { return {t.x + t.w / 2.0, t.y + t.h / 2.0}; }

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool small_element(const core::Transform& t, double scale) { return 10.0 * scale > std::min(t.w, t.h); }

bool within(double v, double lo, double hi) { return lo <= v && v <= hi; }

}  // namespace

Point local_point(const core::Transform& t, Point pointer) {
  const Point c = centre_of(t);
  const Point d = rotate({pointer.x - c.x, pointer.y - c.y}, -t.rotation);
  return {t.w / 2.0 + d.x, t.h / 2.0 + d.y};
}

core::Transform transform_in_view(const core::Transform& t, const PanZoom& view) {
  return {view.pan_x + view.zoom * t.x, view.pan_y + view.zoom * t.y, view.zoom * t.w, view.zoom * t.h, t.rotation};
}

std::vector<HandlePoint> selection_handle_points(const core::Transform& t, double scale) {
  const Point c = centre_of(t);
  const double hw = t.w / 2.0, hh = t.h / 2.0;
  std::vector<HandlePoint> handles;
  auto add = [&](HandleKind kind, Point relative) {
    const Point r = rotate(relative, t.rotation);
    handles.push_back({{c.x + r.x, c.y + r.y}, kind});
  };
  if (small_element(t, scale)) {
    if (t.w >= t.h) {
      add(HandleKind::left, {-hw, 0.0});
      add(HandleKind::right, {hw, 0.0});
    } else {
      add(HandleKind::top, {0.0, -hh});
      add(HandleKind::bottom, {0.0, hh});
    }
    return handles;
  }
  const double push = 0.5 * scale;
  add(HandleKind::top_left, {-hw - push, -hh - push});
  add(HandleKind::top_right, {hw + push, -hh - push});
  add(HandleKind::bottom_right, {hw + push, hh + push});
  add(HandleKind::bottom_left, {-hw - push, hh + push});
  if (std::min(t.w, t.h) >= 24.0 * scale) add(HandleKind::rotate, {0.0, -hh - 14.5 * scale});
  return handles;
}

HandleKind handle_hit_test(const core::Transform& t, Point pointer, double scale) {
  const bool small = small_element(t, scale);
  std::optional<HandlePoint> best;
  double best_distance = 0.0;
  for (const HandlePoint& handle : selection_handle_points(t, scale)) {
    const double radius = handle.kind == HandleKind::rotate || small ? 6.0 * scale : 8.0 * scale;
    const double d = distance(handle.point, pointer);
    if (d <= radius && (!best || d < best_distance)) {
      best = handle;
      best_distance = d;
    }
  }
  if (best) return best->kind;
  if (small) return HandleKind::none;

  const Point local = local_point(t, pointer);
  const double o = 0.5 * scale;
  if (within(local.x, -o, t.w + o)) {
    if (within(local.y, -5.0 * scale, scale)) return HandleKind::top;
    if (within(local.y - t.h, -scale, 5.0 * scale)) return HandleKind::bottom;
  }
  if (within(local.y, -o, t.h + o)) {
    if (within(local.x, -5.0 * scale, scale)) return HandleKind::left;
    if (within(local.x - t.w, -scale, 5.0 * scale)) return HandleKind::right;
  }
  return HandleKind::none;
}

HandleKind line_endpoint_hit(const core::Transform& line, Point pointer, double scale) {
  const auto ends = core::line_endpoint_handles(line);
  const double radius = 6.0 * scale;
  const double d_start = distance(ends[0].point, pointer);
  const double d_end = distance(ends[1].point, pointer);
  const bool start = d_start <= radius, end = d_end <= radius;
  if (start) return end && d_end < d_start ? HandleKind::line_end : HandleKind::line_start;
  return end ? HandleKind::line_end : HandleKind::none;
}

ColumnEdgeHit table_column_edge_hit(const core::Transform& t, const core::TableElement& table, Point pointer,
                                    double scale) {
  const double tolerance = 6.0 * scale;
  const Point local = local_point(t, pointer);
  if (!within(local.y, -tolerance, t.h + tolerance)) return {};
  const std::vector<double> edges = core::table_column_edges(table, t.w);
  ColumnEdgeHit hit;
  double best = 0.0;
  for (std::size_t i = 1; i + 1 < edges.size(); ++i) {
    const double d = std::abs(edges[i] - local.x);
    if (d <= tolerance && (!hit.found || d < best)) {
      hit = {true, i};
      best = d;
    }
  }
  return hit;
}

Point handle_grab_offset(const core::Transform& t, HandleKind kind, Point pointer) {
  const Point local = local_point(t, pointer);
  Point grabbed;
  switch (kind) {
    case HandleKind::top_left:
      grabbed = {0.0, 0.0};
      break;
    case HandleKind::top:
      grabbed = {local.x, 0.0};
      break;
    case HandleKind::top_right:
      grabbed = {t.w, 0.0};
      break;
    case HandleKind::right:
      grabbed = {t.w, local.y};
      break;
    case HandleKind::bottom_right:
      grabbed = {t.w, t.h};
      break;
    case HandleKind::bottom:
      grabbed = {local.x, t.h};
      break;
    case HandleKind::bottom_left:
      grabbed = {0.0, t.h};
      break;
    case HandleKind::left:
      grabbed = {0.0, local.y};
      break;
    default:
      return {0.0, 0.0};
  }
  const Point c = centre_of(t);
  const Point r = rotate({grabbed.x - t.w / 2.0, grabbed.y - t.h / 2.0}, t.rotation);
  return {c.x + r.x - pointer.x, c.y + r.y - pointer.y};
}

Point corner_badge_anchor(const core::Transform& t, double size) {
  const Point corner = core::selection_handles(t)[0].point;
  const Point c = centre_of(t);
  const double length = distance(corner, c);
  if (!(length > 0.0)) return corner;
  const double k = 12.0 * size / length;
  return {corner.x + (corner.x - c.x) * k, corner.y + (corner.y - c.y) * k};
}

core::Color selection_accent_color(double t) {
  const double m = std::clamp(t, 0.0, 1.0);
  return {static_cast<std::uint8_t>(std::round(10.0 * m)), static_cast<std::uint8_t>(std::round(122.0 + 10.0 * m)), 255,
          255};
}

TextFramesOverlay text_frames_in_view(const core::Slide& slide, const PanZoom& view) {
  TextFramesOverlay overlay;
  for (const core::Element& element : slide.elements) {
    if (!element.kind.as<core::TextElement>()) continue;
    const core::Transform shown = transform_in_view(element.transform, view);
    overlay.text_frames.push_back({shown.x, shown.y, shown.w, shown.h});
  }
  overlay.slide_origin = {view.pan_x, view.pan_y};
  overlay.slide_size = {view.zoom * slide.size.w, view.zoom * slide.size.h};
  return overlay;
}

std::optional<core::Transform> elements_bounds_in_view(const core::Slide& slide, std::span<const core::ElementId> ids,
                                                       const PanZoom& view) {
  const auto bounds = core::selection_bounds(slide, ids);
  if (!bounds) return std::nullopt;
  return transform_in_view({bounds->x, bounds->y, bounds->w, bounds->h, 0.0}, view);
}

text::Layout overlay_label_layout(std::string_view label, double scale, const text::FontCollection& fonts) {
  text::LayoutBuilder builder;
  builder.push_default(
      text::FontFamilies{{std::string("Sora"), text::GenericFamily::SystemUi, text::GenericFamily::SansSerif}});
  builder.push_default(text::FontSize{static_cast<float>(11.5 * scale)});
  builder.push_default(text::FontWeight{600.0f});
  return builder.build(fonts, label);
}

core::Size overlay_label_size(std::string_view label, double scale, const text::FontCollection& fonts) {
  const text::Layout layout = overlay_label_layout(label, scale, fonts);
  return {layout.width() + 16.0 * scale, layout.height() + 6.0 * scale};
}

BadgePlacement place_badge_clear(const Rect& rect, core::Size label, const TextFramesOverlay& overlay, double scale) {
  const double s = scale;
  const double bw = std::max(15.0 * s, label.w + 14.0 * s);
  const double bh = std::max(15.4 * s, label.h + 16.0 * s);
  const Point candidates[] = {
      {rect.x - 4.0 * s, rect.y - 42.0 * s},
      {rect.x + rect.w + 4.0 * s - bw, rect.y - 42.0 * s},
      {rect.x - 6.0 * s - bw, rect.y},
      {rect.x - 4.0 * s, rect.y + rect.h + 6.0 * s},
  };
  const Point& origin = overlay.slide_origin;
  const core::Size& size = overlay.slide_size;
  auto clear = [&](Point p) {
    const bool inside =
        p.x >= origin.x && p.y >= origin.y && p.x + bw <= origin.x + size.w && p.y + bh <= origin.y + size.h;
    if (!inside) return false;
    return std::none_of(overlay.text_frames.begin(), overlay.text_frames.end(), [&](const Rect& frame) {
      return p.x < frame.x + frame.w && frame.x < p.x + bw && p.y < frame.y + frame.h && frame.y < p.y + bh;
    });
  };
  for (const Point& candidate : candidates)
    if (clear(candidate)) return {candidate, true};
  return {candidates[0], false};
}

BadgePlacement assistant_badge_position(Point point, const BadgeTrack& track, core::Size label,
                                        const TextFramesOverlay& overlay, double scale) {
  struct End {
    Point offset;
    bool clear = true;
  };
  auto end = [&](const std::optional<Rect>& rect) {
    if (!rect) return End{{-4.0 * scale, -42.0 * scale}, true};
    const BadgePlacement placed = place_badge_clear(*rect, label, overlay, scale);
    return End{{placed.position.x - rect->x, placed.position.y - rect->y}, placed.clear};
  };
  const End from = end(track.from);
  const End to = end(track.to);
  const double t = std::clamp(track.progress, 0.0, 1.0);
  return {{point.x + from.offset.x + t * (to.offset.x - from.offset.x),
           point.y + from.offset.y + t * (to.offset.y - from.offset.y)},
          t < 0.5 ? from.clear : to.clear};
}

}  // namespace lumivale::editor
