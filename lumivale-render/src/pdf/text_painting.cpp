#include "lumivale/render/pdf/text_painting.hpp"

#include <cmath>

#include "lumivale/pdf/content.hpp"
#include "lumivale/pdf/syntax.hpp"
#include "lumivale/render/pdf/fonts.hpp"
#include "lumivale/render/pdf/page_painter.hpp"

namespace lumivale::render::pdf {
namespace {

using lumivale::pdf::Name;
using lumivale::pdf::Verbatim;

// Adjustments smaller than this, in thousandths of an em, are left out.
constexpr float min_adjustment = 0.01f;

double snap_to_integer(double value) {
  const double nearest = std::round(value);
  return std::abs(value - nearest) < 1e-9 ? nearest : value;
}

bool finite(const core::Transform& t) {
  return std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.w) && std::isfinite(t.h) &&
         std::isfinite(t.rotation);
}

struct SegmentGlyph {
  float x = 0;
  float y = 0;
  MappedGlyph mapped;
};

// The glyphs of one cluster text (or of glyphs without text) in run order.
struct Segment {
  std::optional<std::string_view> text;
  bool faithful = true;
  std::vector<SegmentGlyph> glyphs;
  // Where its first placeable glyph stands, shown or skipped, and the advance
  // of its skipped glyphs in em units.
  std::optional<std::pair<float, float>> origin;
  float skipped_advance = 0;
};

}  // namespace

void flush_text_array(PendingTextArray& pending, lumivale::pdf::Content& content) {
  if (pending.items.empty()) return;
  std::string array = "[";
  for (std::size_t i = 0; i < pending.items.size(); ++i) {
    if (i > 0) array.push_back(' ');
    if (const auto* adjustment = std::get_if<float>(&pending.items[i])) {
      lumivale::pdf::append_real(array, *adjustment);
    } else {
      lumivale::pdf::append_code_string(array, std::get<std::string>(pending.items[i]));
    }
  }
  array.push_back(']');
  content.op("TJ", Verbatim{array});
  pending.items.clear();
}

std::optional<std::array<float, 6>> glyph_text_matrix(const Affine& p, const core::Transform& element, double shear,
                                                      double x, double y) {
  const double theta = element.rotation * 0.017453292519943295;
  const double s = std::sin(theta);
  const double co = std::cos(theta);
  const double cx = element.x + element.w / 2;
  const double cy = element.y + element.h / 2;
  const double ex = cx - co * cx + s * cy + co * element.x - s * element.y;
  const double ey = cy - s * cx - co * cy + s * element.x + co * element.y;
  const double a = p.a * co + p.c * s;
  const double b = p.b * co + p.d * s;
  const double c = p.c * co - p.a * s;
  const double d = p.d * co - p.b * s;
  const double e = p.a * ex + p.c * ey + p.e;
  const double f = p.b * ex + p.d * ey + p.f;
  const double values[] = {a, b, -(c + shear * a), -(d + shear * b), a * x + c * y + e, b * x + d * y + f};
  std::array<float, 6> matrix{};
  for (std::size_t i = 0; i < 6; ++i) {
    matrix[i] = static_cast<float>(snap_to_integer(values[i]));
    if (!std::isfinite(matrix[i])) return std::nullopt;
  }
  return matrix;
}

