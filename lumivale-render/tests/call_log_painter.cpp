#include "call_log_painter.hpp"

#include <fmt/format.h>

#include <iterator>

#include "lumivale/base/overloaded.hpp"

namespace lumivale::render::testing {
namespace {

using Out = std::back_insert_iterator<std::string>;

std::string rect(const core::Rect& r) { return fmt::format("({} {} {} {})", r.x, r.y, r.w, r.h); }
std::string transform(const core::Transform& t) {
  return fmt::format("({} {} {} {} {})", t.x, t.y, t.w, t.h, t.rotation);
}
std::string color(core::Color c) { return fmt::format("({} {} {} {})", c.r, c.g, c.b, c.a); }
std::string stroke(const core::Stroke& s) {
  return fmt::format("({} {} {} {} w={})", s.color.r, s.color.g, s.color.b, s.color.a, s.width);
}

std::string points(std::span<const core::Point> list) {
  std::string out = "[";
  for (std::size_t i = 0; i < list.size(); ++i)
    fmt::format_to(Out(out), "{}({} {})", i ? " " : "", list[i].x, list[i].y);
  return out + "]";
}

std::string path(const core::PathData& data) {
  std::string out = "[";
  bool first = true;
  for (const auto& command : data.commands) {
    if (!first) out += ' ';
    first = false;
    std::visit(base::Overloaded{
                   [&](const core::MoveTo& m) { fmt::format_to(Out(out), "M {} {}", m.x, m.y); },
                   [&](const core::LineTo& l) { fmt::format_to(Out(out), "L {} {}", l.x, l.y); },
                   [&](const core::CubicTo& c) {
                     fmt::format_to(Out(out), "C {} {} {} {} {} {}", c.x1, c.y1, c.x2, c.y2, c.x, c.y);
                   },
                   [&](const core::Close&) { out += 'Z'; },
               },
               static_cast<const core::PathCommand::variant&>(command));
  }
  return out + "]";
}

std::string gradient(const core::Gradient& g) {
  std::string out =
      std::visit(base::Overloaded{
                     [](const core::LinearGradient& l) { return fmt::format("linear({}", l.angle); },
                     [](const core::RadialGradient& r) { return fmt::format("radial({} {} {}", r.cx, r.cy, r.radius); },
                 },
                 static_cast<const core::GradientKind::variant&>(g.kind));
  for (const auto& stop : g.stops) fmt::format_to(Out(out), " {}:{}", stop.offset, color(stop.color));
  return out + ")";
}

std::string filter(const std::optional<core::ImageFilter>& f) {
  if (!f) return "none";
  if (const auto* d = std::get_if<core::Duotone>(&*f)) return "duotone" + color(d->shadow) + color(d->highlight);
  return "grayscale";
}

const char* fit(core::ImageFit f) {
  switch (f) {
    case core::ImageFit::Fill:
      return "fill";
    case core::ImageFit::Cover:
      return "cover";
    case core::ImageFit::Contain:
      return "contain";
  }
  return "?";
}

const char* blend(core::BlendMode b) {
  switch (b) {
    case core::BlendMode::Normal:
      return "normal";
    case core::BlendMode::Multiply:
      return "multiply";
    case core::BlendMode::Screen:
      return "screen";
  }
  return "?";
}

}  // namespace

std::string CallLogPainter::text() const {
  std::string out;
  for (const auto& line : lines) out += line + "\n";
  return out;
}

void CallLogPainter::fill_rounded_rect(const core::Rect& r, const core::Transform& t, core::Color c, double radius) {
  lines.push_back(fmt::format("fill_rounded_rect rect={} transform={} color={} radius={}", rect(r), transform(t),
                              color(c), radius));
}

void CallLogPainter::stroke_rounded_rect(const core::Rect& r, const core::Transform& t, const core::Stroke& s,
                                         double radius) {
  lines.push_back(fmt::format("stroke_rounded_rect rect={} transform={} stroke={} radius={}", rect(r), transform(t),
                              stroke(s), radius));
}

void CallLogPainter::fill_ellipse(const core::Rect& r, const core::Transform& t, core::Color c) {
  lines.push_back(fmt::format("fill_ellipse rect={} transform={} color={}", rect(r), transform(t), color(c)));
}

void CallLogPainter::stroke_ellipse(const core::Rect& r, const core::Transform& t, const core::Stroke& s) {
  lines.push_back(fmt::format("stroke_ellipse rect={} transform={} stroke={}", rect(r), transform(t), stroke(s)));
}

void CallLogPainter::fill_polygon(std::span<const core::Point> p, const core::Transform& t, core::Color c) {
  lines.push_back(fmt::format("fill_polygon points={} transform={} color={}", points(p), transform(t), color(c)));
}

void CallLogPainter::stroke_polygon(std::span<const core::Point> p, const core::Transform& t, const core::Stroke& s) {
  lines.push_back(fmt::format("stroke_polygon points={} transform={} stroke={}", points(p), transform(t), stroke(s)));
}

void CallLogPainter::stroke_line(double x0, double y0, double x1, double y1, const core::Stroke& s) {
  lines.push_back(fmt::format("stroke_line {} {} {} {} stroke={}", x0, y0, x1, y1, stroke(s)));
}

void CallLogPainter::stroke_polyline(std::span<const core::Point> p, const core::Transform& t, const core::Stroke& s) {
  lines.push_back(fmt::format("stroke_polyline points={} transform={} stroke={}", points(p), transform(t), stroke(s)));
}

void CallLogPainter::fill_rounded_rect_gradient(const core::Rect& r, const core::Transform& t, const core::Gradient& g,
                                                double radius) {
  lines.push_back(fmt::format("fill_rounded_rect_gradient rect={} transform={} gradient={} radius={}", rect(r),
                              transform(t), gradient(g), radius));
}

void CallLogPainter::fill_ellipse_gradient(const core::Rect& r, const core::Transform& t, const core::Gradient& g) {
  lines.push_back(
      fmt::format("fill_ellipse_gradient rect={} transform={} gradient={}", rect(r), transform(t), gradient(g)));
}

void CallLogPainter::fill_polygon_gradient(std::span<const core::Point> p, const core::Rect& box,
                                           const core::Transform& t, const core::Gradient& g) {
  lines.push_back(fmt::format("fill_polygon_gradient points={} box={} transform={} gradient={}", points(p), rect(box),
                              transform(t), gradient(g)));
}

void CallLogPainter::fill_path(const core::PathData& p, const core::Rect& box, const core::Transform& t,
                               core::Color c) {
  lines.push_back(
      fmt::format("fill_path path={} box={} transform={} color={}", path(p), rect(box), transform(t), color(c)));
}

void CallLogPainter::stroke_path(const core::PathData& p, const core::Rect& box, const core::Transform& t,
                                 const core::Stroke& s, const Dash& dash) {
  const std::string d = dash ? fmt::format("({} {})", dash->first, dash->second) : "none";
  lines.push_back(fmt::format("stroke_path path={} box={} transform={} stroke={} dash={}", path(p), rect(box),
                              transform(t), stroke(s), d));
}

void CallLogPainter::fill_circle_segment(const PieSegment& s) {
  lines.push_back(fmt::format(
      "fill_circle_segment centre=({} {}) radius={} inner_ratio={} start={} sweep={} "
      "transform={} color={}",
      s.cx, s.cy, s.radius, s.inner_ratio, s.start_angle, s.sweep_angle, transform(s.transform), color(s.color)));
}

void CallLogPainter::draw_image(const core::Rect& r, const core::Transform& t, std::string_view key, float opacity) {
  lines.push_back(
      fmt::format("draw_image rect={} transform={} key=\"{}\" opacity={}", rect(r), transform(t), key, opacity));
}

void CallLogPainter::draw_image_with(const ImageDraw& i) {
  lines.push_back(fmt::format(
      "draw_image_with crop={} key=\"{}\" rect={} transform={} radius={} opacity={} ellipse={} fit={} filter={} "
      "blend={}",
      i.crop ? rect(*i.crop) : "none", i.key, rect(i.rect), transform(i.transform), i.corner_radius, i.opacity,
      i.ellipse, fit(i.fit), filter(i.filter), blend(i.blend)));
}

void CallLogPainter::draw_glyph_run(const GlyphRunDraw& run) {
  std::string glyphs;
  for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
    fmt::format_to(Out(glyphs), "{}{}@{},{}", i ? " " : "", run.glyphs[i].id, run.glyphs[i].x, run.glyphs[i].y);
  }
  std::string texts;
  for (std::size_t i = 0; i < run.texts.size(); ++i) fmt::format_to(Out(texts), "{}\"{}\"", i ? " " : "", run.texts[i]);
  lines.push_back(fmt::format(
      "draw_glyph_run skew={} font=#{}/{} coords=[{}] glyphs=[{}] transform={} texts=[{}] "
      "size={} color={}",
      run.skew ? fmt::format("{}", *run.skew) : "none", run.font.blob.id(), run.font.index, fmt::join(run.coords, " "),
      glyphs, transform(run.transform), texts, run.font_size, color(run.color)));
}

