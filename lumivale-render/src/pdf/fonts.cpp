#include "lumivale/render/pdf/fonts.hpp"

#include <cmath>
#include <utility>

#include "lumivale/base/ascii.hpp"
#include "lumivale/base/overloaded.hpp"
#include "lumivale/base/utf8.hpp"
#include "lumivale/render/paint/painter.hpp"
#include "lumivale/render/pdf/document.hpp"
#include "lumivale/text/font_subset.hpp"
#include "lumivale/text/variation.hpp"

namespace lumivale::render::pdf {
namespace {

constexpr std::uint16_t typographic_family_name = 16;
constexpr std::uint16_t family_name = 1;
constexpr std::uint16_t postscript_name_id = 6;
constexpr std::size_t type3_subfont_glyphs = 256;
// A ToUnicode destination holds at most 512 bytes.
constexpr std::size_t max_code_text_units = 256;

// Licence bits of OS/2 fsType that refuse an embedded subset: restricted
// licence, no subsetting, bitmap embedding only.
constexpr std::uint16_t refusing_fs_type_bits = 0x0002 | 0x0100 | 0x0200;

std::optional<std::uint16_t> read_u16(std::span<const std::uint8_t> table, std::size_t at) {
  if (table.size() < at + 2) return std::nullopt;
  return static_cast<std::uint16_t>((table[at] << 8) | table[at + 1]);
}

float units_per_em(const text::FontData& data) {
  const auto head = text::face_table(data, text::tag("head"));
  if (head.size() < 54) return 1000.0f;
  const float units = *read_u16(head, 18);
  return units > 1.0f ? units : 1.0f;
}

bool refuses_embedding(const text::FontData& data) {
  const auto os2 = text::face_table(data, text::tag("OS/2"));
  if (os2.size() < 78) return false;
  return (*read_u16(os2, 8) & refusing_fs_type_bits) != 0;
}

std::size_t utf16_length(std::string_view utf8) {
  std::size_t units = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    const base::Utf8Char c = base::decode_utf8(utf8, at);
    at += c.length;
    units += c.code_point >= 0x10000 ? 2 : 1;
  }
  return units;
}

// Records the text of a code the first time it is seen; whether the code's
// text is now exactly this glyph's.
bool record_text(CodeTexts& map, std::uint16_t code, std::optional<std::string_view> text) {
  if (!text) return true;
  if (text->empty()) return false;
  auto found = map.find(code);
  if (found == map.end()) {
    if (utf16_length(*text) > max_code_text_units) return false;
    found = map.emplace(code, std::string(*text)).first;
  }
  return found->second == *text;
}

const GlyphFacts& glyph_facts(PdfFont& font, std::uint32_t glyph) {
  if (auto found = font.glyphs.find(glyph); found != font.glyphs.end()) return found->second;
  GlyphFacts facts;
  if (auto face = text::Font::open(font.data)) {
    // An empty outline (a space) is drawable; colour glyphs are not.
    facts.drawable = glyph < face->glyph_count() && face->has_outlines() && !face->is_color_glyph(glyph);
    const double advance = face->instance(face->units_per_em(), font.coords).advance(glyph);
    facts.advance = std::isfinite(static_cast<float>(advance)) ? static_cast<float>(advance) : 0.0f;
  }
  return font.glyphs.emplace(glyph, facts).first->second;
}

struct Placed {
  std::size_t resource = 0;
  std::uint16_t code = 0;
  CodeTexts* texts = nullptr;
};

std::optional<Placed> place_embedded(pdf_font_kind::Embedded& font, std::uint32_t glyph) {
  if (glyph > 0xFFFF) return std::nullopt;
  const auto cid = font.remapper.remap(glyph);
  if (!cid) return std::nullopt;
  return Placed{font.resource, *cid, &font.to_unicode};
}

std::optional<Placed> place_type3(PdfDocument& document, pdf_font_kind::Type3& font, std::uint32_t glyph) {
  Type3SubFont* subfont = nullptr;
  for (auto& candidate : font.subfonts) {
    if (candidate.codes.contains(glyph)) {
      subfont = &candidate;
      break;
    }
  }
  if (!subfont) {
    if (font.subfonts.empty() || font.subfonts.back().glyphs.size() >= type3_subfont_glyphs) {
      font.subfonts.push_back({});
      font.subfonts.back().resource = document.fonts.resources.size();
    }
    subfont = &font.subfonts.back();
    if (subfont->resource == document.fonts.resources.size() && !add_font_resource(document, false)) {
      return std::nullopt;
    }
    subfont->codes.emplace(glyph, static_cast<std::uint8_t>(subfont->glyphs.size()));
    subfont->glyphs.push_back(glyph);
  }
  return Placed{subfont->resource, subfont->codes.at(glyph), &subfont->to_unicode};
}

}  // namespace

