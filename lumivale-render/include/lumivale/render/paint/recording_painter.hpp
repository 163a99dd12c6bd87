// A painter that records: each operation appends one `PaintCommand` holding
// owned copies of its arguments (the glyph run's font is shared), so a
// recording can be made on any thread, kept, and replayed any number of times.
//
//   RecordingPainter thumbnail;
//   paint_slide_elements(slide, std::nullopt, text, thumbnail);
//   ...
//   painter.push_clip_rounded_rect(box, 8);
//   painter.push_transform(dx, dy, fit);
//   replay_paint_commands(thumbnail, painter);
//   painter.pop_transform();
//   painter.pop_clip();
//
// draw_image is recorded as the draw_image_with it makes. Faded groups are
// not recorded (begin_group and end_group_with_fade do nothing here), nor are
// a glyph run's skew and source texts: a recorded oblique run replays upright.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "lumivale/render/paint/painter.hpp"

namespace lumivale::render {

class ScenePainter;

namespace paint {

struct FillRoundedRect {
  core::Rect rect;
  core::Transform transform;
  core::Color color;
  double radius = 0.0;
  friend bool operator==(const FillRoundedRect&, const FillRoundedRect&) = default;
};
struct StrokeRoundedRect {
  core::Rect rect;
  core::Transform transform;
  core::Stroke stroke;
  double radius = 0.0;
  friend bool operator==(const StrokeRoundedRect&, const StrokeRoundedRect&) = default;
};
struct FillEllipse {
  core::Rect rect;
  core::Transform transform;
  core::Color color;
  friend bool operator==(const FillEllipse&, const FillEllipse&) = default;
};
struct StrokeEllipse {
  core::Rect rect;
  core::Transform transform;
  core::Stroke stroke;
  friend bool operator==(const StrokeEllipse&, const StrokeEllipse&) = default;
};
struct FillPolygon {
  std::vector<core::Point> points;
  core::Transform transform;
  core::Color color;
  friend bool operator==(const FillPolygon&, const FillPolygon&) = default;
};
struct StrokePolygon {
  std::vector<core::Point> points;
  core::Transform transform;
  core::Stroke stroke;
  friend bool operator==(const StrokePolygon&, const StrokePolygon&) = default;
};
struct FillRoundedRectGradient {
  core::Rect rect;
  core::Transform transform;
  core::Gradient gradient;
  double radius = 0.0;
  friend bool operator==(const FillRoundedRectGradient&, const FillRoundedRectGradient&) = default;
};
struct FillEllipseGradient {
  core::Rect rect;
  core::Transform transform;
  core::Gradient gradient;
  friend bool operator==(const FillEllipseGradient&, const FillEllipseGradient&) = default;
};
struct FillPolygonGradient {
  std::vector<core::Point> points;
  core::Rect box;
  core::Transform transform;
  core::Gradient gradient;
  friend bool operator==(const FillPolygonGradient&, const FillPolygonGradient&) = default;
};
struct FillPath {
  core::PathData path;
  core::Rect box;
  core::Transform transform;
  core::Color color;
  friend bool operator==(const FillPath&, const FillPath&) = default;
};
struct StrokePath {
  core::PathData path;
  core::Rect box;
  core::Transform transform;
  core::Stroke stroke;
  Dash dash;
  friend bool operator==(const StrokePath&, const StrokePath&) = default;
};
struct StrokeLine {
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
  core::Stroke stroke;
  friend bool operator==(const StrokeLine&, const StrokeLine&) = default;
};
struct StrokePolyline {
  std::vector<core::Point> points;
  core::Transform transform;
  core::Stroke stroke;
  friend bool operator==(const StrokePolyline&, const StrokePolyline&) = default;
};
struct FillCircleSegment {
  PieSegment segment;
  friend bool operator==(const FillCircleSegment&, const FillCircleSegment&) = default;
};
// `image.key` is left empty: the key lives in `key`, owned.
struct DrawImage {
  ImageDraw image;
  std::string key;
  ImageDraw draw() const {
    ImageDraw out = image;
    out.key = key;
    return out;
  }
  friend bool operator==(const DrawImage&, const DrawImage&) = default;
};
struct DrawGlyphRun {
  text::FontData font;
  std::vector<std::int16_t> coords;
  std::vector<Glyph> glyphs;
  core::Transform transform;
  float font_size = 0.0f;
  core::Color color;
  friend bool operator==(const DrawGlyphRun&, const DrawGlyphRun&) = default;
};
struct FillBlurredRoundedRect {
  core::Rect rect;
  double radius = 0.0;
  double std_dev = 0.0;
  core::Color color;
  friend bool operator==(const FillBlurredRoundedRect&, const FillBlurredRoundedRect&) = default;
};
struct PushClipRoundedRect {
  core::Rect rect;
  double radius = 0.0;
  friend bool operator==(const PushClipRoundedRect&, const PushClipRoundedRect&) = default;
};
struct PushClipPath {
  core::PathData path;
  core::Rect box;
  core::Transform transform;
  friend bool operator==(const PushClipPath&, const PushClipPath&) = default;
};
struct PopClip {
  friend bool operator==(const PopClip&, const PopClip&) = default;
};
struct PushTransform {
  double x = 0.0, y = 0.0, scale = 1.0;
  friend bool operator==(const PushTransform&, const PushTransform&) = default;
};
struct PopTransform {
  friend bool operator==(const PopTransform&, const PopTransform&) = default;
};
struct PaintBackdrop {
  core::Rect rect;
  double radius = 0.0;
  friend bool operator==(const PaintBackdrop&, const PaintBackdrop&) = default;
};

}  // namespace paint

// One recorded operation; the alternatives' order is the commands' numbering.
using PaintCommand =
    std::variant<paint::FillRoundedRect, paint::StrokeRoundedRect, paint::FillEllipse, paint::StrokeEllipse,
                 paint::FillPolygon, paint::StrokePolygon, paint::FillRoundedRectGradient, paint::FillEllipseGradient,
                 paint::FillPolygonGradient, paint::FillPath, paint::StrokePath, paint::StrokeLine,
                 paint::StrokePolyline, paint::FillCircleSegment, paint::DrawImage, paint::DrawGlyphRun,
                 paint::FillBlurredRoundedRect, paint::PushClipRoundedRect, paint::PushClipPath, paint::PopClip,
                 paint::PushTransform, paint::PopTransform, paint::PaintBackdrop>;

class RecordingPainter final : public Painter {
 public:
  std::vector<PaintCommand> commands;  // in drawing order

