#include "lumivale/render/slide/quality.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "lumivale/base/utf8.hpp"
#include "lumivale/core/model/text_style.hpp"
#include "lumivale/render/text/glyph_ink_cache.hpp"
#include "lumivale/render/text/text_paint.hpp"
#include "lumivale/render/text/text_paragraph.hpp"

namespace lumivale::render {
namespace {

constexpr double slack = fit_parameters[0];
constexpr double margin_ratio = fit_parameters[1];
constexpr double leading_ratio = fit_parameters[2];
constexpr double single_line_ratio = fit_parameters[3];

constexpr std::uint64_t work_budget = 262'144;
constexpr double largest_size = 4096.0;

bool finite_positive(float value) { return std::isfinite(value) && value > 0.0f; }

bool geometry_valid(const core::Transform& t) {
  const auto size_valid = [](double v) { return v >= 0.0 && std::isfinite(static_cast<float>(v)); };
  return std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.rotation) && size_valid(t.w) && size_valid(t.h);
}

bool formatting_valid(const core::TextElement& text, float opacity) {
  if (!finite_positive(text.font_size)) return false;
  if (text.line_height && !finite_positive(*text.line_height)) return false;
  if (text.tracking && !std::isfinite(*text.tracking)) return false;
  if (!std::isfinite(opacity)) return false;
  float size = text.font_size;
  float tracking = text.tracking ? std::fabs(*text.tracking) : 0.0f;
  std::size_t bytes = 0;
  for (const auto& run : text.runs) {
    if (run.size && !finite_positive(*run.size)) return false;
    if (run.tracking && !std::isfinite(*run.tracking)) return false;
    if (run.size) size = std::max(size, *run.size);
    if (run.tracking) tracking = std::max(tracking, std::fabs(*run.tracking));
    bytes += run.text.size();
  }
  if (text.runs.empty()) bytes = text.content.size();
  // Guards the layout against sums that leave the float range.
  const float spacing = std::max(text.line_height.value_or(1.0f), 1.0f);
  return std::isfinite((size + tracking) * spacing * (static_cast<float>(bytes) + 1.0f));
}

// Scripts written without spaces between words.
bool unspaced_script(char32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x1780 && c <= 0x17FF) || (c >= 0x0E00 && c <= 0x0EFF) ||
         (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF) || (c >= 0x1000 && c <= 0x109F);
}