void CallLogPainter::fill_blurred_rounded_rect(const core::Rect& r, double radius, core::Color c, double std_dev) {
  lines.push_back(fmt::format("fill_blurred_rounded_rect rect={} radius={} color={} std_dev={}", rect(r), radius,
                              color(c), std_dev));
}

void CallLogPainter::push_clip_rounded_rect(const core::Rect& r, double radius) {
  lines.push_back(fmt::format("push_clip_rounded_rect rect={} radius={}", rect(r), radius));
}

void CallLogPainter::push_clip_path(const core::PathData& p, const core::Rect& box, const core::Transform& t) {
  lines.push_back(fmt::format("push_clip_path path={} box={} transform={}", path(p), rect(box), transform(t)));
}

void CallLogPainter::pop_clip() { lines.emplace_back("pop_clip"); }

void CallLogPainter::push_transform(double dx, double dy, double scale) {
  lines.push_back(fmt::format("push_transform {} {} {}", dx, dy, scale));
}

void CallLogPainter::pop_transform() { lines.emplace_back("pop_transform"); }

void CallLogPainter::paint_backdrop(const core::Rect& r, double radius) {
  lines.push_back(fmt::format("paint_backdrop rect={} radius={}", rect(r), radius));
}

void CallLogPainter::begin_group(const core::Rect& r) { lines.push_back(fmt::format("begin_group rect={}", rect(r))); }

