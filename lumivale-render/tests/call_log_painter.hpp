// A painter for tests that writes one line per call with every argument,
// numbers in their shortest round-trip form, so painting code is checked by
// comparing logs with tables:
//   fill_rounded_rect rect=(0 0 100 50) transform=(0 0 100 50 0) color=(255 0 0 255) radius=8
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/render/paint/painter.hpp"

namespace lumivale::render::testing {

class CallLogPainter final : public Painter {
 public:
  std::vector<std::string> lines;

  // The lines joined, each ended by a line feed.
  std::string text() const;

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
  void draw_image(const core::Rect& rect, const core::Transform& transform, std::string_view key,
                  float opacity) override;
  void draw_image_with(const ImageDraw& image) override;
  void draw_glyph_run(const GlyphRunDraw& run) override;
  void fill_blurred_rounded_rect(const core::Rect& rect, double radius, core::Color color, double std_dev) override;
  void push_clip_rounded_rect(const core::Rect& rect, double radius) override;
  void push_clip_path(const core::PathData& path, const core::Rect& box, const core::Transform& transform) override;
  void pop_clip() override;
  void push_transform(double dx, double dy, double scale) override;
  void pop_transform() override;
  void paint_backdrop(const core::Rect& rect, double radius) override;
  void begin_group(const core::Rect& rect) override;
  void end_group_with_fade(const core::Rect& rect, std::span<const FadeRect> fades) override;
};

// The lines of the calls of one operation, in order.
std::vector<std::string> calls_of(std::span<const std::string> lines, std::string_view operation);

// The source texts of each glyph run, joined: one text per run.
std::vector<std::string> glyph_run_texts(std::span<const std::string> lines);

}  // namespace lumivale::render::testing