void PdfPagePainter::draw_glyph_run(const GlyphRunDraw& run) {
  // A run that cannot be placed writes nothing rather than NaN into "Tm" or "TJ".
  const Affine painter_matrix = current_transform();
  if (run.color.a == 0 || run.glyphs.empty() || !(run.font_size > 0.0f) || !std::isfinite(run.font_size) ||
      !finite(run.transform) || !painter_matrix.is_finite() || (run.skew && !std::isfinite(*run.skew))) {
    return;
  }
  const double shear = run.skew.value_or(0.0);
  const std::size_t font = register_font(document_, run);

  std::vector<Segment> segments;
  for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
    const Glyph& glyph = run.glyphs[i];
    const std::optional<std::string_view> text =
        i < run.texts.size() ? std::optional<std::string_view>(run.texts[i]) : std::nullopt;
    if (!(text && text->empty() && !segments.empty())) segments.push_back({text, true, {}});
    Segment& segment = segments.back();
    const bool placeable = std::isfinite(glyph.x) && std::isfinite(glyph.y) &&
                           glyph_text_matrix(painter_matrix, run.transform, shear, glyph.x, glyph.y);
    if (placeable && !segment.origin) segment.origin = {glyph.x, glyph.y};
    const auto mapped = placeable ? map_glyph(document_, font, glyph.id, text) : std::nullopt;
    if (!mapped) {
      segment.faithful = false;
      if (placeable) segment.skipped_advance += glyph_advance(document_, font, glyph.id);
      continue;
    }
    segment.glyphs.push_back({glyph.x, glyph.y, *mapped});
    if (!mapped->faithful) segment.faithful = false;
  }

  lumivale::pdf::Content& out = *content_;
  out.save();
  use_graphics_state(run.color.a, core::BlendMode::Normal);
  write_fill_color(run.color);
  out.op("BT");
  PendingTextArray pending;
  const auto& resources = document_.fonts.resources;
  for (Segment& segment : segments) {
    const bool marked = segment.text && !segment.text->empty() && !segment.faithful;
    // Readers drop the text of a span that shows nothing: an empty glyph stands in.
    if (marked && segment.glyphs.empty() && segment.origin) {
      if (const auto placeholder = placeholder_font_resource(document_)) {
        segment.glyphs.push_back({segment.origin->first, segment.origin->second,
                                  MappedGlyph{*placeholder, 0, segment.skipped_advance, false}});
      }
    }
    if (marked) {
      flush_text_array(pending, out);
      std::string properties = "<</ActualText ";
      lumivale::pdf::append_text_string(properties, *segment.text);
      properties.append(">>");
      out.op("BDC", Name{"Span"}, Verbatim{properties});
    } else if (segment.glyphs.empty()) {
      continue;
    }
    for (const SegmentGlyph& glyph : segment.glyphs) {
      const FontResource& resource = resources.at(glyph.mapped.resource);
      if (pending.font != glyph.mapped.resource) {
        flush_text_array(pending, out);
        out.op("Tf", Name{resource.name}, run.font_size);
        resources_.font.emplace(resource.name, resource.object);
        pending.font = glyph.mapped.resource;
      }
      bool continued = false;
      if (pending.pen_known && glyph.y == pending.pen_y) {
        const float adjustment = (pending.expected_x - glyph.x) * 1000.0f / run.font_size;
        if (std::isfinite(adjustment)) {
          continued = true;
          if (std::abs(adjustment) >= min_adjustment) pending.items.emplace_back(adjustment);
        }
      }
      if (!continued) {
        flush_text_array(pending, out);
        const auto m = *glyph_text_matrix(painter_matrix, run.transform, shear, glyph.x, glyph.y);
        out.op("Tm", m[0], m[1], m[2], m[3], m[4], m[5]);
        pending.pen_known = true;
        pending.pen_y = glyph.y;
      }
      // The placeholder's one glyph is half an em wide: scaled to the advance it stands for.
      const bool placeholder = glyph.mapped.resource == document_.fonts.placeholder;
      if (placeholder) {
        flush_text_array(pending, out);
        out.op("Tz", glyph.mapped.advance / placeholder_glyph_width * 100.0f);
      }
      if (pending.items.empty() || !std::holds_alternative<std::string>(pending.items.back())) {
        pending.items.emplace_back(std::string());
      }
      std::string& codes = std::get<std::string>(pending.items.back());
      if (resource.two_byte_codes) codes.push_back(static_cast<char>(glyph.mapped.code >> 8));
      codes.push_back(static_cast<char>(glyph.mapped.code & 0xFF));
      pending.expected_x = glyph.x + run.font_size * glyph.mapped.advance;
      if (placeholder) {
        flush_text_array(pending, out);
        out.op("Tz", 100);
      }
    }
    if (marked) {
      flush_text_array(pending, out);
      out.op("EMC");
    }
  }
  flush_text_array(pending, out);
  out.op("ET");
  out.restore();
}

}  // namespace lumivale::render::pdf