  void fill_rounded_rect(const core::Rect& rect, const core::Transform& transform, core::Color color,
                         double radius) override;
  void stroke_rounded_rect(const core::Rect& rect, const core::Transform& transform, const core::Stroke& stroke,
                           double radius) override;
  void fill_ellipse(const core::Rect& rect, const core::Transform& transform, core::Color color) override;
  void stroke_ellipse(const core::Rect& rect, const core::Transform& transform, const core::Stroke& stroke) override;
  void fill_polygon(std::span<const core::Point> points, const core::Transform& transform, core::Color color) override;
  void stroke_polygon(std::span<const core::Point> points, const core::Transform& transform,
                      const core::Stroke& stroke) override;
  void stroke_line(double x0, double y0, double x1, double y1, const core::Stroke& stroke) override;
  void stroke_polyline(std::span<const core::Point> points, const core::Transform& transform,
                       const core::Stroke& stroke) override;
  void fill_rounded_rect_gradient(const core::Rect& rect, const core::Transform& transform,
                                  const core::Gradient& gradient, double radius) override;
  void fill_ellipse_gradient(const core::Rect& rect, const core::Transform& transform,
                             const core::Gradient& gradient) override;
  void fill_polygon_gradient(std::span<const core::Point> points, const core::Rect& box,
                             const core::Transform& transform, const core::Gradient& gradient) override;
  void fill_path(const core::PathData& path, const core::Rect& box, const core::Transform& transform,
                 core::Color color) override;
  void stroke_path(const core::PathData& path, const core::Rect& box, const core::Transform& transform,
                   const core::Stroke& stroke, const Dash& dash) override;
  void fill_circle_segment(const PieSegment& segment) override;
  void draw_image_with(const ImageDraw& image) override;
  void draw_glyph_run(const GlyphRunDraw& run) override;
  void fill_blurred_rounded_rect(const core::Rect& rect, double radius, core::Color color, double std_dev) override;
  void push_clip_rounded_rect(const core::Rect& rect, double radius) override;
  void push_clip_path(const core::PathData& path, const core::Rect& box, const core::Transform& transform) override;
  void pop_clip() override;
  void push_transform(double dx, double dy, double scale) override;
  void pop_transform() override;
  void paint_backdrop(const core::Rect& rect, double radius) override;
  // Faded groups are drawn only straight into a scene: nothing is recorded.
  void begin_group(const core::Rect& rect) override;
  void end_group_with_fade(const core::Rect& rect, std::span<const FadeRect> fades) override;
};

// Draws every command, in order, into the painter. Pushes and pops are
// forwarded as recorded, never balanced here.
void replay_paint_commands(const RecordingPainter& recording, ScenePainter& painter);
void replay_paint_commands_dyn(const RecordingPainter& recording, Painter& painter);
// Appends copies of the source's commands; the source is unchanged.
void append_paint_commands(RecordingPainter& target, const RecordingPainter& source);

}  // namespace lumivale::render