bool alphanumeric(char32_t c) {
  if (u_hasBinaryProperty(UChar32(c), UCHAR_ALPHABETIC)) return true;
  const auto type = u_charType(UChar32(c));
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

bool combining_mark(char32_t c) {
  const auto type = u_charType(UChar32(c));
  return type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_ENCLOSING_MARK;
}

bool white_space(char32_t c) { return u_isUWhiteSpace(UChar32(c)); }
bool hyphen(char32_t c) { return c == 0x2D || c == 0xAD || c == 0x2010; }
bool dash(char32_t c) { return c >= 0x2012 && c <= 0x2015; }

// The character ending just before `at` and where it starts.
std::pair<char32_t, std::size_t> previous_char(std::string_view text, std::size_t at) {
  const std::size_t start = core::utf8_floor_boundary(text, at - 1);
  return {base::decode_utf8(text, start).code_point, start};
}

std::optional<BreakKind> classify_break(std::string_view text, std::size_t at, bool forced) {
  if (at == 0 || at >= text.size() || core::utf8_floor_boundary(text, at) != at) return std::nullopt;
  const auto [p, p_start] = previous_char(text, at);
  const char32_t n = base::decode_utf8(text, at).code_point;
  if (unspaced_script(p) || unspaced_script(n)) return std::nullopt;
  if (hyphen(p) && alphanumeric(n)) {
    std::size_t from = p_start;
    while (from > 0) {
      const auto [c, c_start] = previous_char(text, from);
      from = c_start;
      if (combining_mark(c)) continue;
      if (alphanumeric(c)) return BreakKind::Hyphenated;
      break;
    }
  }
  if (forced) return BreakKind::InsideWord;
  if (white_space(p) || white_space(n)) return std::nullopt;
  if (hyphen(p) || dash(p)) return std::nullopt;
  return BreakKind::InsideWord;
}

void unite(std::optional<core::Rect>& bounds, const core::Rect& r) {
  if (!bounds) {
    bounds = r;
    return;
  }
  const double x0 = std::min(bounds->x, r.x);
  const double y0 = std::min(bounds->y, r.y);
  const double x1 = std::max(bounds->x + bounds->w, r.x + r.w);
  const double y1 = std::max(bounds->y + bounds->h, r.y + r.h);
  bounds = core::Rect{x0, y0, x1 - x0, y1 - y0};
}

// Box coordinates to slide coordinates: the element's corner, then its rotation.
struct SlideMap {
  double x = 0.0, y = 0.0;
  double cx = 0.0, cy = 0.0;
  double cos = 1.0, sin = 0.0;
  bool rotated = false;

  core::Point apply(double bx, double by) const {
    const double px = x + bx;
    const double py = y + by;
    if (!rotated) return {px, py};
    const double dx = px - cx;
    const double dy = py - cy;
    return {cx + dx * cos - dy * sin, cy + dx * sin + dy * cos};
  }
};

struct GlyphPlacement {
  double x = 0.0, y = 0.0;  // origin in box coordinates, vertical offset included
  double size = 0.0;
  double shear = 0.0;  // tan of the synthesised slant
};

// The ink boxes of one outline: in box coordinates and on the slide.
std::pair<core::Rect, core::Rect> ink_boxes(const text::GlyphOutline& outline, const text::OutlineBounds& em,
                                            const GlyphPlacement& at, const SlideMap& slide) {
  core::Rect box;
  if (at.shear == 0.0) {
    box = {at.x + em.x_min * at.size, at.y - em.y_max * at.size, (em.x_max - em.x_min) * at.size,
           (em.y_max - em.y_min) * at.size};
    if (!slide.rotated) return {box, core::Rect{box.x + slide.x, box.y + slide.y, box.w, box.h}};
  }
  double bx0 = std::numeric_limits<double>::infinity(), by0 = bx0, bx1 = -bx0, by1 = -bx0;
  double sx0 = bx0, sy0 = bx0, sx1 = -bx0, sy1 = -bx0;
  for (const auto& p : outline.points) {
    const double x = at.x + (p.x + p.y * at.shear) * at.size;
    const double y = at.y - p.y * at.size;
    bx0 = std::min(bx0, x), bx1 = std::max(bx1, x), by0 = std::min(by0, y), by1 = std::max(by1, y);
    const auto s = slide.apply(x, y);
    sx0 = std::min(sx0, s.x), sx1 = std::max(sx1, s.x), sy0 = std::min(sy0, s.y), sy1 = std::max(sy1, s.y);
  }
  if (at.shear == 0.0) return {box, core::Rect{sx0, sy0, sx1 - sx0, sy1 - sy0}};
  return {core::Rect{bx0, by0, bx1 - bx0, by1 - by0}, core::Rect{sx0, sy0, sx1 - sx0, sy1 - sy0}};
}

bool finite_rect(const core::Rect& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

bool ink_expected(const core::TextElement& text, float opacity) {
  if (text.runs.empty()) return text_has_visible_ink(opacity, text.content, text.color);
  return std::ranges::any_of(text.runs, [&](const core::TextRun& run) {
    return text_has_visible_ink(opacity, run.text, run.color.value_or(text.color));
  });
}

struct LineBand {
  double top = 0.0, bottom = 0.0, above = 0.0, below = 0.0;
};

LineBand line_band(const text::Line& line, double offset) {
  const double a = std::round(double(line.ascent));
  const double d = std::round(double(line.descent));
  const double h = line.height;
  const double l = h - a - d;
  const double half = std::floor(l / 2.0);
  const double top = double(line.baseline) - a - half + offset;
  return {top, top + h, half, std::round(l) - half};
}

// The glyphs of one line: their ink, the line's extent, and the status they leave.
void measure_line(const text::Layout& layout, std::size_t line_index, const LineBand& band, double offset,
                  float opacity, const SlideMap& slide, TextMeasurement& m, bool& drawn_visible) {
  const std::size_t first_glyph = m.glyphs.size();
  double left = std::numeric_limits<double>::infinity();
  double right = -left;
  for (const auto& run : layout.glyph_runs(line_index)) {
    const text::Brush brush = run.style < layout.styles().size() ? layout.styles()[run.style].brush : text::Brush{};
    const bool visible = core::color_with_opacity({brush.r, brush.g, brush.b, brush.a}, opacity).a > 0;
    const auto face = glyph_ink_face(run.font, run.coords);
    if (!face) {
      m.status = MeasurementStatus::FontOrGlyphs;
      continue;
    }
    const double size = run.size;
    const auto cap_em = face->cap_height_em();
    const auto skew = synthetic_skew(run.synthetic_oblique);
    const double shear = skew ? -*skew : 0.0;
    const double run_right = double(run.offset) + run.advance;
    for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
      const auto& g = run.glyphs[i];
      if (visible) drawn_visible = true;
      const double x = g.x;
      const double y = g.y;
      if (!std::isfinite(x) || !std::isfinite(y)) {
        m.status = MeasurementStatus::Formatting;
        continue;
      }
      const auto shape = face->glyph(g.id, size);
      if (shape.kind == GlyphInkKind::Painted) {
        m.status = MeasurementStatus::FontOrGlyphs;
        continue;
      }
      if (!visible) continue;
      if (shape.kind != GlyphInkKind::Outline) {
        m.status = MeasurementStatus::FontOrGlyphs;
        continue;
      }
      if (!shape.bounds) continue;  // no ink
      const auto [box, on_slide] = ink_boxes(*shape.outline, *shape.bounds, {x, y + offset, size, shear}, slide);
      if (!finite_rect(box) || !finite_rect(on_slide)) {
        m.status = MeasurementStatus::FontOrGlyphs;
        continue;
      }
      unite(m.ink_bounds, box);
      unite(m.slide_ink_bounds, on_slide);
      m.glyph_boxes.push_back(box);
      const double cap = cap_em ? *cap_em * size : 0.0;
      m.glyphs.push_back(GlyphInk{cap_em && std::isfinite(cap) && cap > 0.0, cap, size, band.top, band.bottom, 0.0, 0.0,
                                  band.above, band.below, on_slide});
      // A glyph's advance runs to the next origin, the last one to the run's end.
      const double next = i + 1 < run.glyphs.size() ? double(run.glyphs[i + 1].x) : run_right;
      left = std::min(left, x);
      right = std::max(right, std::max(next, x));
    }
  }
  for (std::size_t i = first_glyph; i < m.glyphs.size(); ++i) {
    m.glyphs[i].line_left = left;
    m.glyphs[i].line_right = right;
  }
  if (m.glyphs.size() > first_glyph) ++m.inked_lines;
}

bool inside_slide(const core::Rect& r, double w, double h) {
  return r.x >= -slack && r.y >= -slack && r.x + r.w <= w + slack && r.y + r.h <= h + slack;
}

}  // namespace

