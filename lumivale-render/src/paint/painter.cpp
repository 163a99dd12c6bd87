#include "lumivale/render/paint/painter.hpp"

#include <algorithm>
#include <cmath>

#include "lumivale/base/overloaded.hpp"

namespace lumivale::render {

ImageDraw default_image_draw(const core::Rect& rect, const core::Transform& transform, std::string_view key,
                             float opacity) {
  ImageDraw image;
  image.key = key;
  image.rect = rect;
  image.transform = transform;
  image.opacity = opacity;
  return image;
}

void Painter::draw_image(const core::Rect& rect, const core::Transform& transform, std::string_view key,
                         float opacity) {
  draw_image_with(default_image_draw(rect, transform, key, opacity));
}

Affine rect_rotation_transform(const core::Transform& transform) {
  if (transform.rotation == 0.0) return Affine::identity();
  const double theta = transform.rotation * core::radians_per_degree;
  const double cs = std::cos(theta);
  const double sn = std::sin(theta);
  const double cx = transform.x + transform.w / 2.0;
  const double cy = transform.y + transform.h / 2.0;
  return {cs, sn, -sn, cs, cx - cx * cs + cy * sn, cy - cx * sn - cy * cs};
}

Path path_in_box(const core::PathData& path, const core::Rect& box) {
  auto x = [&](double u) { return box.x + u * box.w; };
  auto y = [&](double v) { return box.y + v * box.h; };
  Path out;
  out.elements.reserve(path.commands.size());
  for (const auto& command : path.commands) {
    std::visit(base::Overloaded{
                   [&](const core::MoveTo& m) { out.move_to(x(m.x), y(m.y)); },
                   [&](const core::LineTo& l) { out.line_to(x(l.x), y(l.y)); },
                   [&](const core::CubicTo& c) { out.cubic_to(x(c.x1), y(c.y1), x(c.x2), y(c.y2), x(c.x), y(c.y)); },
                   [&](const core::Close&) { out.close(); },
               },
               static_cast<const core::PathCommand::variant&>(command));
  }
  return out;
}

Path polyline_path(std::span<const core::Point> points) {
  Path out;
  if (points.empty()) return out;
  out.elements.reserve(points.size());
  out.move_to(points[0].x, points[0].y);
  for (const auto& p : points.subspan(1)) out.line_to(p.x, p.y);
  return out;
}

Path polygon_path(std::span<const core::Point> points) {
  Path out = polyline_path(points);
  if (points.size() >= 2) out.close();
  return out;
}

StrokeStyle stroke_style(const core::Stroke& stroke, const Dash& dash) {
  StrokeStyle style;
  style.width = stroke.width;
  if (dash) {
    const auto [on, gap] = *dash;
    const double period = on + gap;
    // Some stroke engines drop zero-length dashes; a 0.01 dash draws the same
    // round dot on every back end.
    if (std::isfinite(period) && gap > 0.0 && on >= 0.0 && on < 0.01) {
      const double m = std::min(period, 0.01);
      style.dash_pattern = {m, period - m};
    } else {
      style.dash_pattern = {on, gap};
    }
  }
  return style;
}

SceneGradient gradient_in_box(const core::Gradient& gradient, const core::Rect& box) {
  SceneGradient out;
  out.stops = gradient.stops;
  std::visit(base::Overloaded{
                 [&](const core::LinearGradient& linear) {
                   const double angle = linear.angle * core::radians_per_degree;
                   const double c = std::cos(angle);
                   const double s = std::sin(angle);
                   const double half = (std::abs(box.w * c) + std::abs(box.h * s)) / 2.0;
                   const double mx = box.x + box.w / 2.0;
                   const double my = box.y + box.h / 2.0;
                   out.geometry = LinearGradientLine{{mx - half * c, my - half * s}, {mx + half * c, my + half * s}};
                 },
                 [&](const core::RadialGradient& radial) {
                   const core::Point centre{box.x + radial.cx * box.w, box.y + radial.cy * box.h};
                   const double end = std::sqrt(box.w * box.w + box.h * box.h) * radial.radius * 0.5;
                   out.geometry = RadialGradientCircles{centre, 0.0, centre, end};
                 },
             },
             static_cast<const core::GradientKind::variant&>(gradient.kind));
  return out;
}

RectShape normalized_rect(const core::Rect& rect) {
  return {std::min(rect.x, rect.x + rect.w), std::min(rect.y, rect.y + rect.h), std::max(rect.x, rect.x + rect.w),
          std::max(rect.y, rect.y + rect.h)};
}

RoundedRectShape rounded_rect_shape(const core::Rect& rect, double radius) {
  const RectShape r = normalized_rect(rect);
  const double limit = 0.5 * std::min(r.x1 - r.x0, r.y1 - r.y0);
  return {r.x0, r.y0, r.x1, r.y1, std::min(std::abs(radius), limit)};
}

EllipseShape inscribed_ellipse(const core::Rect& rect) {
  return {rect.x + rect.w / 2.0, rect.y + rect.h / 2.0, std::abs(rect.w) / 2.0, std::abs(rect.h) / 2.0};
}

}  // namespace lumivale::render
