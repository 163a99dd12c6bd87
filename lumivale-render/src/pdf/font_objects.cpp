// The objects written for the registry's fonts at the end of an export:
// ToUnicode CMaps and Type3 fonts.
#include "lumivale/render/pdf/fonts.hpp"

#include <cmath>

#include "lumivale/base/hex.hpp"
#include "lumivale/base/utf8.hpp"
#include "lumivale/pdf/content.hpp"
#include "lumivale/pdf/writer.hpp"
#include "lumivale/render/pdf/document.hpp"
#include "lumivale/render/pdf/path_outline.hpp"

namespace lumivale::render::pdf {
namespace {

using lumivale::pdf::Writer;

constexpr std::size_t cmap_block_entries = 100;

constexpr std::string_view cmap_header =
    "%!PS-Adobe-3.0 Resource-CMap\n"
    "%%DocumentNeededResources: procset CIDInit\n"
    "%%IncludeResource: procset CIDInit\n"
    "%%BeginResource: CMap Custom\n"
    "%%Title: (Custom Adobe Identity 0)\n"
    "%%Version: 1\n"
    "%%EndComments\n"
    "/CIDInit /ProcSet findresource begin\n"
    "12 dict begin\n"
    "begincmap\n"
    "/CIDSystemInfo 3 dict dup begin\n"
    "    /Registry (Adobe) def\n"
    "    /Ordering (Identity) def\n"
    "    /Supplement 0 def\n"
    "end def\n"
    "/CMapName /Custom def\n"
    "/CMapVersion 1 def\n"
    "/CMapType 0 def\n"
    "/WMode 0 def\n"
    "1 begincodespacerange\n";

constexpr std::string_view cmap_trailer =
    "endcmap\n"
    "CMapName currentdict /CMap defineresource pop\n"
    "end\n"
    "end\n"
    "%%EndResource\n"
    "%%EOF";

void append_unit(std::string& out, char32_t unit) {
  base::append_hex(out, static_cast<std::uint8_t>(unit >> 8), base::upper_hex_digits);
  base::append_hex(out, static_cast<std::uint8_t>(unit & 0xFF), base::upper_hex_digits);
}

void append_code(std::string& out, std::uint16_t code, bool two_byte_codes) {
  if (two_byte_codes) base::append_hex(out, static_cast<std::uint8_t>(code >> 8), base::upper_hex_digits);
  base::append_hex(out, static_cast<std::uint8_t>(code & 0xFF), base::upper_hex_digits);
}

void append_utf16be(std::string& out, std::string_view utf8) {
  for (std::size_t at = 0; at < utf8.size();) {
    const base::Utf8Char c = base::decode_utf8(utf8, at);
    at += c.length;
    if (c.code_point < 0x10000) {
      append_unit(out, c.code_point);
    } else {
      const char32_t offset = c.code_point - 0x10000;
      append_unit(out, 0xD800 + (offset >> 10));
      append_unit(out, 0xDC00 + (offset & 0x3FF));
    }
  }
}

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  // A NaN component leaves the box as it is.
  void widen(const Box& other) {
    if (other.x0 < x0) x0 = other.x0;
    if (other.y0 < y0) y0 = other.y0;
    if (other.x1 > x1) x1 = other.x1;
    if (other.y1 > y1) y1 = other.y1;
  }
};

float finite_or_zero(double value) {
  const auto single = static_cast<float>(value);
  return std::isfinite(single) ? single : 0.0f;
}

void write_outline(PathWriter& out, const text::GlyphOutline& outline) {
  using Verb = text::GlyphOutline::Verb;
  std::size_t at = 0;
  const auto& p = outline.points;
  for (Verb verb : outline.verbs) {
    switch (verb) {
      case Verb::Move:
        out.move_to(p[at].x, p[at].y);
        at += 1;
        break;
      case Verb::Line:
        out.line_to(p[at].x, p[at].y);
        at += 1;
        break;
      case Verb::Quad:
        out.quad_to(p[at].x, p[at].y, p[at + 1].x, p[at + 1].y);
        at += 2;
        break;
      case Verb::Cubic:
        out.cubic_to(p[at].x, p[at].y, p[at + 1].x, p[at + 1].y, p[at + 2].x, p[at + 2].y);
        at += 3;
        break;
      case Verb::Close:
        out.close();
        break;
    }
  }
}

// The font dictionary; glyph space is 1 / units_per_em of text space.
void write_type3_dictionary(Writer& writer, std::int32_t object, const Box& box, float units_per_em,
                            std::span<const std::int32_t> procedures, std::span<const float> widths,
                            std::int32_t cmap) {
  const auto names = type3_glyph_names(0, procedures.size());
  const float scale = 1.0f / units_per_em;
  writer.begin_object({object}).begin_dict();
  writer.key("Type").name("Font").key("Subtype").name("Type3");
  writer.key("FontBBox").begin_array().real(box.x0).real(box.y0).real(box.x1).real(box.y1).end_array();
  writer.key("FontMatrix").begin_array().real(scale).integer(0).integer(0).real(scale).integer(0).integer(0);
  writer.end_array();
  writer.key("CharProcs").begin_dict();
  for (std::size_t i = 0; i < names.size(); ++i) writer.key(names[i]).reference({procedures[i]});
  writer.end_dict();
  writer.key("Encoding").begin_dict().key("Differences").begin_array().integer(0);
  for (const auto& name : names) writer.name(name);
  writer.end_array().end_dict();
  writer.key("FirstChar").integer(0).key("LastChar").integer(static_cast<std::int64_t>(names.size()) - 1);
  writer.key("Widths").begin_array();
  for (float width : widths) writer.real(width);
  writer.end_array();
  writer.key("ToUnicode").reference({cmap});
  writer.end_dict().end_object();
}

}  // namespace

