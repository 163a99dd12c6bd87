#include "lumivale/render/paint/scene_painter.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lumivale::render {
namespace {

StrokeStyle default_style(const core::Stroke& stroke) { return stroke_style(stroke, std::nullopt); }

RectShape corners(const core::Rect& rect) { return {rect.x, rect.y, rect.x + rect.w, rect.y + rect.h}; }

double column_length(double x, double y) { return std::sqrt(x * x + y * y); }

}  // namespace

Mix blend_mix(core::BlendMode blend) {
  switch (blend) {
    case core::BlendMode::Multiply:
      return Mix::Multiply;
    case core::BlendMode::Screen:
      return Mix::Screen;
    case core::BlendMode::Normal:
      break;
  }
  return Mix::Normal;
}

ScenePainter::ScenePainter(VectorScene& scene, const ImageStore& images, double scale)
    : scene_(scene), images_(images), scale_(scale) {}

ScenePainter new_painter(VectorScene& scene, const ImageStore& images) { return ScenePainter(scene, images); }

ScenePainter new_painter_with_scale(VectorScene& scene, const ImageStore& images, double scale) {
  return ScenePainter(scene, images, scale);
}

Affine ScenePainter::element_transform(const core::Transform& transform) const {
  if (transform.rotation == 0.0) return current_transform();
  return current_transform() * rect_rotation_transform(transform);
}

void ScenePainter::fill_rounded_rect(const core::Rect& rect, const core::Transform& transform, core::Color color,
                                     double radius) {
  scene_.fill(element_transform(transform), rounded_rect_shape(rect, radius), color);
}

void ScenePainter::stroke_rounded_rect(const core::Rect& rect, const core::Transform& transform,
                                       const core::Stroke& stroke, double radius) {
  if (stroke.width == 0.0) return;
  scene_.stroke(default_style(stroke), element_transform(transform), rounded_rect_shape(rect, radius), stroke.color);
}

void ScenePainter::fill_ellipse(const core::Rect& rect, const core::Transform& transform, core::Color color) {
  scene_.fill(element_transform(transform), inscribed_ellipse(rect), color);
}

void ScenePainter::stroke_ellipse(const core::Rect& rect, const core::Transform& transform,
                                  const core::Stroke& stroke) {
  if (stroke.width == 0.0) return;
  scene_.stroke(default_style(stroke), element_transform(transform), inscribed_ellipse(rect), stroke.color);
}

void ScenePainter::fill_polygon(std::span<const core::Point> points, const core::Transform& transform,
                                core::Color color) {
  scene_.fill(element_transform(transform), polygon_path(points), color);
}

void ScenePainter::stroke_polygon(std::span<const core::Point> points, const core::Transform& transform,
                                  const core::Stroke& stroke) {
  if (stroke.width == 0.0) return;
  scene_.stroke(default_style(stroke), element_transform(transform), polygon_path(points), stroke.color);
}

void ScenePainter::stroke_line(double x0, double y0, double x1, double y1, const core::Stroke& stroke) {
  if (stroke.width == 0.0) return;
  Path path;
  path.move_to(x0, y0);
  path.line_to(x1, y1);
  scene_.stroke(default_style(stroke), current_transform(), std::move(path), stroke.color);
}

void ScenePainter::stroke_polyline(std::span<const core::Point> points, const core::Transform& transform,
                                   const core::Stroke& stroke) {
  if (points.size() < 2 || !(stroke.width > 0.0)) return;
  scene_.stroke(default_style(stroke), element_transform(transform), polyline_path(points), stroke.color);
}

void ScenePainter::fill_rounded_rect_gradient(const core::Rect& rect, const core::Transform& transform,
                                              const core::Gradient& gradient, double radius) {
  scene_.fill(element_transform(transform), rounded_rect_shape(rect, radius), gradient_in_box(gradient, rect));
}

void ScenePainter::fill_ellipse_gradient(const core::Rect& rect, const core::Transform& transform,
                                         const core::Gradient& gradient) {
  scene_.fill(element_transform(transform), inscribed_ellipse(rect), gradient_in_box(gradient, rect));
}

