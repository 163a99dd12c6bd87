// The numeric core of zoomable views and their animations: the pan and zoom of
// a view, the fit of a slide into the canvas (with the optional side strip),
// damped springs, the animated change between two views, a few easing and
// fading curves, and where the floating inspector panel stands.
//
//   PanZoom view = fit_slide_to_view(1920, 1080, canvas, window_width, scale, true);
//   view_zoom_at(view, view.zoom * 2, pointer_x, pointer_y);
//   ZoomAnimation animation{anchor, from, to, Spring{0.35, 1.0, 0.0, 0.0, 1.0}};
//   while (step_zoom_animation(animation, frame_seconds)) show(zoom_animation_view(animation));
//
// Everything is device pixels and seconds in 64-bit floats; nothing allocates
// except the selection key of an inspector placement.
#pragma once

#include <optional>
#include <vector>

#include "lumivale/core/geometry/geometry.hpp"
#include "lumivale/core/model/values.hpp"

namespace lumivale::editor {

inline constexpr double view_min_zoom = 0.1;
inline constexpr double view_max_zoom = 4.0;
inline constexpr double view_zoom_step = 1.25;

// A content point (cx, cy) shows at (pan_x + zoom × cx, pan_y + zoom × cy).
struct PanZoom {
  double pan_x = 0.0;
  double pan_y = 0.0;
  double zoom = 1.0;
  friend bool operator==(const PanZoom&, const PanZoom&) = default;
};

struct FitLayout {
  std::optional<double> side_strip;  // its width beside the slide
  double pan_x = 0.0;
  double pan_y = 0.0;
  double zoom = 1.0;
  friend bool operator==(const FitLayout&, const FitLayout&) = default;
};

struct Spring {
  double period = 0.0;   // undamped, seconds
  double damping = 1.0;  // ratio; 1 is critical
  double value = 0.0;
  double velocity = 0.0;  // per second
  double target = 0.0;
  friend bool operator==(const Spring&, const Spring&) = default;
};

struct ZoomAnimation {
  core::Point anchor;
  PanZoom from;
  PanZoom to;
  Spring progress;  // 0 to 1
};

// Keeps at least `margin` pixels of the content (never more than the content
// or the viewport) inside the viewport on each axis.
void view_clamp_pan(PanZoom& view, double content_width, double content_height, const core::Rect& viewport,
                    double margin);
void view_pan_by(PanZoom& view, double dx, double dy, double content_width, double content_height,
                 const core::Rect& viewport, double margin);
// The zoom operations keep the content point under the anchor in place. Bounds
// that include the current zoom never pull back a view zoomed past them.
void view_zoom_at(PanZoom& view, double zoom, double anchor_x, double anchor_y);
void view_zoom_at_within(PanZoom& view, double zoom, double anchor_x, double anchor_y, double lower, double upper);
void view_zoom_in(PanZoom& view, double viewport_width, double viewport_height, double upper);
void view_zoom_out(PanZoom& view, double viewport_width, double viewport_height, double lower);

// The slide centred in the viewport with a margin of 30 × scale; with the
// strip on a wide window, placed in a band that leaves room for the strip.
FitLayout fit_slide_layout(double slide_width, double slide_height, const core::Rect& viewport, double window_width,
                           double scale, bool with_strip);
PanZoom fit_slide_to_view(double slide_width, double slide_height, const core::Rect& viewport, double window_width,
                          double scale, bool with_strip);
// 1 at the fit zoom and below, 0 once zoomed in 6/65 past it.
double fit_strip_fade(double zoom, double fit_zoom);

// Advances at most 0.25 s; false once the spring has come to rest (snapped).
bool step_spring(Spring& spring, double elapsed);
bool step_zoom_animation(ZoomAnimation& animation, double elapsed);
// Exactly `from` at progress ≤ 0 and `to` at ≥ 1.
PanZoom zoom_animation_view(const ZoomAnimation& animation);

// Cubic ease-out over 0.16 s.
double panel_appear_progress(double t);
double offset_fade(double x);

// What the inspector panel is placed for: the slide and the selected ids.
struct InspectorKey {
  core::SlideId slide;
  std::vector<core::ElementId> elements;
  friend bool operator==(const InspectorKey&, const InspectorKey&) = default;
};

struct InspectorLayout {
  std::optional<core::Rect> anchor;  // the selection's bounds in view coordinates
  std::optional<double> right_limit;
  core::Rect area;
};

struct InspectorDrag {
  std::optional<core::Point> custom_before;
  core::Point start;
  core::Rect rect;
  core::Rect area;
  double scale = 1.0;
  bool moving = false;
};

struct InspectorPlacement {
  bool placed = false;
  core::Rect rect;
  core::Rect area;
  double scale = 1.0;
  std::optional<InspectorKey> key;
  std::optional<core::Point> custom;  // logical units
  std::optional<InspectorDrag> drag;
};

struct InspectorUpdate {
  core::Rect rect;
  bool dropped_custom = false;  // the selection changed and the user's position was forgotten
};

core::Rect place_inspector_panel(const InspectorLayout& layout, double panel_height, double scale);
InspectorUpdate update_inspector_placement(InspectorPlacement& state, const std::optional<InspectorKey>& key,
                                           const InspectorLayout& layout, double panel_height, double scale);
bool begin_inspector_drag(InspectorPlacement& state, double pointer_x, double pointer_y);
bool drag_inspector_to(InspectorPlacement& state, double pointer_x, double pointer_y);
void reset_inspector_placement(InspectorPlacement& state);

}  // namespace lumivale::editor
