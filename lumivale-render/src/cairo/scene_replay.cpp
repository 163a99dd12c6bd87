#include "scene_replay.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <span>
#include <vector>

#include "glyph_replay.hpp"
#include "lumivale/base/overloaded.hpp"
#include "lumivale/render/paint/gradient_stops.hpp"
#include "texture_surface.hpp"

namespace lumivale::render::detail {
namespace {

constexpr double pi = std::numbers::pi;

std::optional<Affine> inverse(const Affine& m) {
  const double det = m.a * m.d - m.b * m.c;
  if (!m.is_finite() || !std::isfinite(det) || det == 0.0) return std::nullopt;
  const Affine inv{
      m.d / det, -m.b / det, -m.c / det, m.a / det, (m.c * m.f - m.d * m.e) / det, (m.b * m.e - m.a * m.f) / det};
  // Cairo inverts every matrix it is given; one whose inverse overflows turns
  // the context's later maths into NaN.
  if (!inv.is_finite()) return std::nullopt;
  return inv;
}

bool usable(const Affine& m) { return inverse(m).has_value(); }

// The colour of an opaque solid fill of an axis-aligned rectangle that covers
// (0, 0)-(width, height) under `device`: a slide's background. Painted as the
// base instead, it saves a pass over every pixel with the same result.
std::optional<core::Color> covering_fill(const SceneCommand& command, const Affine& device, std::uint32_t width,
                                         std::uint32_t height) {
  const auto* fill = std::get_if<FillCommand>(&command);
  if (fill == nullptr) return std::nullopt;
  const auto* color = std::get_if<core::Color>(&fill->brush);
  if (color == nullptr || color->a != 255) return std::nullopt;
  RectShape rect;
  if (const auto* plain = std::get_if<RectShape>(&fill->shape)) {
    rect = *plain;
  } else if (const auto* rounded = std::get_if<RoundedRectShape>(&fill->shape); rounded && rounded->radius == 0.0) {
    rect = {rounded->x0, rounded->y0, rounded->x1, rounded->y1};
  } else {
    return std::nullopt;
  }
  const Affine m = device * fill->transform;
  if (!usable(m) || m.b != 0.0 || m.c != 0.0) return std::nullopt;
  const double xa = m.a * rect.x0 + m.e, xb = m.a * rect.x1 + m.e;
  const double ya = m.d * rect.y0 + m.f, yb = m.d * rect.y1 + m.f;
  if (std::min(xa, xb) > 0.0 || std::max(xa, xb) < width || std::min(ya, yb) > 0.0 || std::max(ya, yb) < height) {
    return std::nullopt;
  }
  return *color;
}

cairo_matrix_t cairo_of(const Affine& m) {
  cairo_matrix_t out;
  cairo_matrix_init(&out, m.a, m.b, m.c, m.d, m.e, m.f);
  return out;
}

void set_matrix(cairo_t* cr, const Affine& m) {
  const cairo_matrix_t matrix = cairo_of(m);
  cairo_set_matrix(cr, &matrix);
}

void set_color(cairo_t* cr, core::Color c) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

double unit_alpha(float alpha) { return alpha > 0.0f ? std::min(static_cast<double>(alpha), 1.0) : 0.0; }

// Quarter arcs as cubics: the handle length of a unit circle.
constexpr double kappa = 0.5522847498307936;

void add_ellipse(cairo_t* cr, const EllipseShape& e) {
  const double rx = std::abs(e.rx);
  const double ry = std::abs(e.ry);
  const double kx = kappa * rx;
  const double ky = kappa * ry;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, e.cx + rx, e.cy);
  cairo_curve_to(cr, e.cx + rx, e.cy + ky, e.cx + kx, e.cy + ry, e.cx, e.cy + ry);
  cairo_curve_to(cr, e.cx - kx, e.cy + ry, e.cx - rx, e.cy + ky, e.cx - rx, e.cy);
  cairo_curve_to(cr, e.cx - rx, e.cy - ky, e.cx - kx, e.cy - ry, e.cx, e.cy - ry);
  cairo_curve_to(cr, e.cx + kx, e.cy - ry, e.cx + rx, e.cy - ky, e.cx + rx, e.cy);
  cairo_close_path(cr);
}

void add_rounded_rect(cairo_t* cr, const RoundedRectShape& shape) {
  const double x0 = std::min(shape.x0, shape.x1), x1 = std::max(shape.x0, shape.x1);
  const double y0 = std::min(shape.y0, shape.y1), y1 = std::max(shape.y0, shape.y1);
  const double r = std::clamp(shape.radius, 0.0, std::min(x1 - x0, y1 - y0) / 2.0);
  if (!(r > 0.0)) {
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    return;
  }
  cairo_new_sub_path(cr);
  cairo_arc(cr, x1 - r, y0 + r, r, -pi / 2.0, 0.0);
  cairo_arc(cr, x1 - r, y1 - r, r, 0.0, pi / 2.0);
  cairo_arc(cr, x0 + r, y1 - r, r, pi / 2.0, pi);
  cairo_arc(cr, x0 + r, y0 + r, r, pi, 1.5 * pi);
  cairo_close_path(cr);
}

void add_segment(cairo_t* cr, const CircleSegmentShape& s) {
  const double outer = std::abs(s.outer_radius);
  const double inner = std::min(std::abs(s.inner_radius), outer);
  const double sweep = std::clamp(s.sweep_angle, -2.0 * pi, 2.0 * pi);
  const double end = s.start_angle + sweep;
  cairo_new_sub_path(cr);
  // Angles grow clockwise on a y-down page, as Cairo's do.
  if (sweep >= 0.0) {
    cairo_arc(cr, s.cx, s.cy, outer, s.start_angle, end);
  } else {
    cairo_arc_negative(cr, s.cx, s.cy, outer, s.start_angle, end);
  }
  if (inner > 0.0) {
    if (sweep >= 0.0) {
      cairo_arc_negative(cr, s.cx, s.cy, inner, end, s.start_angle);
    } else {
      cairo_arc(cr, s.cx, s.cy, inner, end, s.start_angle);
    }
  } else {
    cairo_line_to(cr, s.cx, s.cy);
  }
  cairo_close_path(cr);
}

void add_path(cairo_t* cr, const Path& path) {
  for (const auto& element : path.elements) {
    std::visit(base::Overloaded{
                   [&](const core::MoveTo& m) { cairo_move_to(cr, m.x, m.y); },
                   [&](const core::LineTo& l) { cairo_line_to(cr, l.x, l.y); },
                   [&](const core::CubicTo& c) { cairo_curve_to(cr, c.x1, c.y1, c.x2, c.y2, c.x, c.y); },
                   [&](const core::Close&) { cairo_close_path(cr); },
               },
               static_cast<const core::PathCommand::variant&>(element));
  }
}

void add_shape(cairo_t* cr, const Shape& shape) {
  cairo_new_path(cr);
  std::visit(base::Overloaded{
                 [&](const RectShape& r) { cairo_rectangle(cr, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0); },
                 [&](const RoundedRectShape& r) { add_rounded_rect(cr, r); },
                 [&](const EllipseShape& e) { add_ellipse(cr, e); },
                 [&](const CircleSegmentShape& s) { add_segment(cr, s); },
                 [&](const Path& p) { add_path(cr, p); },
             },
             shape);
}

cairo_line_join_t join_of(Join join) {
  switch (join) {
    case Join::Bevel:
      return CAIRO_LINE_JOIN_BEVEL;
    case Join::Miter:
      return CAIRO_LINE_JOIN_MITER;
    case Join::Round:
      break;
  }
  return CAIRO_LINE_JOIN_ROUND;
}

cairo_line_cap_t cap_of(Cap cap) {
  switch (cap) {
    case Cap::Butt:
      return CAIRO_LINE_CAP_BUTT;
    case Cap::Square:
      return CAIRO_LINE_CAP_SQUARE;
    case Cap::Round:
      break;
  }
  return CAIRO_LINE_CAP_ROUND;
}

// False for a style Cairo would refuse (its context would stay in error).
bool set_stroke_style(cairo_t* cr, const StrokeStyle& style) {
  if (!std::isfinite(style.width) || !(style.width > 0.0)) return false;
  double period = 0.0;
  for (double dash : style.dash_pattern) {
    if (!std::isfinite(dash) || dash < 0.0) return false;
    period += dash;
  }
  cairo_set_line_width(cr, style.width);
  cairo_set_line_join(cr, join_of(style.join));
  cairo_set_miter_limit(cr, std::isfinite(style.miter_limit) ? std::max(style.miter_limit, 1.0) : 4.0);
  // Cairo has one cap for both ends.
  cairo_set_line_cap(cr, cap_of(style.start_cap));
  // A pattern without length draws solid.
  if (period > 0.0 && std::isfinite(period)) {
    cairo_set_dash(cr, style.dash_pattern.data(), static_cast<int>(style.dash_pattern.size()),
                   std::isfinite(style.dash_offset) ? style.dash_offset : 0.0);
  } else {
    cairo_set_dash(cr, nullptr, 0, 0.0);
  }
  return true;
}

cairo_filter_t filter_of(ImageQuality quality) {
  switch (quality) {
    case ImageQuality::Low:
      return CAIRO_FILTER_NEAREST;
    case ImageQuality::High:
      return CAIRO_FILTER_GOOD;
    case ImageQuality::Medium:
      break;
  }
  return CAIRO_FILTER_BILINEAR;
}

cairo_operator_t operator_of(Mix mix, Compose compose) {
  if (compose == Compose::DestinationIn) return CAIRO_OPERATOR_DEST_IN;
  switch (mix) {
    case Mix::Multiply:
      return CAIRO_OPERATOR_MULTIPLY;
    case Mix::Screen:
      return CAIRO_OPERATOR_SCREEN;
    case Mix::Normal:
    case Mix::Clip:
      break;
  }
  return CAIRO_OPERATOR_OVER;
}

bool finite_point(core::Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A pattern in error puts the context in error: none instead.
cairo_pattern_t* checked(cairo_pattern_t* pattern) {
  if (cairo_pattern_status(pattern) == CAIRO_STATUS_SUCCESS) return pattern;
  cairo_pattern_destroy(pattern);
  return nullptr;
}

cairo_pattern_t* gradient_pattern(const SceneGradient& gradient) {
  const std::vector<ShadingStop> stops = gradient_stops(gradient.stops);
  if (stops.empty()) return nullptr;
  cairo_pattern_t* pattern =
      std::visit(base::Overloaded{
                     [](const LinearGradientLine& line) -> cairo_pattern_t* {
                       if (!finite_point(line.start) || !finite_point(line.end)) return nullptr;
                       return cairo_pattern_create_linear(line.start.x, line.start.y, line.end.x, line.end.y);
                     },
                     [](const RadialGradientCircles& c) -> cairo_pattern_t* {
                       if (!finite_point(c.start_center) || !finite_point(c.end_center) ||
                           !std::isfinite(c.start_radius) || !std::isfinite(c.end_radius)) {
                         return nullptr;
                       }
                       return cairo_pattern_create_radial(c.start_center.x, c.start_center.y, std::abs(c.start_radius),
                                                          c.end_center.x, c.end_center.y, std::abs(c.end_radius));
                     },
                 },
                 gradient.geometry);
  if (!pattern) return nullptr;
  for (const ShadingStop& stop : stops) {
    cairo_pattern_add_color_stop_rgba(pattern, stop.offset, stop.red, stop.green, stop.blue, stop.alpha);
  }
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  return checked(pattern);
}

// Premultiplied ARGB32 words of a gradient's stops at 1024 even steps of t,
// colours interpolated straight and then premultiplied, as pixman does.
constexpr std::size_t gradient_steps = 1024;
std::vector<std::uint32_t> gradient_table(std::span<const ShadingStop> stops) {
  std::vector<std::uint32_t> table(gradient_steps);
  std::size_t segment = 0;
  for (std::size_t i = 0; i < gradient_steps; ++i) {
    const float t = float(i) / float(gradient_steps - 1);
    while (segment + 2 < stops.size() && stops[segment + 1].offset <= t) ++segment;
    const ShadingStop& a = stops[segment];
    const ShadingStop& b = stops[std::min(segment + 1, stops.size() - 1)];
    const float span = b.offset - a.offset;
    const float k = span > 0.0f ? std::clamp((t - a.offset) / span, 0.0f, 1.0f) : (t < b.offset ? 0.0f : 1.0f);
    const float alpha = a.alpha + (b.alpha - a.alpha) * k;
    auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    const std::uint32_t a8 = byte(alpha);
    const std::uint32_t r8 = byte((a.red + (b.red - a.red) * k) * alpha);
    const std::uint32_t g8 = byte((a.green + (b.green - a.green) * k) * alpha);
    const std::uint32_t b8 = byte((a.blue + (b.blue - a.blue) * k) * alpha);
    table[i] = a8 << 24 | std::min(r8, a8) << 16 | std::min(g8, a8) << 8 | std::min(b8, a8);
  }
  return table;
}

// The identity of an atlas image and whether a frame drew it.
struct AtlasEntry {
  std::optional<Texture> texture;  // none: the pixels could not be used
  bool used = false;
};

}  // namespace

struct SceneReplay::Impl {
  GlyphFaces glyphs;
  ShadowMaskCache shadows;
  std::map<std::uint64_t, AtlasEntry> atlas;