GlyphRemapper::GlyphRemapper() : glyphs_{0}, numbers_{{0, 0}} {}

std::optional<std::uint16_t> GlyphRemapper::remap(std::uint32_t glyph) {
  if (auto found = numbers_.find(glyph); found != numbers_.end()) return found->second;
  if (glyphs_.size() >= max_glyphs) return std::nullopt;
  const auto number = static_cast<std::uint16_t>(glyphs_.size());
  glyphs_.push_back(glyph);
  numbers_.emplace(glyph, number);
  return number;
}

std::optional<std::string> subset_font(const text::FontData& data, const text::Font&,
                                       std::span<const std::int16_t> coords, const GlyphRemapper& remapper) {
  const auto axes = user_axis_values(data, coords);
  auto file = text::subset_font_file(data, axes, remapper.glyphs());
  if (!file) return std::nullopt;
  return std::string(file->begin(), file->end());
}

std::string pdf_postscript_name(std::string_view name) {
  static constexpr std::string_view refused = "[](){}<>/%#";
  std::string out;
  for (char c : name) {
    if (c >= '!' && c <= '~' && refused.find(c) == std::string_view::npos) out.push_back(c);
  }
  return out.empty() ? "Font" : out;
}

std::optional<std::string> preferred_name(std::span<const text::FontName> names, std::uint16_t name_id) {
  const text::FontName* english = nullptr;
  const text::FontName* unnamed_language = nullptr;
  const text::FontName* first = nullptr;
  for (const auto& name : names) {
    if (name.name_id != name_id) continue;
    if (base::equals_ignoring_ascii_case(name.language, "en-US")) return name.text;
    if (!english && base::equals_ignoring_ascii_case(name.language, "en")) english = &name;
    if (!unnamed_language && name.language.empty()) unnamed_language = &name;
    if (!first) first = &name;
  }
  for (const auto* chosen : {english, unnamed_language, first}) {
    if (chosen) return chosen->text;
  }
  return std::nullopt;
}

std::optional<std::size_t> add_font_resource(PdfDocument& document, bool two_byte_codes) {
  const auto object = alloc_object_id(document);
  if (!object) return std::nullopt;
  auto& resources = document.fonts.resources;
  resources.push_back({"F" + std::to_string(resources.size()), *object, two_byte_codes});
  return resources.size() - 1;
}

float glyph_advance(PdfDocument& document, std::size_t index, std::uint32_t glyph) {
  PdfFont& font = document.fonts.fonts.at(index);
  return glyph_facts(font, glyph).advance / font.units_per_em;
}

std::optional<std::size_t> placeholder_font_resource(PdfDocument& document) {
  auto& placeholder = document.fonts.placeholder;
  if (!placeholder) placeholder = add_font_resource(document, false);
  return placeholder;
}