void ScenePainter::fill_polygon_gradient(std::span<const core::Point> points, const core::Rect& box,
                                         const core::Transform& transform, const core::Gradient& gradient) {
  scene_.fill(element_transform(transform), polygon_path(points), gradient_in_box(gradient, box));
}

void ScenePainter::fill_path(const core::PathData& path, const core::Rect& box, const core::Transform& transform,
                             core::Color color) {
  scene_.fill(element_transform(transform), path_in_box(path, box), color);
}

void ScenePainter::stroke_path(const core::PathData& path, const core::Rect& box, const core::Transform& transform,
                               const core::Stroke& stroke, const Dash& dash) {
  if (stroke.width == 0.0) return;
  scene_.stroke(stroke_style(stroke, dash), element_transform(transform), path_in_box(path, box), stroke.color);
}

void ScenePainter::fill_circle_segment(const PieSegment& segment) {
  scene_.fill(element_transform(segment.transform),
              CircleSegmentShape{segment.cx, segment.cy, segment.radius, segment.inner_ratio * segment.radius,
                                 segment.start_angle, segment.sweep_angle},
              segment.color);
}

void ScenePainter::draw_image_with(const ImageDraw& image) {
  const ImageData* source = find_image(images_, image.key);
  if (!source) {
    record_image_issue(images_, image.key, ImageIssueKind::Missing);
    return;
  }
  const double width = source->width;
  const double height = source->height;
  const auto placement = image_placement(image, width, height);
  if (!placement) return;

  // Ask for the pixels the image covers on screen, so a large photo shown small
  // uploads a reduced copy.
  const Affine current = current_transform();
  const double magnification = std::max(column_length(current.a, current.b), column_length(current.c, current.d));
  const Affine& place = placement->image_transform;
  const double wanted_width = std::abs(place.a) * width * magnification * scale_;
  const double wanted_height = std::abs(place.d) * height * magnification * scale_;
  const auto prepared = prepare_image_pixels(images_, image.key, image.filter, wanted_width, wanted_height);
  if (!prepared) return;

  if (images_in_scene_.insert(prepared->id).second) {
    image_pixels_ += std::uint64_t{prepared->width} * prepared->height;
    if (image_pixels_ > scene_image_pixel_budget) record_image_issue(images_, image.key, ImageIssueKind::OverBudget);
  }

  const Affine composite = current * placement->rotation;
  // A reduced copy lands exactly where the full-size image would.
  const Affine brush_transform{place.a * width / prepared->width,   0.0,     0.0,
                               place.d * height / prepared->height, place.e, place.f};
  const float alpha = image.opacity > 0.0f ? std::min(image.opacity, 1.0f) : 0.0f;
  const bool layer = image.blend != core::BlendMode::Normal;
  if (layer) scene_.push_layer(blend_mix(image.blend), Compose::SourceOver, 1.0f, composite, placement->clip);
  scene_.fill(composite, placement->clip, ImageBrush{*prepared, alpha}, brush_transform);
  if (layer) scene_.pop_layer();
}

void ScenePainter::draw_glyph_run(const GlyphRunDraw& run) {
  GlyphRunCommand command;
  command.font = run.font;
  command.font_size = run.font_size;
  command.transform = element_transform(run.transform) * Affine::translate(run.transform.x, run.transform.y);
  if (run.skew) command.glyph_transform = Affine{1.0, 0.0, -*run.skew, 1.0, 0.0, 0.0};
  command.coords.assign(run.coords.begin(), run.coords.end());
  command.brush = run.color;
  command.glyphs.assign(run.glyphs.begin(), run.glyphs.end());
  scene_.draw_glyphs(std::move(command));
}

void ScenePainter::fill_blurred_rounded_rect(const core::Rect& rect, double radius, core::Color color, double std_dev) {
  scene_.draw_blurred_rounded_rect(current_transform(), corners(rect), color, radius, std_dev);
}

void ScenePainter::push_clip_rounded_rect(const core::Rect& rect, double radius) {
  scene_.push_layer(Mix::Clip, Compose::SourceOver, 1.0f, current_transform(), rounded_rect_shape(rect, radius));
}

void ScenePainter::push_clip_path(const core::PathData& path, const core::Rect& box, const core::Transform& transform) {
  // The scene turns a path it cannot encode into an empty clip.
  scene_.push_layer(Mix::Clip, Compose::SourceOver, 1.0f, element_transform(transform), path_in_box(path, box));
}