  // One replay's state.
  struct Layer {
    bool group = false;
    cairo_operator_t op = CAIRO_OPERATOR_OVER;
    double alpha = 1.0;
  };
  cairo_t* cr = nullptr;
  Affine device;  // the target's offset, before every command's matrix
  const std::map<std::uint64_t, CachedTexture>* textures = nullptr;
  std::vector<Layer> layers;

  const Texture* atlas_texture(const ImageData& image) {
    auto [entry, inserted] = atlas.try_emplace(image.id);
    entry->second.used = true;
    if (inserted) {
      const std::uint64_t bytes = std::uint64_t{image.width} * image.height * 4;
      if (bytes > 0 && image.pixels.size() >= bytes) {
        entry->second.texture = Texture::create(image.width, image.height);
        if (entry->second.texture) upload_pixels(*entry->second.texture, image.pixels.bytes(), image.alpha);
      }
    }
    return entry->second.texture ? &*entry->second.texture : nullptr;
  }

  const Texture* image_texture(const ImageData& image) {
    if (!image.texture_backed) return atlas_texture(image);
    auto found = textures->find(image.id);
    if (found == textures->end() || !found->second.texture) return nullptr;
    return &*found->second.texture;
  }

  // Makes the brush the source under the current matrix; none: nothing to draw.
  // `alpha` receives the brush's own alpha (image brushes).
  bool set_source(const Brush& brush, const std::optional<Affine>& brush_transform, double& alpha) {
    alpha = 1.0;
    if (const auto* color = std::get_if<core::Color>(&brush)) {
      set_color(cr, *color);
      return true;
    }
    std::optional<Affine> to_brush = Affine::identity();
    if (brush_transform) to_brush = inverse(*brush_transform);
    if (!to_brush) return false;
    cairo_pattern_t* pattern = nullptr;
    if (const auto* gradient = std::get_if<SceneGradient>(&brush)) {
      pattern = gradient_pattern(*gradient);
    } else if (const auto* image = std::get_if<ImageBrush>(&brush)) {
      alpha = unit_alpha(image->alpha);
      const Texture* texture = image_texture(image->image);
      if (!texture) return false;
      pattern = checked(cairo_pattern_create_for_surface(surface_of(*texture).surface));
      if (pattern) {
        cairo_pattern_set_filter(pattern, filter_of(image->image.quality));
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
      }
    }
    if (!pattern) return false;
    const cairo_matrix_t matrix = cairo_of(*to_brush);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
    return true;
  }