void CallLogPainter::end_group_with_fade(const core::Rect& r, std::span<const FadeRect> fades) {
  std::string list;
  for (std::size_t i = 0; i < fades.size(); ++i) {
    fmt::format_to(Out(list), "{}{} {}", i ? " " : "", rect(fades[i].rect), gradient(fades[i].gradient));
  }
  lines.push_back(fmt::format("end_group_with_fade rect={} fades=[{}]", rect(r), list));
}

std::vector<std::string> calls_of(std::span<const std::string> lines, std::string_view operation) {
  std::vector<std::string> out;
  for (const auto& line : lines) {
    const bool named =
        line.starts_with(operation) && (line.size() == operation.size() || line[operation.size()] == ' ');
    if (named) out.push_back(line);
  }
  return out;
}

std::vector<std::string> glyph_run_texts(std::span<const std::string> lines) {
  std::vector<std::string> out;
  for (const auto& line : calls_of(lines, "draw_glyph_run")) {
    const auto start = line.find("texts=[") + 7;
    const std::string list = line.substr(start, line.find("] size=", start) - start);
    std::string joined;
    for (std::size_t q = list.find('"'); q != std::string::npos; q = list.find('"', list.find('"', q + 1) + 1))
      joined += list.substr(q + 1, list.find('"', q + 1) - q - 1);
    out.push_back(joined);
  }
  return out;
}

}  // namespace lumivale::render::testing