std::optional<TextMeasurement> measure_text_element(const core::Element& element, TextContext& context) {
  const auto* text = element.kind.as<core::TextElement>();
  if (!text) return std::nullopt;
  const auto& t = element.transform;
  TextMeasurement m;
  m.masked = element.clip && !element.clip->commands.empty();
  m.box_width = t.w;
  m.box_height = t.h;
  if (!geometry_valid(t)) {
    m.status = MeasurementStatus::Geometry;
    return m;
  }
  if (!formatting_valid(*text, element.opacity)) {
    m.status = MeasurementStatus::Formatting;
    return m;
  }
  const TextLayout laid = layout_text_element(*text, t.w, context);
  m.layout_width = laid.width;
  m.layout_height = laid.height;
  if (!std::isfinite(laid.width) || !std::isfinite(laid.height)) {
    m.status = MeasurementStatus::Formatting;
    return m;
  }
  // As painters place the text: single precision, never above the box.
  float offset = 0.0f;
  if (text->valign != core::VAlign::Top) {
    const float room = static_cast<float>(t.h) - laid.height;
    offset = std::max(text->valign == core::VAlign::Center ? room * 0.5f : room, 0.0f);
  }
  SlideMap slide{t.x, t.y, t.x + t.w / 2.0, t.y + offset + t.h / 2.0, 1.0, 0.0, t.rotation != 0.0};
  if (slide.rotated) {
    const double radians = t.rotation * std::numbers::pi / 180.0;
    slide.cos = std::cos(radians);
    slide.sin = std::sin(radians);
  }

  for (const auto& paragraph : laid.paragraphs) m.lines += paragraph.visible_lines;
  const std::string plain = core::text_plain_text(*text);
  m.glyphs.reserve(plain.size());
  m.glyph_boxes.reserve(plain.size());
  bool drawn_visible = false;
  std::size_t index = 0;
  for (const auto& paragraph : laid.paragraphs) {
    const auto lines = paragraph.layout.lines();
    for (std::size_t i = 0; i < paragraph.visible_lines && i < lines.size(); ++i, ++index) {
      const auto& line = lines[i];
      const std::size_t end = paragraph.start + line.range.end;
      const bool forced = line.break_reason == text::BreakReason::Emergency;
      if (!forced && end != 0 && (m.line_ends.empty() || m.line_ends.back() != end)) m.line_ends.push_back(end);
      if (index + 1 < m.lines && line.break_reason != text::BreakReason::Explicit) {
        if (auto kind = classify_break(plain, end, forced)) m.break_findings.push_back({index, end, *kind});
      }
      const double top = offset + paragraph.top;
      measure_line(paragraph.layout, i, line_band(line, top), top, element.opacity, slide, m, drawn_visible);
    }
  }
  const bool expected = ink_expected(*text, element.opacity);
  if (expected && !drawn_visible) {
    m.status = MeasurementStatus::FontOrGlyphs;
  } else if (m.status == MeasurementStatus::Measured && !expected) {
    m.break_findings.clear();
  }
  return m;
}