  std::vector<std::uint32_t> span_pixels;  // the buffer of radial_fill

  // A radial gradient whose circles share their centre (every slide's) is
  // computed here, pixel by pixel into an image the shape is then filled
  // with: pixman's radial fetcher costs several times as much. False when the
  // gradient is another kind; the path is then left empty.
  bool radial_fill(const FillCommand& c) {
    const auto* gradient = std::get_if<SceneGradient>(&c.brush);
    if (gradient == nullptr) return false;
    const auto* circles = std::get_if<RadialGradientCircles>(&gradient->geometry);
    if (circles == nullptr || circles->start_center != circles->end_center || !finite_point(circles->end_center)) {
      return false;
    }
    const double r0 = std::abs(circles->start_radius), r1 = std::abs(circles->end_radius);
    if (!std::isfinite(r0) || !std::isfinite(r1) || !(r1 > r0)) return false;
    Affine to_device = device * c.transform;
    if (c.brush_transform) to_device = to_device * *c.brush_transform;
    const std::optional<Affine> to_gradient = inverse(to_device);
    const std::vector<ShadingStop> stops = gradient_stops(gradient->stops);
    if (!to_gradient || stops.empty()) return false;

    // The device pixels the shape may touch, within the clip.
    set_matrix(cr, device * c.transform);
    add_shape(cr, c.shape);
    cairo_identity_matrix(cr);
    double fx0, fy0, fx1, fy1, cx0, cy0, cx1, cy1;
    cairo_fill_extents(cr, &fx0, &fy0, &fx1, &fy1);
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    const double left = std::floor(std::max(fx0, cx0)), top = std::floor(std::max(fy0, cy0));
    const double right = std::ceil(std::min(fx1, cx1)), bottom = std::ceil(std::min(fy1, cy1));
    if (!(right > left) || !(bottom > top)) {
      cairo_new_path(cr);
      return true;
    }
    if ((right - left) * (bottom - top) > double(max_texture_side) * 1024.0) {
      cairo_new_path(cr);
      return false;
    }
    const int width = static_cast<int>(right - left), height = static_cast<int>(bottom - top);
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    span_pixels.resize(static_cast<std::size_t>(stride / 4) * static_cast<std::size_t>(height));

    const std::vector<std::uint32_t> table = gradient_table(stops);
    const Affine& m = *to_gradient;
    const double scale = double(gradient_steps - 1) / (r1 - r0);
    for (int y = 0; y < height; ++y) {
      std::uint32_t* out = span_pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride / 4);
      const double py = top + y + 0.5, px = left + 0.5;
      // Gradient coordinates of the row's first pixel centre, then steps along the row.
      double qx = m.a * px + m.c * py + m.e - circles->end_center.x;
      double qy = m.b * px + m.d * py + m.f - circles->end_center.y;
      for (int x = 0; x < width; ++x, qx += m.a, qy += m.b) {
        const double step = (std::sqrt(qx * qx + qy * qy) - r0) * scale;
        const double clamped = step > 0.0 ? std::min(step, double(gradient_steps - 1)) : 0.0;
        out[x] = table[static_cast<std::size_t>(clamped + 0.5)];
      }
    }
    cairo_surface_t* image = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(span_pixels.data()),
                                                                 CAIRO_FORMAT_ARGB32, width, height, stride);
    cairo_set_source_surface(cr, image, left, top);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_fill(cr);
    // Cairo may still refer to the pixels: finish before the buffer changes.
    cairo_surface_finish(image);
    cairo_surface_destroy(image);
    return true;
  }

  void fill(const FillCommand& c) {
    if (!usable(c.transform)) return;
    if (radial_fill(c)) return;
    set_matrix(cr, device * c.transform);
    double alpha = 1.0;
    if (!set_source(c.brush, c.brush_transform, alpha) || alpha <= 0.0) return;
    add_shape(cr, c.shape);
    if (alpha >= 1.0) {
      cairo_fill(cr);
      return;
    }
    cairo_save(cr);
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
  }

  void stroke(const StrokeCommand& c) {
    if (!usable(c.transform)) return;
    set_matrix(cr, device * c.transform);
    if (!set_stroke_style(cr, c.style)) return;
    double alpha = 1.0;
    if (!set_source(c.brush, c.brush_transform, alpha) || alpha <= 0.0) return;
    add_shape(cr, c.shape);
    if (alpha >= 1.0) {
      cairo_stroke(cr);
      return;
    }
    cairo_push_group(cr);
    cairo_stroke(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
  }

  void push_layer(const PushLayerCommand& c) {
    cairo_save(cr);
    if (!usable(c.transform)) {
      // Hides everything until the pop, which stays balanced.
      cairo_new_path(cr);
      cairo_clip(cr);
      layers.push_back({});
      return;
    }
    set_matrix(cr, device * c.transform);
    add_shape(cr, c.clip);
    cairo_clip(cr);
    if (c.mix == Mix::Clip) {
      layers.push_back({});
      return;
    }
    cairo_push_group(cr);
    layers.push_back({true, operator_of(c.mix, c.compose), unit_alpha(c.alpha)});
  }

  void pop_layer() {
    if (layers.empty()) return;
    const Layer layer = layers.back();
    layers.pop_back();
    if (layer.group) {
      cairo_pop_group_to_source(cr);
      cairo_set_operator(cr, layer.op);
      cairo_paint_with_alpha(cr, layer.alpha);
    }
    cairo_restore(cr);
  }

  void blurred_rounded_rect(const BlurredRoundedRectCommand& c) {
    if (!usable(c.transform)) return;
    const double x0 = std::min(c.rect.x0, c.rect.x1), x1 = std::max(c.rect.x0, c.rect.x1);
    const double y0 = std::min(c.rect.y0, c.rect.y1), y1 = std::max(c.rect.y0, c.rect.y1);
    const double w = x1 - x0;
    const double h = y1 - y0;
    if (!std::isfinite(w) || !std::isfinite(h) || !(w > 0.0) || !(h > 0.0) || !std::isfinite(c.radius) ||
        !std::isfinite(c.std_dev)) {
      return;
    }
    const ShadowShape shape{w, h, std::clamp(c.radius, 0.0, std::min(w, h) / 2.0), std::max(c.std_dev, 0.0)};
    const core::Rect box = shadow_box({x0, y0, w, h}, shape.sigma);
    const Affine& t = c.transform;
    // Device pixels per unit along the more stretched axis.
    const double scale = std::max(std::hypot(t.a, t.b), std::hypot(t.c, t.d));
    const MaskSize size = shadow_mask_size(box.w, box.h, scale, screen_shadow_max_side);
    if (size.width == 0 || size.height == 0) return;
    const Affine place =
        device * t * Affine::translate(box.x, box.y) * Affine::scale(box.w / size.width, box.h / size.height);
    if (!usable(place)) return;
    const std::shared_ptr<const ShadowMask> mask = shadows.mask({size, shape});

    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_A8, static_cast<int>(size.width), static_cast<int>(size.height));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface);
      return;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
    for (std::uint32_t y = 0; y < size.height; ++y) {
      std::memcpy(data + stride * y, mask->alpha.data() + std::size_t{size.width} * y, size.width);
    }
    cairo_surface_mark_dirty(surface);

    cairo_pattern_t* pattern = checked(cairo_pattern_create_for_surface(surface));
    cairo_surface_destroy(surface);
    if (!pattern) return;
    // Masks held to 1024 pixels are scaled up smoothly.
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    set_matrix(cr, place);
    set_color(cr, c.color);
    cairo_mask(cr, pattern);
    cairo_pattern_destroy(pattern);
  }

  void glyph_run(const GlyphRunCommand& c) {
    if (!usable(c.transform)) return;
    set_matrix(cr, device * c.transform);
    const double run_alpha = [&] {
      if (const auto* color = std::get_if<core::Color>(&c.brush)) return color->a / 255.0;
      return 1.0;
    }();
    glyphs.draw(
        cr, c,
        [&] {
          double alpha = 1.0;
          return set_source(c.brush, std::nullopt, alpha);
        },
        run_alpha);
  }
};