std::string tounicode_cmap(const CodeTexts& map, bool two_byte_codes) {
  std::string out(cmap_header);
  out.append(two_byte_codes ? "<0000> <FFFF>\n" : "<00> <FF>\n");
  out.append("endcodespacerange\n");
  std::string block;
  std::size_t entries = 0;
  const auto end_block = [&] {
    out.append(std::to_string(entries)).append(" beginbfchar\n").append(block).append("endbfchar\n");
    block.clear();
    entries = 0;
  };
  for (const auto& [code, text] : map) {
    block.push_back('<');
    append_code(block, code, two_byte_codes);
    block.append("> <");
    append_utf16be(block, text);
    block.append(">\n");
    if (++entries == cmap_block_entries) end_block();
  }
  if (entries > 0) end_block();
  out.append(cmap_trailer);
  return out;
}

void write_tounicode_cmap(Writer& writer, std::int32_t object, const CodeTexts& map, bool two_byte_codes) {
  writer.begin_stream({object}, tounicode_cmap(map, two_byte_codes), lumivale::pdf::StreamFilter::None);
  writer.key("Type").name("CMap").end_stream();
}

std::vector<std::string> type3_glyph_names(std::size_t first, std::size_t count) {
  std::vector<std::string> names;
  names.reserve(count);
  for (std::size_t i = 0; i < count; ++i) names.push_back("g" + std::to_string(first + i));
  return names;
}

std::expected<void, PdfExportError> write_type3_font(PdfDocument& document, const PdfFont& font, const text::Font& face,
                                                     const Type3SubFont& subfont) {
  Writer& writer = *document.writer;
  // Glyph space is the font's own units, unhinted, at the font's coordinates.
  const text::FontInstance instance = face.instance(face.units_per_em(), font.coords);
  std::vector<std::int32_t> procedures;
  std::vector<float> widths;
  Box font_box;
  for (std::uint32_t glyph : subfont.glyphs) {
    const float advance = finite_or_zero(instance.advance(glyph));
    auto outline = instance.outline(glyph);
    if (!outline) outline = text::GlyphOutline{};
    Box box;
    if (const auto bounds = outline->bounds()) {
      box = {finite_or_zero(bounds->x_min), finite_or_zero(bounds->y_min), finite_or_zero(bounds->x_max),
             finite_or_zero(bounds->y_max)};
    }
    lumivale::pdf::Content content;
    content.op("d1", advance, 0, box.x0, box.y0, box.x1, box.y1);
    if (!outline->empty()) {
      const auto mark = content.mark();
      PathWriter path(content);
      write_outline(path, *outline);
      if (path.finite() && path.has_path())
        content.op("f");
      else
        content.rewind(mark);
    }
    const auto object = alloc_object_id(document);
    if (!object) return std::unexpected(object.error());
    writer.begin_stream({*object}, std::move(content).take(), lumivale::pdf::StreamFilter::Deflate).end_stream();
    procedures.push_back(*object);
    widths.push_back(advance);
    font_box.widen(box);
  }
  const auto cmap = alloc_object_id(document);
  if (!cmap) return std::unexpected(cmap.error());

  write_type3_dictionary(writer, document.fonts.resources.at(subfont.resource).object, font_box, font.units_per_em,
                         procedures, widths, *cmap);
  write_tounicode_cmap(writer, *cmap, subfont.to_unicode, false);
  return {};
}

std::expected<void, PdfExportError> write_placeholder_font(PdfDocument& document, std::size_t resource) {
  Writer& writer = *document.writer;
  const auto procedure = alloc_object_id(document);
  if (!procedure) return std::unexpected(procedure.error());
  const float width = 1000 * placeholder_glyph_width;
  lumivale::pdf::Content content;
  content.op("d1", width, 0, 0, 0, 0, 0);
  writer.begin_stream({*procedure}, std::move(content).take(), lumivale::pdf::StreamFilter::Deflate).end_stream();
  const auto cmap = alloc_object_id(document);
  if (!cmap) return std::unexpected(cmap.error());
  const std::int32_t procedures[] = {*procedure};
  const float widths[] = {width};
  write_type3_dictionary(writer, document.fonts.resources.at(resource).object, Box{}, 1000, procedures, widths, *cmap);
  write_tounicode_cmap(writer, *cmap, {}, false);
  return {};
}

}  // namespace lumivale::render::pdf