std::size_t register_font(PdfDocument& document, const GlyphRunDraw& run) {
  PdfFontRegistry& registry = document.fonts;
  PdfFontKey key{{run.coords.begin(), run.coords.end()}, run.font.blob.id(), run.font.index};
  if (auto found = registry.lookup.find(key); found != registry.lookup.end()) return found->second;

  PdfFont font{.coords = key.coords, .kind = pdf_font_kind::Unreadable{}, .data = run.font};
  if (auto face = text::Font::open(run.font)) {
    const auto names = face->names();
    font.family = preferred_name(names, typographic_family_name)
                      .or_else([&] { return preferred_name(names, family_name); })
                      .value_or("unknown");
    font.postscript_name = pdf_postscript_name(preferred_name(names, postscript_name_id).value_or(font.family));
    font.units_per_em = units_per_em(run.font);
    font.kind = pdf_font_kind::Type3{};
    GlyphRemapper remapper;
    if (!refuses_embedding(run.font) && registry.subset(run.font, *face, font.coords, remapper)) {
      const auto resource = add_font_resource(document, true);
      if (resource)
        font.kind = pdf_font_kind::Embedded{std::move(remapper), *resource, {}};
      else
        font.kind = pdf_font_kind::Unreadable{};
    } else {
      document.push_warning_once(pdf_warning::FontNotEmbeddable{font.family});
    }
  } else {
    font.family = "unknown";
    font.postscript_name = "Unknown";
  }
  registry.fonts.push_back(std::move(font));
  registry.lookup.emplace(std::move(key), registry.fonts.size() - 1);
  return registry.fonts.size() - 1;
}

std::optional<MappedGlyph> map_glyph(PdfDocument& document, std::size_t index, std::uint32_t glyph,
                                     std::optional<std::string_view> text) {
  PdfFont& font = document.fonts.fonts.at(index);
  const GlyphFacts facts = glyph_facts(font, glyph);
  if (!facts.drawable) {
    document.push_warning_once(pdf_warning::GlyphsWithoutOutline{font.family});
    return std::nullopt;
  }
  const auto placed = std::visit(base::Overloaded{
                                     [&](pdf_font_kind::Embedded& embedded) { return place_embedded(embedded, glyph); },
                                     [&](pdf_font_kind::Type3& type3) { return place_type3(document, type3, glyph); },
                                     [](pdf_font_kind::Unreadable&) -> std::optional<Placed> { return std::nullopt; },
                                 },
                                 font.kind);
  if (!placed) return std::nullopt;
  const bool faithful = record_text(*placed->texts, placed->code, text);
  return MappedGlyph{placed->resource, placed->code, facts.advance / font.units_per_em, faithful};
}

std::vector<text::AxisValue> user_axis_values(const text::FontData& data, std::span<const std::int16_t> coords) {
  std::vector<text::AxisValue> values;
  const auto axes = text::read_fvar_axes(text::face_table(data, text::tag("fvar")));
  if (!axes) return values;
  for (std::size_t i = 0; i < axes->size() && i < coords.size(); ++i) {
    const text::AxisRecord& axis = (*axes)[i];
    const std::int16_t target = coords[i];
    if (target == 0) continue;
    const auto user = [](std::int32_t fixed) { return static_cast<float>(fixed) / 65536.0f; };
    float lo = target < 0 ? user(axis.minimum) : user(axis.default_value);
    float hi = target < 0 ? user(axis.default_value) : user(axis.maximum);
    for (int step = 0; step < 32; ++step) {
      const float mid = (lo + hi) / 2.0f;
      const text::AxisValue setting{axis.tag, mid};
      const auto normalized = text::normalize_variation_location(data, std::span(&setting, 1));
      const std::int16_t value = i < normalized.size() ? normalized[i] : 0;
      if (value < target)
        lo = mid;
      else
        hi = mid;
    }
    values.push_back({axis.tag, hi});
  }
  return values;
}

std::expected<void, PdfExportError> write_pdf_fonts(PdfDocument& document) {
  for (const PdfFont& font : document.fonts.fonts) {
    auto face = text::Font::open(font.data);
    if (!face) continue;
    if (const auto* embedded = std::get_if<pdf_font_kind::Embedded>(&font.kind)) {
      auto written = write_cid_font(document, font, *face, *embedded);
      if (!written) return written;
    } else if (const auto* type3 = std::get_if<pdf_font_kind::Type3>(&font.kind)) {
      for (const Type3SubFont& subfont : type3->subfonts) {
        auto written = write_type3_font(document, font, *face, subfont);
        if (!written) return written;
      }
    }
  }
  if (document.fonts.placeholder) return write_placeholder_font(document, *document.fonts.placeholder);
  return {};
}

}  // namespace lumivale::render::pdf