void ScenePainter::pop_clip() { scene_.pop_layer(); }

void ScenePainter::push_transform(double dx, double dy, double scale) {
  transforms_.push_back(current_transform() * Affine::translate(dx, dy) * Affine::scale(scale));
}

void ScenePainter::pop_transform() {
  if (!transforms_.empty()) transforms_.pop_back();
}

void ScenePainter::push_affine_transform(const Affine& m) { transforms_.push_back(current_transform() * m); }

void ScenePainter::paint_backdrop(const core::Rect& rect, double radius) {
  if (!backdrop_hook_) return;
  Path outline = rounded_rect_path(rounded_rect_shape(rect, radius), 0.1);
  const Affine current = current_transform();
  auto map = [&](double& x, double& y) {
    const core::Point p = current * core::Point{x, y};
    x = p.x;
    y = p.y;
  };
  for (auto& element : outline.elements) {
    if (auto* m = std::get_if<core::MoveTo>(&element)) map(m->x, m->y);
    if (auto* l = std::get_if<core::LineTo>(&element)) map(l->x, l->y);
    if (auto* c = std::get_if<core::CubicTo>(&element)) {
      map(c->x1, c->y1);
      map(c->x2, c->y2);
      map(c->x, c->y);
    }
  }
  backdrop_hook_(scene_, outline);
}

void ScenePainter::begin_group(const core::Rect& rect) {
  scene_.push_layer(Mix::Normal, Compose::SourceOver, 1.0f, current_transform(), corners(rect));
}

void ScenePainter::end_group_with_fade(const core::Rect& rect, std::span<const FadeRect> fades) {
  scene_.push_layer(Mix::Normal, Compose::DestinationIn, 1.0f, current_transform(), corners(rect));
  for (const auto& fade : fades) fill_rounded_rect_gradient(fade.rect, core::Transform{}, fade.gradient, 0.0);
  scene_.pop_layer();
  scene_.pop_layer();
}

// ---- Cached layers ----

std::optional<LayerKey> cached_layer_key(const core::Rect& rect, const Affine& m) {
  if (!(rect.w > 0.0) || !(rect.h > 0.0)) return std::nullopt;
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
  if (m.b == 0.0 && m.c == 0.0) {
    if (!(m.a > 0.0) || !(m.d > 0.0)) return std::nullopt;
    x0 = std::floor(m.a * rect.x + m.e);
    y0 = std::floor(m.d * rect.y + m.f);
    x1 = std::ceil(m.a * (rect.x + rect.w) + m.e);
    y1 = std::ceil(m.d * (rect.y + rect.h) + m.f);
    if (!(x0 >= 0.0)) return std::nullopt;
  } else {
    if (!(m.a * m.d - m.b * m.c > 0.0)) return std::nullopt;
    const core::Point corners[] = {m * core::Point{rect.x, rect.y}, m * core::Point{rect.x + rect.w, rect.y},
                                   m * core::Point{rect.x, rect.y + rect.h},
                                   m * core::Point{rect.x + rect.w, rect.y + rect.h}};
    double min_x = corners[0].x, min_y = corners[0].y, max_x = corners[0].x, max_y = corners[0].y;
    for (const core::Point& p : corners) {
      min_x = std::fmin(min_x, p.x);
      min_y = std::fmin(min_y, p.y);
      max_x = std::fmax(max_x, p.x);
      max_y = std::fmax(max_y, p.y);
    }
    // A turned layer is cut at the origin instead.
    x0 = std::fmax(std::floor(min_x), 0.0);
    y0 = std::fmax(std::floor(min_y), 0.0);
    x1 = std::ceil(max_x);
    y1 = std::ceil(max_y);
  }
  if (!(y0 >= 0.0) || !(x0 < x1) || !(x1 <= max_cached_layer_coordinate) || !(y0 < y1) ||
      !(y1 <= max_cached_layer_coordinate)) {
    return std::nullopt;
  }
  return LayerKey{rect,
                  m,
                  static_cast<std::uint32_t>(x0),
                  static_cast<std::uint32_t>(y0),
                  static_cast<std::uint32_t>(x1 - x0),
                  static_cast<std::uint32_t>(y1 - y0)};
}

