// The drawing interface every back end implements: the vector scene of the
// window and exports (`ScenePainter`), recordings (`RecordingPainter`), PDF
// pages and the CPU raster engine. A slide, a chart or a panel is drawn once
// against `Painter` and lands the same everywhere.
//
// Coordinates are slide points, y down. An operation taking a `Transform`
// draws under the current transform times the rotation of that transform
// about its box's centre (`rect_rotation_transform`); the geometry itself comes
// from the other arguments. Operations without one draw under the current
// transform. No operation fails: degenerate input draws less or nothing.
//
// Also here: the path, stroke and gradient builders all painters share.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "lumivale/core/geometry/geometry.hpp"
#include "lumivale/core/model/style.hpp"
#include "lumivale/core/model/values.hpp"
#include "lumivale/render/paint/affine.hpp"
#include "lumivale/render/paint/vector_scene.hpp"
#include "lumivale/text/font_data.hpp"

namespace lumivale::render {

// Dash length, then gap; absent: solid.
using Dash = std::optional<std::pair<double, double>>;

// A pie slice (inner_ratio 0) or annular segment; angles in radians from +x,
// positive clockwise on screen; inner radius = inner_ratio x radius.
struct PieSegment {
  double cx = 0.0;
  double cy = 0.0;
  double radius = 0.0;
  double inner_ratio = 0.0;
  double start_angle = 0.0;
  double sweep_angle = 0.0;
  core::Transform transform;
  core::Color color;
  friend bool operator==(const PieSegment&, const PieSegment&) = default;
};

// One rectangle of a faded group's mask and the gradient that fills it.
struct FadeRect {
  core::Rect rect;
  core::Gradient gradient;
  friend bool operator==(const FadeRect&, const FadeRect&) = default;
};

// One image request. The key is borrowed for the call.
struct ImageDraw {
  std::optional<core::Rect> crop;  // unit coordinates of the image
  std::string_view key;            // asset key in the image store
  core::Rect rect;                 // destination
  core::Transform transform;       // only its rotation is used
  double corner_radius = 0.0;
  float opacity = 1.0f;  // clamped to 0..1 when drawn
  bool ellipse = false;  // clip to the ellipse inscribed in the clip box; the radius is then ignored
  core::ImageFit fit = core::ImageFit::Fill;
  std::optional<core::ImageFilter> filter;
  core::BlendMode blend = core::BlendMode::Normal;
  friend bool operator==(const ImageDraw&, const ImageDraw&) = default;
};

// Shaped glyphs. Lists are borrowed for the call.
struct GlyphRunDraw {
  std::optional<double> skew;  // horizontal shear of a synthesised oblique face
  text::FontData font;
  std::span<const std::int16_t> coords;  // normalised variation coordinates, 2.14
  std::span<const Glyph> glyphs;         // relative to the top-left corner of transform's box
  core::Transform transform;
  // The source text of each glyph by index (may be shorter than glyphs); for
  // painters that write text into documents.
  std::span<const std::string_view> texts;
  float font_size = 0.0f;
  core::Color color;
};

class Painter {
 public:
  virtual ~Painter() = default;