SceneReplay::SceneReplay() : impl_(std::make_unique<Impl>()) {}
SceneReplay::~SceneReplay() = default;

ShadowMaskCache& SceneReplay::shadow_masks() { return impl_->shadows; }

std::size_t SceneReplay::atlas_size() const { return impl_->atlas.size(); }

void SceneReplay::end_frame() {
  std::erase_if(impl_->atlas, [](const auto& entry) { return !entry.second.used; });
  for (auto& [id, entry] : impl_->atlas) entry.used = false;
}

std::expected<void, RenderError> SceneReplay::render(const VectorScene& scene, Texture& target, std::uint32_t width,
                                                     std::uint32_t height, core::Color base, double origin_x,
                                                     double origin_y,
                                                     const std::map<std::uint64_t, CachedTexture>& textures) {
  if (target.width() < width || target.height() < height) {
    return std::unexpected(RenderError{RenderError::Kind::TargetTooSmall,
                                       std::to_string(target.width()) + " x " + std::to_string(target.height())});
  }
  if (width == 0 || height == 0) return {};
  cairo_t* cr = cairo_create(surface_of(target).surface);
  auto drawn = render_to_context(scene, cr, width, height, base, origin_x, origin_y, textures);
  cairo_destroy(cr);
  cairo_surface_flush(surface_of(target).surface);
  return drawn;
}