void paint_cached_layer(ScenePainter& painter, CachedLayer& layer, const core::Rect& rect, float opacity,
                        const LayerContent& content) {
  const float alpha = opacity > 0.0f ? std::min(opacity, 1.0f) : 0.0f;
  if (alpha == 0.0f) return;
  VectorScene& scene = painter.scene();
  const Affine current = painter.current_transform();

  auto draw_texture = [&] {
    const LayerKey& key = *layer.cached_key;
    scene.fill(Affine::translate(key.x0, key.y0), RectShape{0.0, 0.0, double(key.width), double(key.height)},
               ImageBrush{layer.texture->image, alpha});
  };

  if (const std::optional<LayerKey> key = cached_layer_key(rect, current)) {
    if (layer.cached_key == key && layer.texture) {
      draw_texture();
      return;
    }
    if (layer.candidate == key) {
      VectorScene content_scene;
      ScenePainter inner(content_scene, painter.image_store(), painter.scale());
      inner.push_affine_transform(current);
      content(inner);
      layer.texture = render_scene_to_texture(std::move(content_scene), key->x0, key->y0, key->width, key->height);
      layer.cached_key = key;
      draw_texture();
      return;
    }
    layer.candidate = key;
  }

  if (alpha == 1.0f) {
    content(painter);
    return;
  }
  scene.push_layer(Mix::Normal, Compose::SourceOver, alpha, current, corners(rect));
  content(painter);
  scene.pop_layer();
}

void paint_cached_layer_opaque(ScenePainter& painter, CachedLayer& layer, const core::Rect& rect,
                               const LayerContent& content) {
  paint_cached_layer(painter, layer, rect, 1.0f, content);
}

// ---- Rounded outlines ----

namespace {

// Distance between a circular arc of `sweep` radians and its usual cubic.
double cubic_arc_error(double radius, double sweep) {
  const double s = std::sin(sweep / 4.0);
  const double c = std::cos(sweep / 4.0);
  return radius * (2.0 / 27.0) * std::pow(s, 6) / (c * c);
}

void append_arc(Path& path, double cx, double cy, double radius, double start, int pieces) {
  const double step = std::numbers::pi / 2.0 / pieces;
  const double handle = 4.0 / 3.0 * std::tan(step / 4.0) * radius;
  for (int i = 0; i < pieces; ++i) {
    const double a0 = start + step * i;
    const double a1 = a0 + step;
    const double x0 = cx + radius * std::cos(a0), y0 = cy + radius * std::sin(a0);
    const double x1 = cx + radius * std::cos(a1), y1 = cy + radius * std::sin(a1);
    path.cubic_to(x0 - handle * std::sin(a0), y0 + handle * std::cos(a0), x1 + handle * std::sin(a1),
                  y1 - handle * std::cos(a1), x1, y1);
  }
}

}  // namespace

Path rounded_rect_path(const RoundedRectShape& shape, double tolerance) {
  const double r = shape.radius;
  Path path;
  path.move_to(shape.x0 + r, shape.y0);
  if (!(r > 0.0)) {
    path.line_to(shape.x1, shape.y0);
    path.line_to(shape.x1, shape.y1);
    path.line_to(shape.x0, shape.y1);
    path.close();
    return path;
  }
  int pieces = 1;
  while (pieces < 64 && cubic_arc_error(r, std::numbers::pi / 2.0 / pieces) > tolerance) ++pieces;
  const double half_pi = std::numbers::pi / 2.0;
  path.line_to(shape.x1 - r, shape.y0);
  append_arc(path, shape.x1 - r, shape.y0 + r, r, -half_pi, pieces);
  path.line_to(shape.x1, shape.y1 - r);
  append_arc(path, shape.x1 - r, shape.y1 - r, r, 0.0, pieces);
  path.line_to(shape.x0 + r, shape.y1);
  append_arc(path, shape.x0 + r, shape.y1 - r, r, half_pi, pieces);
  path.line_to(shape.x0, shape.y0 + r);
  append_arc(path, shape.x0 + r, shape.y0 + r, r, std::numbers::pi, pieces);
  path.close();
  return path;
}

}  // namespace lumivale::render
