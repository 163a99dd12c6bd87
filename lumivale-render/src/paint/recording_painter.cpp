#include "lumivale/render/paint/recording_painter.hpp"

#include "lumivale/base/overloaded.hpp"
#include "lumivale/render/paint/scene_painter.hpp"

namespace lumivale::render {

namespace {

std::vector<core::Point> copy(std::span<const core::Point> points) { return {points.begin(), points.end()}; }

}  // namespace

void RecordingPainter::fill_rounded_rect(const core::Rect& rect, const core::Transform& transform, core::Color color,
                                         double radius) {
  commands.emplace_back(paint::FillRoundedRect{rect, transform, color, radius});
}

void RecordingPainter::stroke_rounded_rect(const core::Rect& rect, const core::Transform& transform,
                                           const core::Stroke& stroke, double radius) {
  commands.emplace_back(paint::StrokeRoundedRect{rect, transform, stroke, radius});
}

void RecordingPainter::fill_ellipse(const core::Rect& rect, const core::Transform& transform, core::Color color) {
  commands.emplace_back(paint::FillEllipse{rect, transform, color});
}

void RecordingPainter::stroke_ellipse(const core::Rect& rect, const core::Transform& transform,
                                      const core::Stroke& stroke) {
  commands.emplace_back(paint::StrokeEllipse{rect, transform, stroke});
}

void RecordingPainter::fill_polygon(std::span<const core::Point> points, const core::Transform& transform,
                                    core::Color color) {
  commands.emplace_back(paint::FillPolygon{copy(points), transform, color});
}

void RecordingPainter::stroke_polygon(std::span<const core::Point> points, const core::Transform& transform,
                                      const core::Stroke& stroke) {
  commands.emplace_back(paint::StrokePolygon{copy(points), transform, stroke});
}

void RecordingPainter::stroke_line(double x0, double y0, double x1, double y1, const core::Stroke& stroke) {
  commands.emplace_back(paint::StrokeLine{x0, y0, x1, y1, stroke});
}

void RecordingPainter::stroke_polyline(std::span<const core::Point> points, const core::Transform& transform,
                                       const core::Stroke& stroke) {
  commands.emplace_back(paint::StrokePolyline{copy(points), transform, stroke});
}

void RecordingPainter::fill_rounded_rect_gradient(const core::Rect& rect, const core::Transform& transform,
                                                  const core::Gradient& gradient, double radius) {
  commands.emplace_back(paint::FillRoundedRectGradient{rect, transform, gradient, radius});
}

void RecordingPainter::fill_ellipse_gradient(const core::Rect& rect, const core::Transform& transform,
                                             const core::Gradient& gradient) {
  commands.emplace_back(paint::FillEllipseGradient{rect, transform, gradient});
}

void RecordingPainter::fill_polygon_gradient(std::span<const core::Point> points, const core::Rect& box,
                                             const core::Transform& transform, const core::Gradient& gradient) {
  commands.emplace_back(paint::FillPolygonGradient{copy(points), box, transform, gradient});
}

void RecordingPainter::fill_path(const core::PathData& path, const core::Rect& box, const core::Transform& transform,
                                 core::Color color) {
  commands.emplace_back(paint::FillPath{path, box, transform, color});
}

void RecordingPainter::stroke_path(const core::PathData& path, const core::Rect& box, const core::Transform& transform,
                                   const core::Stroke& stroke, const Dash& dash) {
  commands.emplace_back(paint::StrokePath{path, box, transform, stroke, dash});
}

void RecordingPainter::fill_circle_segment(const PieSegment& segment) {
  commands.emplace_back(paint::FillCircleSegment{segment});
}

void RecordingPainter::draw_image_with(const ImageDraw& image) {
  paint::DrawImage command{image, std::string(image.key)};
  command.image.key = {};
  commands.emplace_back(std::move(command));
}

void RecordingPainter::draw_glyph_run(const GlyphRunDraw& run) {
  commands.emplace_back(paint::DrawGlyphRun{run.font,
                                            {run.coords.begin(), run.coords.end()},
                                            {run.glyphs.begin(), run.glyphs.end()},
                                            run.transform,
                                            run.font_size,
                                            run.color});
}

void RecordingPainter::fill_blurred_rounded_rect(const core::Rect& rect, double radius, core::Color color,
                                                 double std_dev) {
  commands.emplace_back(paint::FillBlurredRoundedRect{rect, radius, std_dev, color});
}

void RecordingPainter::push_clip_rounded_rect(const core::Rect& rect, double radius) {
  commands.emplace_back(paint::PushClipRoundedRect{rect, radius});
}

void RecordingPainter::push_clip_path(const core::PathData& path, const core::Rect& box,
                                      const core::Transform& transform) {
  commands.emplace_back(paint::PushClipPath{path, box, transform});
}

void RecordingPainter::pop_clip() { commands.emplace_back(paint::PopClip{}); }

void RecordingPainter::push_transform(double dx, double dy, double scale) {
  commands.emplace_back(paint::PushTransform{dx, dy, scale});
}

void RecordingPainter::pop_transform() { commands.emplace_back(paint::PopTransform{}); }

void RecordingPainter::paint_backdrop(const core::Rect& rect, double radius) {
  commands.emplace_back(paint::PaintBackdrop{rect, radius});
}

void RecordingPainter::begin_group(const core::Rect&) {}

void RecordingPainter::end_group_with_fade(const core::Rect&, std::span<const FadeRect>) {}

namespace {

// P is ScenePainter for the direct replay (calls bound statically) or Painter.
template <class P>
void replay(const RecordingPainter& recording, P& painter) {
  for (const auto& command : recording.commands) {
    std::visit(
        base::Overloaded{
            [&](const paint::FillRoundedRect& c) { painter.fill_rounded_rect(c.rect, c.transform, c.color, c.radius); },
            [&](const paint::StrokeRoundedRect& c) {
              painter.stroke_rounded_rect(c.rect, c.transform, c.stroke, c.radius);
            },
            [&](const paint::FillEllipse& c) { painter.fill_ellipse(c.rect, c.transform, c.color); },
            [&](const paint::StrokeEllipse& c) { painter.stroke_ellipse(c.rect, c.transform, c.stroke); },
            [&](const paint::FillPolygon& c) { painter.fill_polygon(c.points, c.transform, c.color); },
            [&](const paint::StrokePolygon& c) { painter.stroke_polygon(c.points, c.transform, c.stroke); },
            [&](const paint::FillRoundedRectGradient& c) {
              painter.fill_rounded_rect_gradient(c.rect, c.transform, c.gradient, c.radius);
            },
            [&](const paint::FillEllipseGradient& c) {
              painter.fill_ellipse_gradient(c.rect, c.transform, c.gradient);
            },
            [&](const paint::FillPolygonGradient& c) {
              painter.fill_polygon_gradient(c.points, c.box, c.transform, c.gradient);
            },
            [&](const paint::FillPath& c) { painter.fill_path(c.path, c.box, c.transform, c.color); },
            [&](const paint::StrokePath& c) { painter.stroke_path(c.path, c.box, c.transform, c.stroke, c.dash); },
            [&](const paint::StrokeLine& c) { painter.stroke_line(c.x0, c.y0, c.x1, c.y1, c.stroke); },
            [&](const paint::StrokePolyline& c) { painter.stroke_polyline(c.points, c.transform, c.stroke); },
            [&](const paint::FillCircleSegment& c) { painter.fill_circle_segment(c.segment); },
            [&](const paint::DrawImage& c) { painter.draw_image_with(c.draw()); },
            [&](const paint::DrawGlyphRun& c) {
              GlyphRunDraw run;
              run.font = c.font;
              run.coords = c.coords;
              run.glyphs = c.glyphs;
              run.transform = c.transform;
              run.font_size = c.font_size;
              run.color = c.color;
              painter.draw_glyph_run(run);
            },
            [&](const paint::FillBlurredRoundedRect& c) {
              painter.fill_blurred_rounded_rect(c.rect, c.radius, c.color, c.std_dev);
            },
            [&](const paint::PushClipRoundedRect& c) { painter.push_clip_rounded_rect(c.rect, c.radius); },
            [&](const paint::PushClipPath& c) { painter.push_clip_path(c.path, c.box, c.transform); },
            [&](const paint::PopClip&) { painter.pop_clip(); },
            [&](const paint::PushTransform& c) { painter.push_transform(c.x, c.y, c.scale); },
            [&](const paint::PopTransform&) { painter.pop_transform(); },
            [&](const paint::PaintBackdrop& c) { painter.paint_backdrop(c.rect, c.radius); },
        },
        command);
  }
}

}  // namespace

void replay_paint_commands(const RecordingPainter& recording, ScenePainter& painter) { replay(recording, painter); }

void replay_paint_commands_dyn(const RecordingPainter& recording, Painter& painter) { replay(recording, painter); }

void append_paint_commands(RecordingPainter& target, const RecordingPainter& source) {
  target.commands.insert(target.commands.end(), source.commands.begin(), source.commands.end());
}

}  // namespace lumivale::render