std::expected<void, RenderError> SceneReplay::render_to_context(
    const VectorScene& scene, cairo_t* cr, std::uint32_t width, std::uint32_t height, core::Color base, double origin_x,
    double origin_y, const std::map<std::uint64_t, CachedTexture>& textures) {
  Impl& s = *impl_;
  s.cr = cr;
  s.device = Affine::translate(-origin_x, -origin_y);
  s.textures = &textures;
  s.layers.clear();

  cairo_save(s.cr);
  cairo_rectangle(s.cr, 0, 0, width, height);
  cairo_clip(s.cr);
  std::span<const SceneCommand> commands = scene.commands();
  const std::optional<core::Color> cover =
      commands.empty() ? std::nullopt : covering_fill(commands.front(), s.device, width, height);
  if (cover) commands = commands.subspan(1);
  cairo_set_operator(s.cr, CAIRO_OPERATOR_SOURCE);
  set_color(s.cr, cover.value_or(base));
  cairo_paint(s.cr);
  cairo_set_operator(s.cr, CAIRO_OPERATOR_OVER);
  cairo_set_fill_rule(s.cr, CAIRO_FILL_RULE_WINDING);

  for (const SceneCommand& command : commands) {
    std::visit(base::Overloaded{
                   [&](const FillCommand& c) { s.fill(c); },
                   [&](const StrokeCommand& c) { s.stroke(c); },
                   [&](const PushLayerCommand& c) { s.push_layer(c); },
                   [&](const PopLayerCommand&) { s.pop_layer(); },
                   [&](const BlurredRoundedRectCommand& c) { s.blurred_rounded_rect(c); },
                   [&](const GlyphRunCommand& c) { s.glyph_run(c); },
               },
               command);
  }
  while (!s.layers.empty()) s.pop_layer();
  cairo_restore(s.cr);

  const cairo_status_t status = cairo_status(s.cr);
  s.cr = nullptr;
  s.textures = nullptr;
  if (status != CAIRO_STATUS_SUCCESS) {
    return std::unexpected(RenderError{RenderError::Kind::Cairo, cairo_status_to_string(status)});
  }
  return {};
}

}  // namespace lumivale::render::detail
