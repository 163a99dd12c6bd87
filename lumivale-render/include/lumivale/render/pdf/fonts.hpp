// The fonts of one PDF export: each distinct font of the glyph runs (file,
// face and variation position) is registered once, its glyphs get codes as
// pages show them, and the code-to-text maps become ToUnicode CMaps, so that
// readers can search and copy the text. After the last page the fonts are
// written.
//
//   const std::size_t font = register_font(document, run);
//   if (auto glyph = map_glyph(document, font, id, text)) ...   // resource, code, advance, faithful
//   write_pdf_fonts(document);                                  // once, after the last page
//
// An embeddable font travels as a subset addressed by two-byte CIDs; a font
// whose licence refuses embedding, or that cannot be subset, as Type3 fonts of
// at most 256 glyphs with one-byte codes, each glyph a procedure filling its
// outline. Glyphs without an outline (colour glyphs, bitmaps) are skipped.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "lumivale/text/font.hpp"
#include "lumivale/text/font_data.hpp"
#include "lumivale/text/font_file.hpp"
#include "lumivale/text/variation.hpp"

namespace lumivale::pdf {
class Writer;
}  // namespace lumivale::pdf

namespace lumivale::render {
struct GlyphRunDraw;
}  // namespace lumivale::render

namespace lumivale::render::pdf {

struct PdfDocument;
struct PdfExportError;

struct PdfFontKey {
  std::vector<std::int16_t> coords;  // normalised, 2.14
  std::uint64_t blob = 0;
  std::uint32_t face = 0;
  friend auto operator<=>(const PdfFontKey&, const PdfFontKey&) = default;
};

// A font dictionary the pages refer to: "F0", "F1", ... in creation order.
struct FontResource {
  std::string name;
  std::int32_t object = 0;
  bool two_byte_codes = false;  // an embedded font's CIDs; Type3 codes are one byte
  friend bool operator==(const FontResource&, const FontResource&) = default;
};

// Code to the text it stands for, by ascending code.
using CodeTexts = std::map<std::uint16_t, std::string>;

// Font glyph ids numbered 0, 1, 2, ... in order of first use; glyph 0 is
// number 0 from the start, so that CID 0 is .notdef.
class GlyphRemapper {
 public:
  static constexpr std::size_t max_glyphs = 65535;

  GlyphRemapper();
  // The glyph's number, a new one when it has none; nothing once 65535 are given.
  std::optional<std::uint16_t> remap(std::uint32_t glyph);
  // The font's glyph ids in number order.
  const std::vector<std::uint32_t>& glyphs() const { return glyphs_; }

