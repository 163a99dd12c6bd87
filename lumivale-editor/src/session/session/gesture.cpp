#include <algorithm>
#include <cmath>

#include "lumivale/core/geometry/geometry.hpp"
#include "lumivale/editor/session/interaction.hpp"

namespace lumivale::editor {
namespace {

Point rotate_about(Point p, Point pivot, double degrees) {
  const double a = degrees * core::radians_per_degree;
  const double c = std::cos(a), s = std::sin(a);
  const double dx = p.x - pivot.x, dy = p.y - pivot.y;
  return {pivot.x + dx * c - dy * s, pivot.y + dx * s + dy * c};
}

core::Transform shown(const Rect& r, const Gesture& session) {
  const Point c = rotate_about({r.x + r.w / 2.0, r.y + r.h / 2.0}, session.pivot, session.rotation);
  return {c.x - r.w / 2.0, c.y - r.h / 2.0, r.w, r.h, session.rotation};
}

}  // namespace

core::Transform crop_image_transform(const Gesture& session) { return shown(session.image_rect, session); }

core::Transform crop_rect_transform(const Gesture& session) { return shown(session.crop_rect, session); }

std::optional<core::Rect> crop_to_fractions(const Gesture& session) {
  const Rect& image = session.image_rect;
  const Rect& crop = session.crop_rect;
  const double fx = std::clamp((crop.x - image.x) / image.w, 0.0, 1.0);
  const double fy = std::clamp((crop.y - image.y) / image.h, 0.0, 1.0);
  const double fw = std::min(1.0 - fx, std::max(0.0, crop.w / image.w));
  const double fh = std::min(1.0 - fy, std::max(0.0, crop.h / image.h));
  constexpr double whole = 1e-9;
  if (std::abs(fx) < whole && std::abs(fy) < whole && std::abs(fw - 1.0) < whole && std::abs(fh - 1.0) < whole)
    return std::nullopt;
  return core::Rect{fx, fy, fw, fh};
}

}  // namespace lumivale::editor
