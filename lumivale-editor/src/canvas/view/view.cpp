#include "lumivale/editor/view/view.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lumivale::editor {
namespace {

void clamp_axis(double& pan, double origin, double extent, double content, double zoom, double margin) {
  const double shown = content * zoom;
  const double keep = std::max(0.0, std::min({margin, shown, extent}));
  const double lo = origin + keep - shown;
  const double hi = origin + extent - keep;
  pan = lo > hi ? (lo + hi) / 2.0 : std::min(hi, std::max(lo, pan));
}

void zoom_about(PanZoom& view, double requested, double anchor_x, double anchor_y, double lo, double hi) {
  const double old_zoom = view.zoom;
  const double zoom = std::min(hi, std::max(lo, requested));
  view.pan_x = anchor_x - zoom * (anchor_x - view.pan_x) / old_zoom;
  view.pan_y = anchor_y - zoom * (anchor_y - view.pan_y) / old_zoom;
  view.zoom = zoom;
}

FitLayout centred(double a, double b, double x0, double y0, double width, double height, double zoom) {
  return FitLayout{.side_strip = std::nullopt,
                   .pan_x = x0 + (width - zoom * a) / 2.0,
                   .pan_y = y0 + (height - zoom * b) / 2.0,
                   .zoom = zoom};
}

bool finite_positive(double v) { return std::isfinite(v) && v > 0.0; }

bool finite_point(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

}  // namespace

void view_clamp_pan(PanZoom& view, double content_width, double content_height, const core::Rect& viewport,
                    double margin) {
  clamp_axis(view.pan_x, viewport.x, viewport.w, content_width, view.zoom, margin);
  clamp_axis(view.pan_y, viewport.y, viewport.h, content_height, view.zoom, margin);
}

void view_pan_by(PanZoom& view, double dx, double dy, double content_width, double content_height,
                 const core::Rect& viewport, double margin) {
  view.pan_x += dx;
  view.pan_y += dy;
  view_clamp_pan(view, content_width, content_height, viewport, margin);
}

void view_zoom_at(PanZoom& view, double zoom, double anchor_x, double anchor_y) {
  zoom_about(view, zoom, anchor_x, anchor_y, std::min(view_min_zoom, view.zoom), std::max(view_max_zoom, view.zoom));
}

void view_zoom_at_within(PanZoom& view, double zoom, double anchor_x, double anchor_y, double lower, double upper) {
  zoom_about(view, zoom, anchor_x, anchor_y, std::min({lower, view_min_zoom, view.zoom}), upper);
}

void view_zoom_in(PanZoom& view, double viewport_width, double viewport_height, double upper) {
  zoom_about(view, view.zoom * view_zoom_step, viewport_width / 2.0, viewport_height / 2.0,
             std::min(view.zoom, view_min_zoom), upper);
}

void view_zoom_out(PanZoom& view, double viewport_width, double viewport_height, double lower) {
  zoom_about(view, view.zoom / view_zoom_step, viewport_width / 2.0, viewport_height / 2.0,
             std::min({view.zoom, lower, view_min_zoom}), std::max(view.zoom, view_max_zoom));
}

FitLayout fit_slide_layout(double slide_width, double slide_height, const core::Rect& viewport, double window_width,
                           double scale, bool with_strip) {
  const double a = slide_width;
  const double b = slide_height;
  const double s = scale;
  const double width = std::max(viewport.w, 1.0);
  const double height = std::max(viewport.h, 1.0);
  const double fx = std::max(width - 60.0 * s, 1.0) / a;
  const double fy = std::max(height - 60.0 * s, 1.0) / b;
  const double zoom = std::clamp(std::min(fx, fy), view_min_zoom, view_max_zoom);
  FitLayout plain = centred(a, b, viewport.x, viewport.y, width, height, zoom);
  // Only the clamp to the lowest zoom can make the slide overflow.
  if (zoom * a > width || zoom * b > height) {
    const double smaller = std::min(width / a, height / b);
    if (finite_positive(smaller)) plain = centred(a, b, viewport.x, viewport.y, width, height, smaller);
  }
  if (!with_strip) return plain;

  const double u = (window_width / s) * 0.08055555555555556;
  if (u < 64.0) return plain;
  const double v = viewport.x + 24.0 * s;
  const double band = window_width - v - (28.0 + u) * s;
  const double e = std::min({band / a, (viewport.h - 48.0 * s) / b, 4.0 * s});
  if (!finite_positive(e)) return plain;
  const double slack = std::max(0.0, band - a * e);
  const double x = v + slack / 2.0;
  const double y = viewport.y + (viewport.h - b * e) / 2.0;
  const double strip = std::max(0.1 * a * e, 64.0 * s);
  const double room = u * s + slack / 2.0;
  if (strip >= room) return FitLayout{.side_strip = std::nullopt, .pan_x = x, .pan_y = y, .zoom = e};
  const double spare = room - strip;
  const double d = std::min(spare / 2.0, std::max(-spare / 2.0, (spare - x) / 2.0));
  return FitLayout{.side_strip = strip, .pan_x = x + d, .pan_y = y, .zoom = e};
}

PanZoom fit_slide_to_view(double slide_width, double slide_height, const core::Rect& viewport, double window_width,
                          double scale, bool with_strip) {
  const FitLayout fit = fit_slide_layout(slide_width, slide_height, viewport, window_width, scale, with_strip);
  return PanZoom{fit.pan_x, fit.pan_y, fit.zoom};
}

double fit_strip_fade(double zoom, double fit_zoom) {
  if (!(fit_zoom > 0.0)) return 0.0;
  return std::clamp(1.0 - (zoom / fit_zoom - 1.0) / 0.0923076923076923, 0.0, 1.0);
}

bool step_spring(Spring& spring, double elapsed) {
  const double span = std::min(0.25, std::max(0.0, elapsed));
  const double steps = std::max(1.0, std::ceil(span / 0.004));
  const double h = span / steps;
  const double omega = 2.0 * std::numbers::pi / spring.period;
  const double stiffness = -omega * omega;
  const double friction = 2.0 * spring.damping * std::abs(omega);
  for (int i = 0; i < static_cast<int>(steps); ++i) {
    spring.velocity += h * (stiffness * (spring.value - spring.target) - friction * spring.velocity);
    spring.value += h * spring.velocity;
  }
  if (std::abs(spring.value - spring.target) < 0.001 && std::abs(spring.velocity) < 0.01) {
    spring.value = spring.target;
    spring.velocity = 0.0;
    return false;
  }
  return true;
}

bool step_zoom_animation(ZoomAnimation& animation, double elapsed) { return step_spring(animation.progress, elapsed); }

PanZoom zoom_animation_view(const ZoomAnimation& animation) {
  const double t = animation.progress.value;
  // The ends are given back exactly, not as a rounded round trip.
  if (!(t > 0.0)) return animation.from;
  if (t >= 1.0) return animation.to;
  const PanZoom& from = animation.from;
  const PanZoom& to = animation.to;
  const double zoom = std::exp(std::log(from.zoom) + t * std::log(to.zoom / from.zoom));
  auto pan = [&](double anchor, double from_pan, double to_pan) {
    const double g0 = (anchor - from_pan) / from.zoom;
    const double g1 = (anchor - to_pan) / to.zoom;
    return anchor - zoom * (g0 + t * (g1 - g0));
  };
  return PanZoom{pan(animation.anchor.x, from.pan_x, to.pan_x), pan(animation.anchor.y, from.pan_y, to.pan_y), zoom};
}

double panel_appear_progress(double t) {
  const double p = std::clamp(t / 0.16, 0.0, 1.0);
  return 1.0 - (1.0 - p) * (1.0 - p) * (1.0 - p);
}

double offset_fade(double x) {
  if (x < 0.0) return std::clamp(1.0 + 1.8 * x, 0.0, 1.0);
  if (x <= 1.0) return 1.0 - 0.45 * x;
  return std::clamp(0.55 - 1.4 * (x - 1.0), 0.0, 1.0);
}

// ---- Inspector panel ----

namespace {

double panel_width(const core::Rect& area, double scale) { return std::max(1.0, std::min(296.0 * scale, area.w)); }

}  // namespace

core::Rect place_inspector_panel(const InspectorLayout& layout, double panel_height, double scale) {
  const core::Rect& area = layout.area;
  const double s = scale;
  const double wp = panel_width(area, s);
  std::optional<double> limited;
  if (layout.right_limit) {
    const double band = std::min(*layout.right_limit, area.x + area.w) - area.x;
    if (band >= wp) limited = band;
  }
  const double usable = limited.value_or(area.w);
  if (!layout.anchor) return {std::round(area.x + usable - wp), area.y + area.h - panel_height, wp, panel_height};

  const core::Rect& anchor = *layout.anchor;
  const double candidates[] = {anchor.x + anchor.w + 18.0 * s, anchor.x - 18.0 * s - wp};
  auto fits = [&](double x, double band) { return area.x <= x && x <= area.x + band - wp; };
  std::optional<double> x;
  for (const std::optional<double> band : {limited, std::optional<double>(area.w)}) {
    if (!band) continue;
    for (const double candidate : candidates)
      if (!x && fits(candidate, *band)) x = candidate;
  }
  const double left = x.value_or(std::max(area.x, area.x + usable - wp));
  const double top = std::clamp(anchor.y + anchor.h / 2.0 - panel_height / 2.0, area.y,
                                std::max(area.y, area.y + area.h - panel_height));
  return {std::round(left), std::round(top), wp, panel_height};
}

InspectorUpdate update_inspector_placement(InspectorPlacement& state, const std::optional<InspectorKey>& key,
                                           const InspectorLayout& layout, double panel_height, double scale) {
  InspectorUpdate update;
  if (state.key != key) {
    state.key = key;
    state.drag.reset();
    update.dropped_custom = state.custom.has_value();
    state.custom.reset();
  }
  const core::Rect& area = layout.area;
  if (state.custom) {
    const double wp = panel_width(area, scale);
    const double x = std::round(std::max(area.x, std::min(state.custom->x * scale, area.x + area.w - wp)));
    const double y = std::round(std::max(area.y, std::min(state.custom->y * scale, area.y + area.h - panel_height)));
    update.rect = {x, y, wp, panel_height};
  } else {
    update.rect = place_inspector_panel(layout, panel_height, scale);
  }
  state.placed = true;
  state.rect = update.rect;
  state.area = area;
  state.scale = scale;
  return update;
}

bool begin_inspector_drag(InspectorPlacement& state, double pointer_x, double pointer_y) {
  if (!state.placed || !finite_point(pointer_x, pointer_y)) return false;
  state.drag = InspectorDrag{.custom_before = state.custom,
                             .start = {pointer_x, pointer_y},
                             .rect = state.rect,
                             .area = state.area,
                             .scale = state.scale,
                             .moving = false};
  return true;
}

bool drag_inspector_to(InspectorPlacement& state, double pointer_x, double pointer_y) {
  if (!state.drag || !finite_point(pointer_x, pointer_y)) return false;
  InspectorDrag& drag = *state.drag;
  const double dx = pointer_x - drag.start.x;
  const double dy = pointer_y - drag.start.y;
  if (!drag.moving) {
    if (std::hypot(dx, dy) <= 3.0 * drag.scale) return false;
    drag.moving = true;
  }
  const core::Rect& area = drag.area;
  const double x = std::round(std::max(area.x, std::min(drag.rect.x + dx, area.x + area.w - drag.rect.w)));
  const double y = std::round(std::max(area.y, std::min(drag.rect.y + dy, area.y + area.h - drag.rect.h)));
  const core::Point custom{x / drag.scale, y / drag.scale};
  if (state.custom == custom) return false;
  state.custom = custom;
  return true;
}

void reset_inspector_placement(InspectorPlacement& state) {
  state.placed = false;
  state.key.reset();
  state.custom.reset();
  state.drag.reset();
}

}  // namespace lumivale::editor
