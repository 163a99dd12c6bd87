// The objects of an embedded font: the Type0 font the pages use, its CIDFont
// with the glyph widths, the font descriptor, the subset font program and the
// ToUnicode CMap.
#include <cmath>

#include "lumivale/pdf/writer.hpp"
#include "lumivale/render/pdf/document.hpp"
#include "lumivale/render/pdf/fonts.hpp"

namespace lumivale::render::pdf {
namespace {

using lumivale::pdf::Writer;

constexpr std::uint64_t fnv_offset_basis = 14695981039346656037ull;
constexpr std::uint64_t fnv_prime = 1099511628211ull;

struct Fnv1a {
  std::uint64_t hash = fnv_offset_basis;
  void add(std::uint8_t byte) {
    hash ^= byte;
    hash *= fnv_prime;
  }
  void add_u16(std::uint16_t value) {
    add(static_cast<std::uint8_t>(value >> 8));
    add(static_cast<std::uint8_t>(value & 0xFF));
  }
};

// Font-wide metrics in font units at the font's coordinates.
struct FontWideMetrics {
  float ascent = 0;
  float descent = 0;  // below the baseline: negative
  float italic_angle = 0;
  std::optional<float> cap_height;
  bool monospaced = false;
  std::optional<text::FontBox> box;
  float weight = 400;
};

float finite_or_zero(double value) {
  const auto single = static_cast<float>(value);
  return std::isfinite(single) ? single : 0.0f;
}

float weight_of(const PdfFont& font, const text::FaceFacts* facts) {
  for (const text::AxisValue& axis : user_axis_values(font.data, font.coords)) {
    if (axis.tag == text::tag("wght")) return axis.value;
  }
  if (facts) {
    for (const text::AxisRecord& axis : facts->axes) {
      if (axis.tag == text::tag("wght")) return static_cast<float>(axis.default_value) / 65536.0f;
    }
  }
  const auto os2 = text::face_table(font.data, text::tag("OS/2"));
  if (os2.size() >= 78) return static_cast<float>((os2[4] << 8) | os2[5]);
  return 400;
}

FontWideMetrics font_wide_metrics(const PdfFont& font, const text::FontInstance& instance) {
  FontWideMetrics metrics;
  const text::FontMetrics at_coords = instance.metrics();
  metrics.ascent = finite_or_zero(at_coords.ascent);
  metrics.descent = -finite_or_zero(at_coords.descent);
  if (at_coords.cap_height) metrics.cap_height = finite_or_zero(*at_coords.cap_height);
  const auto facts = text::read_face_facts(font.data);
  if (facts) {
    metrics.italic_angle = static_cast<float>(facts->italic_angle.value_or(0)) / 65536.0f;
    metrics.monospaced = facts->fixed_pitch;
    metrics.box = facts->bounds;
  }
  metrics.weight = weight_of(font, facts ? &*facts : nullptr);
  return metrics;
}

bool is_cff_flavour(std::string_view program) { return program.size() >= 4 && program.starts_with("OTTO"); }

}  // namespace

std::string subset_tag(std::uint64_t hash) {
  std::string tag;
  for (int letter = 0; letter < 6; ++letter) {
    tag.push_back(static_cast<char>('A' + hash % 26));
    hash /= 26;
  }
  return tag;
}

std::uint64_t subset_hash(std::string_view postscript_name, std::span<const std::int16_t> coords,
                          std::span<const std::uint32_t> glyphs) {
  Fnv1a fnv;
  for (char c : postscript_name) fnv.add(static_cast<std::uint8_t>(c));
  for (std::int16_t coord : coords) fnv.add_u16(static_cast<std::uint16_t>(coord));
  for (std::uint32_t glyph : glyphs) fnv.add_u16(static_cast<std::uint16_t>(glyph));
  return fnv.hash;
}

std::expected<void, PdfExportError> write_cid_font(PdfDocument& document, const PdfFont& font, const text::Font& face,
                                                   const pdf_font_kind::Embedded& embedded) {
  const GlyphRemapper& remapper = embedded.remapper;
  // A font that passed the registration trial and fails now is still
  // written, with an empty program; viewers then draw nothing, so the export
  // says so.
  std::string program = document.fonts.subset(font.data, face, font.coords, remapper).value_or("");
  if (program.empty()) document.push_warning_once(pdf_warning::FontNotEmbeddable{font.family});
  const bool cff = is_cff_flavour(program);
  const std::string base_font =
      subset_tag(subset_hash(font.postscript_name, font.coords, remapper.glyphs())) + "+" + font.postscript_name;

  std::int32_t objects[4] = {};
  for (auto& object : objects) {
    const auto number = alloc_object_id(document);
    if (!number) return std::unexpected(number.error());
    object = *number;
  }
  const auto [cid_font, descriptor, file, cmap] = objects;
  const float scale = 1000.0f / font.units_per_em;
  const text::FontInstance instance = face.instance(face.units_per_em(), font.coords);
  Writer& writer = *document.writer;

  writer.begin_object({document.fonts.resources.at(embedded.resource).object}).begin_dict();
  writer.key("Type").name("Font").key("Subtype").name("Type0").key("BaseFont").name(base_font);
  writer.key("Encoding").name("Identity-H");
  writer.key("DescendantFonts").begin_array().reference({cid_font}).end_array();
  writer.key("ToUnicode").reference({cmap});
  writer.end_dict().end_object();

  writer.begin_object({cid_font}).begin_dict();
  writer.key("Type").name("Font").key("Subtype").name(cff ? "CIDFontType0" : "CIDFontType2");
  writer.key("BaseFont").name(base_font);
  writer.key("CIDSystemInfo").begin_dict();
  writer.key("Registry").literal_string("Adobe").key("Ordering").literal_string("Identity");
  writer.key("Supplement").integer(0).end_dict();
  writer.key("FontDescriptor").reference({descriptor});
  writer.key("DW").integer(0);
  writer.key("W").begin_array().integer(0).begin_array();
  for (std::uint32_t glyph : remapper.glyphs()) writer.real(finite_or_zero(instance.advance(glyph)) * scale);
  writer.end_array().end_array();
  if (!cff) writer.key("CIDToGIDMap").name("Identity");
  writer.end_dict().end_object();

  const FontWideMetrics metrics = font_wide_metrics(font, instance);
  const int flags = 4 + (metrics.monospaced ? 1 : 0) + (metrics.italic_angle != 0 ? 64 : 0);
  writer.begin_object({descriptor}).begin_dict();
  writer.key("Type").name("FontDescriptor").key("FontName").name(base_font);
  writer.key("Flags").integer(flags);
  writer.key("FontBBox").begin_array();
  if (metrics.box) {
    for (std::int16_t edge : {metrics.box->x_min, metrics.box->y_min, metrics.box->x_max, metrics.box->y_max}) {
      writer.real(static_cast<float>(edge) * scale);
    }
  } else {
    writer.real(0).real(metrics.descent * scale).real(1000).real(metrics.ascent * scale);
  }
  writer.end_array();
  writer.key("ItalicAngle").real(metrics.italic_angle);
  writer.key("Ascent").real(metrics.ascent * scale).key("Descent").real(metrics.descent * scale);
  writer.key("CapHeight").real(metrics.cap_height.value_or(metrics.ascent) * scale);
  writer.key("StemV").real(10.0f + 0.244f * (metrics.weight - 50.0f));
  writer.key(cff ? "FontFile3" : "FontFile2").reference({file});
  writer.end_dict().end_object();

  writer.begin_stream({file}, program, lumivale::pdf::StreamFilter::Deflate);
  if (cff)
    writer.key("Subtype").name("OpenType");
  else
    writer.key("Length1").integer(program.size());
  writer.end_stream();

  write_tounicode_cmap(writer, cmap, embedded.to_unicode, true);
  return {};
}

}  // namespace lumivale::render::pdf
