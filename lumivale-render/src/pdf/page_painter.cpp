#include "lumivale/render/pdf/page_painter.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "lumivale/base/overloaded.hpp"
#include "lumivale/core/model/style.hpp"
#include "lumivale/pdf/content.hpp"
#include "lumivale/pdf/syntax.hpp"
#include "lumivale/pdf/writer.hpp"
#include "lumivale/render/paint/shadow_mask.hpp"
#include "lumivale/render/pdf/images.hpp"
#include "lumivale/render/pdf/path_outline.hpp"
#include "lumivale/render/pdf/shading.hpp"

namespace lumivale::render::pdf {

using lumivale::pdf::Content;
using lumivale::pdf::Name;

struct PdfPagePainter::Undo {
  Content::Mark mark;
};

namespace {

std::string_view blend_mode_name(core::BlendMode mode) {
  switch (mode) {
    case core::BlendMode::Multiply:
      return "Multiply";
    case core::BlendMode::Screen:
      return "Screen";
    case core::BlendMode::Normal:
      break;
  }
  return "Normal";
}

double snap_to_integer(double value) {
  const double nearest = std::round(value);
  return std::abs(value - nearest) < 1e-9 ? nearest : value;
}

float unit_byte(std::uint8_t value) { return static_cast<float>(value) / 255.0f; }

Path transformed(Path path, const Affine& m) {
  for (auto& element : path.elements) {
    const auto map = [&](double& x, double& y) {
      const core::Point p = m * core::Point{x, y};
      x = p.x;
      y = p.y;
    };
    if (auto* move = std::get_if<core::MoveTo>(&element)) {
      map(move->x, move->y);
    } else if (auto* line = std::get_if<core::LineTo>(&element)) {
      map(line->x, line->y);
    } else if (auto* cubic = std::get_if<core::CubicTo>(&element)) {
      map(cubic->x1, cubic->y1);
      map(cubic->x2, cubic->y2);
      map(cubic->x, cubic->y);
    }
  }
  return path;
}

// The dash array a stroke is given.
struct DashArray {
  bool refused = false;  // a length is not finite as a 32-bit real: no stroke
  bool dashed = false;   // false: solid
  std::array<float, 2> lengths{};
};

// A pattern PDF cannot hold (a negative length, or both 0) strokes solid.
DashArray dash_array(const Dash& dash) {
  if (!dash) return {};
  const auto on = lumivale::pdf::to_real(dash->first);
  const auto off = lumivale::pdf::to_real(dash->second);
  if (!on || !off) return {.refused = true};
  if (*on < 0.0f || *off < 0.0f || (*on == 0.0f && *off == 0.0f)) return {};
  return {.dashed = true, .lengths = {*on, *off}};
}

}  // namespace

PdfPagePainter::PdfPagePainter(PdfDocument& document, core::Size page)
    : content_(std::make_unique<Content>()), document_(document), page_(page) {}

PdfPagePainter::~PdfPagePainter() = default;

std::string_view PdfPagePainter::content_bytes() const { return content_->bytes(); }

std::uint32_t PdfPagePainter::save_level() const { return content_->save_level(); }

PdfPagePainter::Undo PdfPagePainter::begin_painting() {
  added_resources_.clear();
  return {content_->mark()};
}

void PdfPagePainter::end_painting(const Undo& undo, bool ok) {
  if (!ok) {
    content_->rewind(undo.mark);
    for (auto& [map, name] : added_resources_) map->erase(name);
  }
  added_resources_.clear();
}

void PdfPagePainter::register_resource(PdfResourceMap& map, const std::string& name, std::int32_t object) {
  if (map.emplace(name, object).second) added_resources_.emplace_back(&map, name);
}

Affine PdfPagePainter::element_matrix(const core::Transform& transform) const {
  return current_transform() * rect_rotation_transform(transform);
}

bool PdfPagePainter::use_graphics_state(std::uint8_t alpha, core::BlendMode mode) {
  if (alpha == 255 && mode == core::BlendMode::Normal) return true;
  const std::string_view mode_name = blend_mode_name(mode);
  auto key = std::make_pair(alpha, std::string(mode_name));
  auto found = document_.graphics_states.find(key);
  if (found == document_.graphics_states.end()) {
    const auto object = alloc_object_id(document_);
    if (!object) return false;
    PdfResource state{"Gs" + std::to_string(document_.graphics_states.size()), *object};
    auto& pdf = *document_.writer;
    const float value = unit_byte(alpha);
    pdf.begin_object({state.object}).begin_dict().key("Type").name("ExtGState");
    pdf.key("ca").real(value).key("CA").real(value);
    if (mode != core::BlendMode::Normal) pdf.key("BM").name(mode_name);
    pdf.end_dict().end_object();
    found = document_.graphics_states.emplace(std::move(key), std::move(state)).first;
  }
  content_->op("gs", Name{found->second.name});
  register_resource(resources_.ext_g_state, found->second.name, found->second.object);
  return true;
}

bool PdfPagePainter::write_transform(const Affine& m) {
  if (m == Affine::identity()) return true;
  return content_->op("cm", snap_to_integer(m.a), snap_to_integer(m.b), snap_to_integer(m.c), snap_to_integer(m.d),
                      snap_to_integer(m.e), snap_to_integer(m.f));
}

bool PdfPagePainter::write_fill_color(core::Color color) {
  return content_->op("rg", unit_byte(color.r), unit_byte(color.g), unit_byte(color.b));
}

template <class Outline>
void PdfPagePainter::fill(const Affine& matrix, core::Color color, const Outline& outline) {
  if (color.a == 0) return;
  const Undo undo = begin_painting();
  content_->save();
  bool ok = use_graphics_state(color.a, core::BlendMode::Normal) && write_transform(matrix) && write_fill_color(color);
  if (ok) {
    PathWriter path(*content_);
    outline(path);
    ok = path.finite() && path.has_path();
  }
  content_->op("f");
  content_->restore();
  end_painting(undo, ok);
}

template <class Outline>
void PdfPagePainter::stroke(const Affine& matrix, const core::Stroke& stroke, const Dash& dash,
                            const Outline& outline) {
  if (!(stroke.width > 0.0) || stroke.color.a == 0) return;
  const DashArray pattern = dash_array(dash);
  if (pattern.refused) return;
  const Undo undo = begin_painting();
  content_->save();
  bool ok = use_graphics_state(stroke.color.a, core::BlendMode::Normal) && write_transform(matrix) &&
            content_->op("RG", unit_byte(stroke.color.r), unit_byte(stroke.color.g), unit_byte(stroke.color.b)) &&
            content_->op("w", stroke.width);
  content_->op("j", 1);
  content_->op("J", 1);
  if (pattern.dashed) content_->op("d", std::span<const float>(pattern.lengths), 0);
  if (ok) {
    PathWriter path(*content_);
    outline(path);
    ok = path.finite() && path.has_path();
  }
  content_->op("S");
  content_->restore();
  end_painting(undo, ok);
}

template <class Outline>
void PdfPagePainter::shade(const Affine& matrix, const core::Gradient& gradient, const core::Rect& box,
                           const RectShape& bounds, const Outline& outline) {
  const std::optional<PdfShading> shading =
      shading_for_gradient(document_, gradient, box, {bounds.x0, bounds.y0}, {bounds.x1, bounds.y1});
  if (!shading) return fill(matrix, core::gradient_first_color(gradient), outline);
  if (shading->alpha == 0) return;
  const Undo undo = begin_painting();
  content_->save();
  bool ok = write_transform(matrix) && use_graphics_state(shading->alpha, core::BlendMode::Normal);
  if (ok && shading->soft_mask) {
    content_->op("gs", Name{shading->soft_mask->name});
    register_resource(resources_.ext_g_state, shading->soft_mask->name, shading->soft_mask->object);
  }
  if (ok) {
    PathWriter path(*content_);
    outline(path);
    ok = path.finite() && path.has_path();
  }
  content_->op("W");
  content_->op("n");
  content_->op("sh", Name{shading->name});
  register_resource(resources_.shading, shading->name, shading->object);
  content_->restore();
  end_painting(undo, ok);
}

void PdfPagePainter::fill_path_elements(const Path& path, const Affine& matrix, core::Color color) {
  fill(matrix, color, [&](PathWriter& out) { write_path_elements(out, path); });
}

void PdfPagePainter::stroke_path_elements(const Path& path, const Affine& matrix, const core::Stroke& stroke,
                                          const Dash& dash) {
  this->stroke(matrix, stroke, dash, [&](PathWriter& out) { write_path_elements(out, path); });
}

void PdfPagePainter::fill_rounded_rect_with_color(const RoundedRectShape& shape, const Affine& matrix,
                                                  core::Color color) {
  fill(matrix, color, [&](PathWriter& out) { write_rounded_rect_path(out, shape); });
}

void PdfPagePainter::fill_rounded_rect(const core::Rect& rect, const core::Transform& transform, core::Color color,
                                       double radius) {
  const Affine m = element_matrix(transform);
  if (!(radius <= 0.0) || m.b != 0.0 || m.c != 0.0) {
    return fill_rounded_rect_with_color(rounded_rect_shape(rect, radius), m, color);
  }
  // Square corners without a turn: the rectangle is mapped here and cut to
  // the page, so a background painted far beyond the page stays page-sized.
  const core::Point p = m * core::Point{rect.x, rect.y};
  const core::Point q = m * core::Point{rect.x + rect.w, rect.y + rect.h};
  if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(q.x) || std::isnan(q.y)) return;
  const double x0 = std::max(std::min(p.x, q.x), 0.0);
  const double y0 = std::max(std::min(p.y, q.y), 0.0);
  const double x1 = std::min(std::max(p.x, q.x), page_.w);
  const double y1 = std::min(std::max(p.y, q.y), page_.h);
  if (!(x0 < x1) || !(y0 < y1) || color.a == 0) return;
  const Undo undo = begin_painting();
  content_->save();
  const bool ok = use_graphics_state(color.a, core::BlendMode::Normal) && write_fill_color(color) &&
                  content_->op("re", x0, y0, x1 - x0, y1 - y0);
  content_->op("f");
  content_->restore();
  end_painting(undo, ok);
}