  // Slots 0 to 25, in order.
  virtual void fill_rounded_rect(const core::Rect& rect, const core::Transform& transform, core::Color color,
                                 double radius) = 0;
  virtual void stroke_rounded_rect(const core::Rect& rect, const core::Transform& transform, const core::Stroke& stroke,
                                   double radius) = 0;
  virtual void fill_ellipse(const core::Rect& rect, const core::Transform& transform, core::Color color) = 0;
  virtual void stroke_ellipse(const core::Rect& rect, const core::Transform& transform, const core::Stroke& stroke) = 0;
  virtual void fill_polygon(std::span<const core::Point> points, const core::Transform& transform,
                            core::Color color) = 0;
  virtual void stroke_polygon(std::span<const core::Point> points, const core::Transform& transform,
                              const core::Stroke& stroke) = 0;
  // Under the current transform only.
  virtual void stroke_line(double x0, double y0, double x1, double y1, const core::Stroke& stroke) = 0;
  // Nothing for fewer than two points or a width not above 0.
  virtual void stroke_polyline(std::span<const core::Point> points, const core::Transform& transform,
                               const core::Stroke& stroke) = 0;
  virtual void fill_rounded_rect_gradient(const core::Rect& rect, const core::Transform& transform,
                                          const core::Gradient& gradient, double radius) = 0;
  virtual void fill_ellipse_gradient(const core::Rect& rect, const core::Transform& transform,
                                     const core::Gradient& gradient) = 0;
  // The gradient is placed in `box`.
  virtual void fill_polygon_gradient(std::span<const core::Point> points, const core::Rect& box,
                                     const core::Transform& transform, const core::Gradient& gradient) = 0;
  // The path's unit coordinates are scaled into `box`.
  virtual void fill_path(const core::PathData& path, const core::Rect& box, const core::Transform& transform,
                         core::Color color) = 0;
  virtual void stroke_path(const core::PathData& path, const core::Rect& box, const core::Transform& transform,
                           const core::Stroke& stroke, const Dash& dash) = 0;
  virtual void fill_circle_segment(const PieSegment& segment) = 0;
  // draw_image_with of the request with no crop, radius 0, no ellipse, fit
  // fill, no filter and blend normal.
  virtual void draw_image(const core::Rect& rect, const core::Transform& transform, std::string_view key,
                          float opacity);
  virtual void draw_image_with(const ImageDraw& image) = 0;
  virtual void draw_glyph_run(const GlyphRunDraw& run) = 0;
  // A soft shadow, under the current transform without element rotation; the
  // corners (x, y) and (x + w, y + h) are used as they come.
  virtual void fill_blurred_rounded_rect(const core::Rect& rect, double radius, core::Color color, double std_dev) = 0;
  virtual void push_clip_rounded_rect(const core::Rect& rect, double radius) = 0;
  virtual void push_clip_path(const core::PathData& path, const core::Rect& box, const core::Transform& transform) = 0;
  // Closes the innermost clip or group layer.
  virtual void pop_clip() = 0;
  // Pushes current x translate(dx, dy) x scale(scale).
  virtual void push_transform(double dx, double dy, double scale) = 0;
  // Nothing when the stack is empty.
  virtual void pop_transform() = 0;
  // Hands the rounded outline to the glass-panel backdrop, if the painter has one.
  virtual void paint_backdrop(const core::Rect& rect, double radius) = 0;
  // A group whose content end_group_with_fade masks by gradient rectangles.
  virtual void begin_group(const core::Rect& rect) = 0;
  virtual void end_group_with_fade(const core::Rect& rect, std::span<const FadeRect> fades) = 0;
};

// The request draw_image makes.
ImageDraw default_image_draw(const core::Rect& rect, const core::Transform& transform, std::string_view key,
                             float opacity);

// The identity at exactly 0 degrees, else the turn about the box's centre.
Affine rect_rotation_transform(const core::Transform& transform);

// Every point p of the path becomes (box.x + p.x box.w, box.y + p.y box.h).
Path path_in_box(const core::PathData& path, const core::Rect& box);
// Closed once it has a segment; empty for no points.
Path polygon_path(std::span<const core::Point> points);
// Open; empty for no points.
Path polyline_path(std::span<const core::Point> points);

// Round joins and caps, miter limit 4, offset 0, the pattern [dash, gap];
// a dash in [0, 0.01) with a positive gap and a finite period becomes a dot
// of length min(period, 0.01) with the same period.
StrokeStyle stroke_style(const core::Stroke& stroke, const Dash& dash);

// The model gradient placed in the box (x, y, w, h taken as they come).
SceneGradient gradient_in_box(const core::Gradient& gradient, const core::Rect& box);

// The normalised rectangle: smaller corner first.
RectShape normalized_rect(const core::Rect& rect);
// The normalised rectangle with radius min(|radius|, half its shorter side).
RoundedRectShape rounded_rect_shape(const core::Rect& rect, double radius);
// The ellipse inscribed in the rectangle.
EllipseShape inscribed_ellipse(const core::Rect& rect);

}  // namespace lumivale::render