 private:
  std::vector<std::uint32_t> glyphs_;
  std::unordered_map<std::uint32_t, std::uint16_t> numbers_;
};

// Up to 256 glyphs of a Type3 font; a glyph's code is its place in the list.
struct Type3SubFont {
  std::vector<std::uint32_t> glyphs;
  std::unordered_map<std::uint32_t, std::uint8_t> codes;
  std::size_t resource = 0;  // created at the first glyph
  CodeTexts to_unicode;
};

namespace pdf_font_kind {
struct Embedded {
  GlyphRemapper remapper;
  std::size_t resource = 0;
  CodeTexts to_unicode;  // by CID
};
struct Type3 {
  std::vector<Type3SubFont> subfonts;
};
// The face could not be read: nothing is drawn or written.
struct Unreadable {};
}  // namespace pdf_font_kind

using PdfFontKind = std::variant<pdf_font_kind::Embedded, pdf_font_kind::Type3, pdf_font_kind::Unreadable>;

struct GlyphFacts {
  bool drawable = false;
  float advance = 0;  // font units, at the font's coordinates
};

struct PdfFont {
  std::vector<std::int16_t> coords;
  std::string family;
  std::string postscript_name;
  PdfFontKind kind;
  text::FontData data;
  std::unordered_map<std::uint32_t, GlyphFacts> glyphs;
  float units_per_em = 1000;
};

// The bytes of a font file holding exactly the remapper's glyphs (glyph i of
// the result being its number i), instanced at the coordinates; nothing when
// the font cannot be subset.
using FontSubsetter =
    std::function<std::optional<std::string>(const text::FontData& data, const text::Font& face,
                                             std::span<const std::int16_t> coords, const GlyphRemapper& remapper)>;

std::optional<std::string> subset_font(const text::FontData& data, const text::Font& face,
                                       std::span<const std::int16_t> coords, const GlyphRemapper& remapper);

struct PdfFontRegistry {
  std::vector<PdfFont> fonts;
  std::vector<FontResource> resources;
  std::map<PdfFontKey, std::size_t> lookup;
  // The resource of a Type3 font whose one glyph is empty and half an em
  // wide: shown, scaled to the skipped glyphs' advance, inside an ActualText
  // span whose glyphs were all skipped, since readers drop the text of a span
  // that shows nothing.
  std::optional<std::size_t> placeholder;
  // Makes the subsets, for the registration trial and the font programs;
  // tests stand in their own.
  FontSubsetter subset = subset_font;
};

// A glyph as a page shows it.
struct MappedGlyph {
  std::size_t resource = 0;
  std::uint16_t code = 0;
  float advance = 0;  // em units
  // The font's ToUnicode map turns the code back into exactly the glyph's text.
  bool faithful = true;
  friend bool operator==(const MappedGlyph&, const MappedGlyph&) = default;
};

// The run's font, registered on first sight (FontNotEmbeddable for a font
// that takes the Type3 road).
std::size_t register_font(PdfDocument& document, const GlyphRunDraw& run);

// The glyph's code in its font, or nothing when it is skipped (no outline, a
// colour glyph, no code left; GlyphsWithoutOutline for the first two). The
// text is absent when the run gave none, empty when the glyph continues the
// cluster of the glyph before it.
std::optional<MappedGlyph> map_glyph(PdfDocument& document, std::size_t font, std::uint32_t glyph,
                                     std::optional<std::string_view> text);

// The glyph's advance in em units, also for a glyph that is skipped.
float glyph_advance(PdfDocument& document, std::size_t font, std::uint32_t glyph);

// A new resource with the next object number; nothing once numbers run out.
std::optional<std::size_t> add_font_resource(PdfDocument& document, bool two_byte_codes);

// The placeholder glyph's width in em. Poppler takes a Type3 font's glyph
// widths against a generic half em for the size of its words: at half an em
// the span's word keeps the size of the text around it, and stays on its line.
inline constexpr float placeholder_glyph_width = 0.5f;

// The placeholder font's resource, created on first use; nothing once object
// numbers run out.
std::optional<std::size_t> placeholder_font_resource(PdfDocument& document);

// Every font's objects, in registration order, then the placeholder font;
// called once after the last page.
[[nodiscard]] std::expected<void, PdfExportError> write_pdf_fonts(PdfDocument& document);

// The user-space axis values the coordinates stand for, by bisection through
// the face's normalisation; axes at their default are left out.
std::vector<text::AxisValue> user_axis_values(const text::FontData& data, std::span<const std::int16_t> coords);

// Only "!" to "~" without []{}()<>/%#; "Font" when nothing remains.
std::string pdf_postscript_name(std::string_view name);

// The name table's string of that id: the first record in en-US, else in
// "en", else one naming no language, else the first.
std::optional<std::string> preferred_name(std::span<const text::FontName> names, std::uint16_t name_id);

// The ToUnicode CMap of a font's codes (two-byte CIDs or one-byte Type3
// codes), and the same as an uncompressed stream object.
std::string tounicode_cmap(const CodeTexts& map, bool two_byte_codes);
void write_tounicode_cmap(lumivale::pdf::Writer& writer, std::int32_t object, const CodeTexts& map,
                          bool two_byte_codes);

// Six capital letters from a hash, its lowest base-26 digit first: the tag
// before "+" in a subset font's name.
std::string subset_tag(std::uint64_t hash);
// FNV-1a over the PostScript name, the coordinates and the glyph ids (each
// two bytes, high byte first): equal subsets get equal tags.
std::uint64_t subset_hash(std::string_view postscript_name, std::span<const std::int16_t> coords,
                          std::span<const std::uint32_t> glyphs);

// An embedded font: the Type0 font at its resource's object number, then the
// CIDFont with the widths of its CIDs, the font descriptor, the subset font
// program and the ToUnicode CMap. A subset that fails now leaves an empty
// program and the FontNotEmbeddable warning.
[[nodiscard]] std::expected<void, PdfExportError> write_cid_font(PdfDocument& document, const PdfFont& font,
                                                                 const text::Font& face,
                                                                 const pdf_font_kind::Embedded& embedded);

// "g0", "g1", ...: the glyph names of codes first to first + count − 1.
std::vector<std::string> type3_glyph_names(std::size_t first, std::size_t count);

// One sub-font: a procedure per glyph, the Type3 font dictionary at its
// resource's object number, its ToUnicode CMap.
[[nodiscard]] std::expected<void, PdfExportError> write_type3_font(PdfDocument& document, const PdfFont& font,
                                                                   const text::Font& face, const Type3SubFont& subfont);

// The placeholder font at its resource's object number: one empty glyph g0
// half an em wide, and an empty ToUnicode CMap.
[[nodiscard]] std::expected<void, PdfExportError> write_placeholder_font(PdfDocument& document, std::size_t resource);

}  // namespace lumivale::render::pdf