void PdfPagePainter::stroke_rounded_rect(const core::Rect& rect, const core::Transform& transform,
                                         const core::Stroke& stroke, double radius) {
  const RoundedRectShape shape = rounded_rect_shape(rect, radius);
  this->stroke(element_matrix(transform), stroke, std::nullopt,
               [&](PathWriter& out) { write_rounded_rect_path(out, shape); });
}

void PdfPagePainter::fill_ellipse(const core::Rect& rect, const core::Transform& transform, core::Color color) {
  const EllipseShape ellipse = inscribed_ellipse(rect);
  fill(element_matrix(transform), color, [&](PathWriter& out) { write_ellipse_path(out, ellipse); });
}

void PdfPagePainter::stroke_ellipse(const core::Rect& rect, const core::Transform& transform,
                                    const core::Stroke& stroke) {
  const EllipseShape ellipse = inscribed_ellipse(rect);
  this->stroke(element_matrix(transform), stroke, std::nullopt,
               [&](PathWriter& out) { write_ellipse_path(out, ellipse); });
}

void PdfPagePainter::fill_polygon(std::span<const core::Point> points, const core::Transform& transform,
                                  core::Color color) {
  fill_path_elements(polygon_path(points), element_matrix(transform), color);
}

void PdfPagePainter::stroke_polygon(std::span<const core::Point> points, const core::Transform& transform,
                                    const core::Stroke& stroke) {
  stroke_path_elements(polygon_path(points), element_matrix(transform), stroke, std::nullopt);
}