std::pair<AxisFit, AxisFit> evaluate_line_fit(const TextMeasurement& m, double slide_width, double slide_height) {
  const bool bands_inside = std::ranges::all_of(
      m.glyphs, [&](const GlyphInk& g) { return g.line_top >= -slack && g.line_bottom <= m.box_height + slack; });
  constexpr double lowest = -std::numeric_limits<double>::infinity();
  double left = lowest, right = lowest, top = lowest, bottom = lowest;
  for (std::size_t i = 0; i < m.glyphs.size() && i < m.glyph_boxes.size(); ++i) {
    const auto& g = m.glyphs[i];
    const auto& r = m.glyph_boxes[i];
    double across = 0.0, above = 0.0, below = 0.0;
    if (bands_inside && inside_slide(g.slide_box, slide_width, slide_height) && g.line_left >= -slack &&
        g.line_right <= m.box_width + slack) {
      const double s = g.font_size;
      const double margin = std::max(margin_ratio * s - 1.0, 0.0) / 2.0;
      across = margin + (m.inked_lines == 1 ? single_line_ratio * s : 0.0);
      if (g.cap_height_known && g.cap_height <= std::min(m.box_height, g.line_bottom - g.line_top) + slack) {
        above = margin + std::min(leading_ratio * s, std::max(-g.leading_above, 0.0));
        below = margin + std::min(leading_ratio * s, std::max(-g.leading_below, 0.0));
      }
    }
    left = std::max(left, -r.x - across);
    right = std::max(right, r.x + r.w - m.box_width - across);
    top = std::max(top, -r.y - above);
    bottom = std::max(bottom, r.y + r.h - m.box_height - below);
  }
  const auto spill = [](double a, double b) { return std::max(0.0, a) + std::max(0.0, b); };
  AxisFit horizontal{m.box_width, 0.0, FitAxis::Horizontal, spill(left, right)};
  AxisFit vertical{m.box_height, 0.0, FitAxis::Vertical, spill(top, bottom)};
  if (!m.masked && m.ink_bounds) {
    const auto& ink = *m.ink_bounds;
    horizontal.ink_overflow = spill(-ink.x, ink.x + ink.w - m.box_width);
    vertical.ink_overflow = spill(-ink.y, ink.y + ink.h - m.box_height);
  }
  return {horizontal, vertical};
}

