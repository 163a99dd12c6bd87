#include "lumivale/render/paint/vector_scene.hpp"

#include <fmt/format.h>

#include <cmath>
#include <iterator>

#include "lumivale/base/overloaded.hpp"

namespace lumivale::render {
namespace {

bool finite(double v) { return std::isfinite(v); }

bool path_encodable(const Path& path) {
  bool segment = false;
  for (const auto& element : path.elements) {
    const bool ok = std::visit(base::Overloaded{
                                   [](const core::MoveTo& m) { return finite(m.x) && finite(m.y); },
                                   [&](const core::LineTo& l) {
                                     segment = true;
                                     return finite(l.x) && finite(l.y);
                                   },
                                   [&](const core::CubicTo& c) {
                                     segment = true;
                                     return finite(c.x1) && finite(c.y1) && finite(c.x2) && finite(c.y2) &&
                                            finite(c.x) && finite(c.y);
                                   },
                                   [](const core::Close&) { return true; },
                               },
                               static_cast<const core::PathCommand::variant&>(element));
    if (!ok) return false;
  }
  return segment;
}

}  // namespace

bool encodable(const Shape& shape) {
  return std::visit(
      base::Overloaded{
          [](const RectShape& r) { return finite(r.x0) && finite(r.y0) && finite(r.x1) && finite(r.y1); },
          [](const RoundedRectShape& r) {
            return finite(r.x0) && finite(r.y0) && finite(r.x1) && finite(r.y1) && finite(r.radius);
          },
          [](const EllipseShape& e) { return finite(e.cx) && finite(e.cy) && finite(e.rx) && finite(e.ry); },
          [](const CircleSegmentShape& s) {
            return finite(s.cx) && finite(s.cy) && finite(s.outer_radius) && finite(s.inner_radius) &&
                   finite(s.start_angle) && finite(s.sweep_angle);
          },
          [](const Path& path) { return path_encodable(path); },
      },
      shape);
}

void VectorScene::fill(const Affine& transform, Shape shape, Brush brush, std::optional<Affine> brush_transform) {
  if (!encodable(shape)) return;
  commands_.emplace_back(FillCommand{transform, std::move(shape), std::move(brush), brush_transform});
}

void VectorScene::stroke(const StrokeStyle& style, const Affine& transform, Shape shape, Brush brush,
                         std::optional<Affine> brush_transform) {
  if (style.width == 0.0 || !encodable(shape)) return;
  commands_.emplace_back(StrokeCommand{style, transform, std::move(shape), std::move(brush), brush_transform});
}

void VectorScene::push_layer(Mix mix, Compose compose, float alpha, const Affine& transform, Shape clip) {
  if (!encodable(clip)) clip = Path{};
  commands_.emplace_back(PushLayerCommand{mix, compose, alpha, transform, std::move(clip)});
}

void VectorScene::pop_layer() { commands_.emplace_back(PopLayerCommand{}); }

void VectorScene::draw_blurred_rounded_rect(const Affine& transform, const RectShape& rect, core::Color color,
                                            double radius, double std_dev) {
  commands_.emplace_back(BlurredRoundedRectCommand{transform, rect, color, radius, std_dev});
}

void VectorScene::draw_glyphs(GlyphRunCommand run) { commands_.emplace_back(std::move(run)); }

void VectorScene::append(const VectorScene& other, const std::optional<Affine>& transform) {
  commands_.reserve(commands_.size() + other.commands_.size());
  if (!transform) {
    commands_.insert(commands_.end(), other.commands_.begin(), other.commands_.end());
    return;
  }
  const Affine& m = *transform;
  for (SceneCommand command : other.commands_) {
    std::visit(base::Overloaded{
                   [](PopLayerCommand&) {},
                   [&](auto& c) { c.transform = m * c.transform; },
               },
               command);
    commands_.push_back(std::move(command));
  }
}

std::vector<SceneImage> VectorScene::images() const {
  std::vector<SceneImage> out;
  auto add = [&](const Brush& brush) {
    if (const auto* image = std::get_if<ImageBrush>(&brush)) {
      out.push_back({image->image.id, image->image.width, image->image.height, image->image.texture_backed});
    }
  };
  for (const auto& command : commands_) {
    if (const auto* fill = std::get_if<FillCommand>(&command)) add(fill->brush);
    if (const auto* stroke = std::get_if<StrokeCommand>(&command)) add(stroke->brush);
  }
  return out;
}

// ---- Text form ----

namespace {

void put(std::string& out, double v) { fmt::format_to(std::back_inserter(out), "{}", v); }

void put_color(std::string& out, core::Color c) {
  fmt::format_to(std::back_inserter(out), "{} {} {} {}", c.r, c.g, c.b, c.a);
}

void put_affine(std::string& out, const Affine& m) {
  fmt::format_to(std::back_inserter(out), "[{} {} {} {} {} {}]", m.a, m.b, m.c, m.d, m.e, m.f);
}

void put_point(std::string& out, core::Point p) { fmt::format_to(std::back_inserter(out), "({} {})", p.x, p.y); }

void put_shape(std::string& out, const Shape& shape) {
  auto it = std::back_inserter(out);
  std::visit(base::Overloaded{
                 [&](const RectShape& r) { fmt::format_to(it, "rect({} {} {} {})", r.x0, r.y0, r.x1, r.y1); },
                 [&](const RoundedRectShape& r) {
                   fmt::format_to(it, "rounded_rect({} {} {} {} r={})", r.x0, r.y0, r.x1, r.y1, r.radius);
                 },
                 [&](const EllipseShape& e) { fmt::format_to(it, "ellipse({} {} {} {})", e.cx, e.cy, e.rx, e.ry); },
                 [&](const CircleSegmentShape& s) {
                   fmt::format_to(it, "segment({} {} r={} inner={} start={} sweep={})", s.cx, s.cy, s.outer_radius,
                                  s.inner_radius, s.start_angle, s.sweep_angle);
                 },
                 [&](const Path& path) {
                   out += "path(";
                   bool first = true;
                   for (const auto& element : path.elements) {
                     if (!first) out += ' ';
                     first = false;
                     std::visit(base::Overloaded{
                                    [&](const core::MoveTo& m) { fmt::format_to(it, "M {} {}", m.x, m.y); },
                                    [&](const core::LineTo& l) { fmt::format_to(it, "L {} {}", l.x, l.y); },
                                    [&](const core::CubicTo& c) {
                                      fmt::format_to(it, "C {} {} {} {} {} {}", c.x1, c.y1, c.x2, c.y2, c.x, c.y);
                                    },
                                    [&](const core::Close&) { out += 'Z'; },
                                },
                                static_cast<const core::PathCommand::variant&>(element));
                   }
                   out += ')';
                 },
             },
             shape);
}

void put_brush(std::string& out, const Brush& brush, const std::optional<Affine>& brush_transform) {
  std::visit(base::Overloaded{
                 [&](const core::Color& c) {
                   out += "solid(";
                   put_color(out, c);
                   out += ')';
                 },
                 [&](const SceneGradient& g) {
                   std::visit(base::Overloaded{
                                  [&](const LinearGradientLine& l) {
                                    out += "linear(";
                                    put_point(out, l.start);
                                    out += " -> ";
                                    put_point(out, l.end);
                                  },
                                  [&](const RadialGradientCircles& r) {
                                    out += "radial(";
                                    put_point(out, r.start_center);
                                    out += " r=";
                                    put(out, r.start_radius);
                                    out += " -> ";
                                    put_point(out, r.end_center);
                                    out += " r=";
                                    put(out, r.end_radius);
                                  },
                              },
                              g.geometry);
                   for (const auto& stop : g.stops) {
                     fmt::format_to(std::back_inserter(out), " {}:", stop.offset);
                     put_color(out, stop.color);
                   }
                   out += ')';
                 },
                 [&](const ImageBrush& i) {
                   fmt::format_to(std::back_inserter(out), "image(#{} {}x{}{} alpha={})", i.image.id, i.image.width,
                                  i.image.height, i.image.texture_backed ? " texture" : "", i.alpha);
                 },
             },
             brush);
  if (brush_transform) {
    out += " brush_transform=";
    put_affine(out, *brush_transform);
  }
}

std::string_view name(Join join) {
  switch (join) {
    case Join::Bevel:
      return "bevel";
    case Join::Miter:
      return "miter";
    case Join::Round:
      return "round";
  }
  return "?";
}

std::string_view name(Cap cap) {
  switch (cap) {
    case Cap::Butt:
      return "butt";
    case Cap::Square:
      return "square";
    case Cap::Round:
      return "round";
  }
  return "?";
}

std::string_view name(Mix mix) {
  switch (mix) {
    case Mix::Normal:
      return "normal";
    case Mix::Multiply:
      return "multiply";
    case Mix::Screen:
      return "screen";
    case Mix::Clip:
      return "clip";
  }
  return "?";
}

std::string_view name(Compose compose) {
  switch (compose) {
    case Compose::SourceOver:
      return "source_over";
    case Compose::DestinationIn:
      return "destination_in";
  }
  return "?";
}

void put_command(std::string& out, const SceneCommand& command) {
  auto it = std::back_inserter(out);
  std::visit(base::Overloaded{
                 [&](const FillCommand& c) {
                   out += "fill ";
                   put_affine(out, c.transform);
                   out += ' ';
                   put_shape(out, c.shape);
                   out += ' ';
                   put_brush(out, c.brush, c.brush_transform);
                 },
                 [&](const StrokeCommand& c) {
                   const StrokeStyle& s = c.style;
                   fmt::format_to(it, "stroke width={} join={} miter={} caps={}/{} dash=[{}] offset={} ", s.width,
                                  name(s.join), s.miter_limit, name(s.start_cap), name(s.end_cap),
                                  fmt::join(s.dash_pattern, " "), s.dash_offset);
                   put_affine(out, c.transform);
                   out += ' ';
                   put_shape(out, c.shape);
                   out += ' ';
                   put_brush(out, c.brush, c.brush_transform);
                 },
                 [&](const PushLayerCommand& c) {
                   fmt::format_to(it, "push_layer mix={} compose={} alpha={} ", name(c.mix), name(c.compose), c.alpha);
                   put_affine(out, c.transform);
                   out += " clip=";
                   put_shape(out, c.clip);
                 },
                 [&](const PopLayerCommand&) { out += "pop_layer"; },
                 [&](const BlurredRoundedRectCommand& c) {
                   out += "blurred_rounded_rect ";
                   put_affine(out, c.transform);
                   out += ' ';
                   put_shape(out, c.rect);
                   out += " r=";
                   put(out, c.radius);
                   out += " std_dev=";
                   put(out, c.std_dev);
                   out += " color(";
                   put_color(out, c.color);
                   out += ')';
                 },
                 [&](const GlyphRunCommand& c) {
                   fmt::format_to(it, "glyph_run font=#{}/{} size={} ", c.font.blob.id(), c.font.index, c.font_size);
                   put_affine(out, c.transform);
                   if (c.glyph_transform) {
                     out += " glyph_transform=";
                     put_affine(out, *c.glyph_transform);
                   }
                   fmt::format_to(it, " coords=[{}] ", fmt::join(c.coords, " "));
                   put_brush(out, c.brush, std::nullopt);
                   out += " glyphs=[";
                   bool first = true;
                   for (const auto& g : c.glyphs) {
                     fmt::format_to(it, "{}{}@{},{}", first ? "" : " ", g.id, g.x, g.y);
                     first = false;
                   }
                   out += ']';
                 },
             },
             command);
}

}  // namespace

std::string dump(const Shape& shape) {
  std::string out;
  put_shape(out, shape);
  return out;
}

std::string dump(const Affine& affine) {
  std::string out;
  put_affine(out, affine);
  return out;
}

std::string dump(const VectorScene& scene) {
  std::string out;
  for (const auto& command : scene.commands()) {
    put_command(out, command);
    out += '\n';
  }
  return out;
}

}  // namespace lumivale::render