void PdfPagePainter::stroke_line(double x0, double y0, double x1, double y1, const core::Stroke& stroke) {
  Path line;
  line.move_to(x0, y0);
  line.line_to(x1, y1);
  stroke_path_elements(line, current_transform(), stroke, std::nullopt);
}

void PdfPagePainter::stroke_polyline(std::span<const core::Point> points, const core::Transform& transform,
                                     const core::Stroke& stroke) {
  if (points.size() < 2) return;
  stroke_path_elements(polyline_path(points), element_matrix(transform), stroke, std::nullopt);
}

void PdfPagePainter::fill_rounded_rect_gradient(const core::Rect& rect, const core::Transform& transform,
                                                const core::Gradient& gradient, double radius) {
  const RoundedRectShape shape = rounded_rect_shape(rect, radius);
  shade(element_matrix(transform), gradient, rect, {shape.x0, shape.y0, shape.x1, shape.y1},
        [&](PathWriter& out) { write_rounded_rect_path(out, shape); });
}

void PdfPagePainter::fill_ellipse_gradient(const core::Rect& rect, const core::Transform& transform,
                                           const core::Gradient& gradient) {
  const EllipseShape e = inscribed_ellipse(rect);
  shade(element_matrix(transform), gradient, rect, {e.cx - e.rx, e.cy - e.ry, e.cx + e.rx, e.cy + e.ry},
        [&](PathWriter& out) { write_ellipse_path(out, e); });
}