bool axis_overflows(const TextMeasurement& m, const AxisFit& fit) {
  return !m.masked && std::isfinite(fit.extent) && std::isfinite(fit.ink_overflow) && fit.glyph_overflow > slack;
}

bool text_fits(const TextMeasurement& m, double slide_width, double slide_height) {
  if (m.status != MeasurementStatus::Measured || m.masked) return false;
  const auto [horizontal, vertical] = evaluate_line_fit(m, slide_width, slide_height);
  if (axis_overflows(m, horizontal) || axis_overflows(m, vertical)) return false;
  return std::ranges::all_of(m.glyphs,
                             [&](const GlyphInk& g) { return inside_slide(g.slide_box, slide_width, slide_height); });
}

bool check_text_fits(const core::Element& element, TextContext& context, double slide_width, double slide_height) {
  const auto m = measure_text_element(element, context);
  return m && text_fits(*m, slide_width, slide_height);
}

FontSizeFit fit_font_size(const core::Element& element, TextContext& context, double slide_width, double slide_height,
                          bool template_mode, std::uint32_t line_limit) {
  const auto* text = element.kind.as<core::TextElement>();
  if (!text) return std::unexpected(fit_not_text);
  const float current = text->font_size;
  const double first = std::floor(double(current));
  if (!std::isfinite(first) || first < 1.0 || first > largest_size || (template_mode && current > largest_size)) {
    return std::unexpected(fit_out_of_bounds);
  }
  const std::string plain = core::text_plain_text(*text);
  std::uint64_t characters = 0;
  for (std::size_t at = 0; at < plain.size(); ++characters) at += base::decode_utf8(plain, at).length;
  const auto candidates = static_cast<std::uint64_t>(first) + (template_mode ? 1 : 0);
  std::uint64_t work = 0;
  if (__builtin_mul_overflow(characters, candidates, &work) || work > work_budget) {
    return std::unexpected(fit_over_budget);
  }
  const auto accepted = [&](const TextMeasurement& m) {
    return text_fits(m, slide_width, slide_height) && (!template_mode || m.lines <= line_limit);
  };
  if (template_mode) {
    const auto m = measure_text_element(element, context);
    if (m->status != MeasurementStatus::Measured) return std::unexpected(fit_uncertain);
    if (accepted(*m)) return current;
  }
  core::Element candidate = element;
  auto& size = candidate.kind.as<core::TextElement>()->font_size;
  for (auto d = static_cast<std::uint32_t>(first); d >= 1; --d) {
    const auto tried = static_cast<float>(d);
    if (template_mode && tried >= current) continue;
    size = tried;
    const auto m = measure_text_element(candidate, context);
    if (template_mode && m->status != MeasurementStatus::Measured) return std::unexpected(fit_uncertain);
    if (accepted(*m)) return tried;
  }
  return std::unexpected(fit_no_size);
}

void TemplateFitHook::on_template_element(std::string_view pack, double slide_width, double slide_height,
                                          core::Element& element) {
  if (pack != "premium" || line_limit_ == 0) return;
  auto* text = element.kind.as<core::TextElement>();
  if (!text) return;
  if (auto fitted = fit_font_size(element, context_, slide_width, slide_height, true, line_limit_)) {
    text->font_size = *fitted;
  }
}

}  // namespace lumivale::render
