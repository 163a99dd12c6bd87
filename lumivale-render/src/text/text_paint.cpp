#include "lumivale/render/text/text_paint.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "lumivale/base/utf8.hpp"
#include "lumivale/core/model/text_style.hpp"
#include "lumivale/text/font_assets.hpp"

namespace lumivale::render {
namespace {

core::Color brush_color(const text::Brush& brush) { return {brush.r, brush.g, brush.b, brush.a}; }

bool on_boundary(std::string_view text, std::size_t offset) {
  return offset <= text.size() && core::utf8_floor_boundary(text, offset) == offset;
}

std::vector<Glyph> run_glyphs(const text::GlyphRun& run, double dx, double dy) {
  std::vector<Glyph> glyphs;
  glyphs.reserve(run.glyphs.size());
  for (const auto& glyph : run.glyphs) {
    glyphs.push_back({glyph.id, static_cast<float>(glyph.x + dx), static_cast<float>(glyph.y + dy)});
  }
  return glyphs;
}

struct RunPaint {
  std::optional<double> skew;
  core::Color color;
  bool decorate = false;
};

// One glyph run, then its underline when it has one and decorations are wanted.
void paint_run(const text::Layout& layout, const text::GlyphRun& run, std::optional<std::string_view> text,
               const core::Transform& transform, const std::vector<Glyph>& glyphs, const RunPaint& paint,
               Painter& painter) {
  std::vector<std::string_view> texts;
  if (text) texts = glyph_cluster_texts(run, 0, run.glyphs.size(), *text);
  const text::FontData font = text::font_outline_facts(run.font);
  painter.draw_glyph_run(GlyphRunDraw{paint.skew, font, run.coords, glyphs, transform, texts, run.size, paint.color});
  if (!paint.decorate || run.style >= layout.styles().size()) return;
  const auto& underline = layout.styles()[run.style].underline;
  if (underline.shown)
    painter.fill_rounded_rect(underline_rect(run, underline, transform), transform, paint.color, 0.0);
}

}  // namespace

core::Rect underline_rect(const text::GlyphRun& run, const text::Underline& underline,
                          const core::Transform& transform) {
  const double offset = underline.offset.value_or(run.metrics.underline_offset);
  const double size = underline.size.value_or(run.metrics.underline_size);
  return {transform.x + run.offset, transform.y + run.baseline - offset, run.advance, size};
}

void draw_text_layout(const text::Layout& layout, std::string_view text, const core::Transform& transform,
                      core::Point origin, core::Color color, Painter& painter) {
  for (std::size_t line = 0; line < layout.lines().size(); ++line) {
    for (const auto& run : layout.glyph_runs(line)) {
      const auto glyphs = run_glyphs(run, origin.x - transform.x, origin.y - transform.y);
      paint_run(layout, run, text, transform, glyphs, {std::nullopt, color, false}, painter);
    }
  }
}

void paint_text_layout(const text::Layout& layout, std::optional<std::string_view> text,
                       const core::Transform& transform, core::Color color, Painter& painter) {
  for (std::size_t line = 0; line < layout.lines().size(); ++line) {
    for (const auto& run : layout.glyph_runs(line)) {
      paint_run(layout, run, text, transform, run_glyphs(run, 0, 0),
                {synthetic_skew(run.synthetic_oblique), color, true}, painter);
    }
  }
}

void paint_text_element(std::span<const ParagraphLayout> paragraphs, std::string_view plain,
                        const core::Transform& transform, float opacity, Painter& painter) {
  for (const auto& paragraph : paragraphs) {
    const std::string_view text = plain.substr(paragraph.start, paragraph.end - paragraph.start);
    const auto& layout = paragraph.layout;
    for (std::size_t line = 0; line < layout.lines().size(); ++line) {
      for (const auto& run : layout.glyph_runs(line)) {
        const core::Color base =
            run.style < layout.styles().size() ? brush_color(layout.styles()[run.style].brush) : core::Color{};
        paint_run(layout, run, text, transform, run_glyphs(run, 0, paragraph.top),
                  {synthetic_skew(run.synthetic_oblique), core::color_with_opacity(base, opacity), true}, painter);
      }
    }
  }
}

std::vector<std::string_view> glyph_cluster_texts(const text::GlyphRun& run, std::size_t first, std::size_t count,
                                                  std::string_view paragraph_text) {
  // Clusters with glyphs, each widened by the glyphless clusters after it.
  std::vector<text::Cluster> clusters;
  for (const auto& cluster : run.clusters) {
    if (cluster.glyph_count > 0) {
      clusters.push_back(cluster);
    } else if (!clusters.empty()) {
      auto& last = clusters.back().range;
      last.start = std::min(last.start, cluster.range.start);
      last.end = std::max(last.end, cluster.range.end);
    }
  }
  if (run.rtl) std::ranges::reverse(clusters);
  std::vector<std::string_view> texts;
  for (const auto& cluster : clusters) {
    const auto [start, end] = cluster.range;
    const bool readable = start <= end && end <= paragraph_text.size() && on_boundary(paragraph_text, start) &&
                          on_boundary(paragraph_text, end);
    texts.push_back(readable ? paragraph_text.substr(start, end - start) : std::string_view());
    texts.insert(texts.end(), cluster.glyph_count - 1, std::string_view());
  }
  if (first >= texts.size()) return {};
  const std::size_t last = first + std::min(count, texts.size() - first);
  return {texts.begin() + std::ptrdiff_t(first), texts.begin() + std::ptrdiff_t(last)};
}

std::optional<double> synthetic_skew(std::optional<float> angle_degrees) {
  if (!angle_degrees) return std::nullopt;
  return -std::tan(double(*angle_degrees) * std::numbers::pi / 180.0);
}

bool text_has_visible_ink(float opacity, std::string_view text, core::Color color) {
  if (core::color_with_opacity(color, opacity).a == 0 || text.empty()) return false;
  for (std::size_t at = 0; at < text.size();) {
    const auto c = base::decode_utf8(text, at);
    at += c.length;
    const char32_t u = c.code_point;
    const bool space = (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0x85 || u == 0xA0 || u == 0x1680 ||
                       (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F ||
                       u == 0x3000;
    const bool control = u <= 0x1F || (u >= 0x7F && u <= 0x9F);
    if (!space && !control) return true;
  }
  return false;
}

}  // namespace lumivale::render