void PdfPagePainter::fill_polygon_gradient(std::span<const core::Point> points, const core::Rect& box,
                                           const core::Transform& transform, const core::Gradient& gradient) {
  if (points.empty()) return;
  RectShape bounds{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const core::Point& p : points) {
    bounds = {std::min(bounds.x0, p.x), std::min(bounds.y0, p.y), std::max(bounds.x1, p.x), std::max(bounds.y1, p.y)};
  }
  const Path polygon = polygon_path(points);
  shade(element_matrix(transform), gradient, box, bounds, [&](PathWriter& out) { write_path_elements(out, polygon); });
}

void PdfPagePainter::fill_path(const core::PathData& path, const core::Rect& box, const core::Transform& transform,
                               core::Color color) {
  fill_path_elements(path_in_box(path, box), element_matrix(transform), color);
}

void PdfPagePainter::stroke_path(const core::PathData& path, const core::Rect& box, const core::Transform& transform,
                                 const core::Stroke& stroke, const Dash& dash) {
  stroke_path_elements(path_in_box(path, box), element_matrix(transform), stroke, dash);
}

void PdfPagePainter::fill_circle_segment(const PieSegment& segment) {
  const CircleSegmentShape shape{segment.cx,          segment.cy,
                                 segment.radius,      segment.inner_ratio * segment.radius,
                                 segment.start_angle, segment.sweep_angle};
  fill_path_elements(circle_segment_path(shape), element_matrix(segment.transform), segment.color);
}

void PdfPagePainter::draw_image_with(const ImageDraw& image) {
  const float opacity = std::isnan(image.opacity) ? 0.0f : std::clamp(image.opacity, 0.0f, 1.0f);
  const auto alpha = static_cast<std::uint8_t>(std::lround(static_cast<double>(opacity) * 255.0));
  if (alpha == 0) return;
  const std::optional<PdfImageEntry> entry = image_xobject(document_, {std::string(image.key), image.filter});
  if (!entry) {
    if (!document_.failure) push_warning_once(pdf_warning::ImageUnavailable{document_.page, std::string(image.key)});
    return;
  }
  const double w = entry->width;
  const double h = entry->height;
  const std::optional<ImagePlacement> placement = image_placement(image, w, h);
  if (!placement) return;
  const Undo undo = begin_painting();
  content_->save();
  bool ok = use_graphics_state(alpha, image.blend) && write_transform(current_transform() * placement->rotation);
  if (ok) {
    PathWriter path(*content_);
    std::visit(base::Overloaded{
                   [&](const EllipseShape& ellipse) { write_ellipse_path(path, ellipse); },
                   [&](const RoundedRectShape& rect) { write_rounded_rect_path(path, rect); },
                   [](const auto&) {},
               },
               placement->clip);
    ok = path.finite() && path.has_path();
  }
  content_->op("W");
  content_->op("n");
  // The image's unit square onto its pixel grid, first row at the top.
  ok = ok && write_transform(placement->image_transform * Affine{w, 0.0, 0.0, -h, 0.0, h}) &&
       content_->op("Do", Name{entry->name});
  if (ok) register_resource(resources_.xobject, entry->name, entry->object);
  content_->restore();
  end_painting(undo, ok);
}

void PdfPagePainter::fill_blurred_rounded_rect(const core::Rect& rect, double radius, core::Color color,
                                               double std_dev) {
  if (color.a == 0 || !(rect.w > 0.0) || !(rect.h > 0.0)) return;
  // A number that is not finite would make an image without pixels or a key no later shadow matches.
  for (double v : {rect.x, rect.y, rect.w, rect.h, radius, std_dev}) {
    if (!std::isfinite(v)) return;
  }
  if (!(std_dev > 0.0)) {
    return fill_rounded_rect_with_color(rounded_rect_shape(rect, radius), current_transform(), color);
  }
  const core::Rect box = shadow_box(rect, std_dev);
  const MaskSize size = shadow_mask_size(box.w, box.h, pdf_shadow_pixels_per_unit, pdf_shadow_max_side);
  if (size.width < 1 || size.height < 1) return;
  const std::optional<PdfImageEntry> entry =
      shadow_xobject(document_, {size, color, {rect.w, rect.h, radius, std_dev}}, box.w, box.h);
  if (!entry) return;
  const Undo undo = begin_painting();
  content_->save();
  // No graphics state: the colour's alpha is in the mask.
  const bool ok = write_transform(current_transform()) &&
                  write_transform({box.w, 0.0, 0.0, -box.h, box.x, box.y + box.h}) &&
                  content_->op("Do", Name{entry->name});
  if (ok) register_resource(resources_.xobject, entry->name, entry->object);
  content_->restore();
  end_painting(undo, ok);
}

void PdfPagePainter::write_clip_path(const Path& path) {
  const Undo undo = begin_painting();
  content_->save();
  PathWriter out(*content_);
  write_path_elements(out, path);
  content_->op("W");
  content_->op("n");
  if (out.finite() && out.has_path()) return end_painting(undo, true);
  // The save level stays open for its pop_clip: an outline that cannot be
  // written clips everything away.
  end_painting(undo, false);
  content_->save();
  content_->op("re", 0, 0, 0, 0);
  content_->op("W");
  content_->op("n");
}

void PdfPagePainter::push_clip_rounded_rect(const core::Rect& rect, double radius) {
  write_clip_path(transformed(rounded_rect_path(rounded_rect_shape(rect, radius)), current_transform()));
}

void PdfPagePainter::push_clip_path(const core::PathData& path, const core::Rect& box,
                                    const core::Transform& transform) {
  write_clip_path(transformed(path_in_box(path, box), element_matrix(transform)));
}

void PdfPagePainter::pop_clip() {
  // A pop without a push would close a save level the page does not own.
  if (content_->save_level() > 0) content_->restore();
}

void PdfPagePainter::push_transform(double dx, double dy, double scale) {
  transforms_.push_back(current_transform() * Affine::translate(dx, dy) * Affine::scale(scale));
}

void PdfPagePainter::pop_transform() {
  if (!transforms_.empty()) transforms_.pop_back();
}

void PdfPagePainter::paint_backdrop(const core::Rect&, double) {}

void PdfPagePainter::begin_group(const core::Rect&) {}

void PdfPagePainter::end_group_with_fade(const core::Rect&, std::span<const FadeRect>) {}

}  // namespace lumivale::render::pdf
