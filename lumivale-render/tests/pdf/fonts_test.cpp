#include "lumivale/render/pdf/fonts.hpp"

#include <gtest/gtest.h>

#include <string>

#include "lumivale/pdf/writer.hpp"
#include "lumivale/render/pdf/document.hpp"
#include "lumivale/text/variation.hpp"
#include "pdf_text_fixtures.hpp"

namespace lumivale::render::pdf {
namespace {

using testing::dejavu;
using testing::fixture_font;
using testing::inter;
using testing::with_fs_type;

const std::string cmap_header =
    "%!PS-Adobe-3.0 Resource-CMap\n%%DocumentNeededResources: procset CIDInit\n%%IncludeResource: procset CIDInit\n"
    "%%BeginResource: CMap Custom\n%%Title: (Custom Adobe Identity 0)\n%%Version: 1\n%%EndComments\n"
    "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo 3 dict dup begin\n"
    "    /Registry (Adobe) def\n    /Ordering (Identity) def\n    /Supplement 0 def\nend def\n"
    "/CMapName /Custom def\n/CMapVersion 1 def\n/CMapType 0 def\n/WMode 0 def\n1 begincodespacerange\n";
const std::string cmap_trailer =
    "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n%%EndResource\n%%EOF";

TEST(ToUnicodeCmap, maps_codes_to_utf16_in_blocks_of_100) {
  const struct {
    const char* name;
    CodeTexts map;
    bool two_byte;
    std::string body;  // between the header and the trailer
  } cases[] = {
      {"a CID", {{1, "A"}}, true, "<0000> <FFFF>\nendcodespacerange\n1 beginbfchar\n<0001> <0041>\nendbfchar\n"},
      {"Type3 codes",
       {{0, "f"}, {1, "i"}},
       false,
       "<00> <FF>\nendcodespacerange\n2 beginbfchar\n<00> <0066>\n<01> <0069>\nendbfchar\n"},
      {"a ligature's three characters",
       {{3, "ffi"}},
       true,
       "<0000> <FFFF>\nendcodespacerange\n1 beginbfchar\n<0003> <006600660069>\nendbfchar\n"},
      {"beyond U+FFFF: a surrogate pair",
       {{2, "\xF0\x9F\x98\x80"}},
       true,
       "<0000> <FFFF>\nendcodespacerange\n1 beginbfchar\n<0002> <D83DDE00>\nendbfchar\n"},
      {"an empty map: no block", {}, false, "<00> <FF>\nendcodespacerange\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tounicode_cmap(c.map, c.two_byte), cmap_header + c.body + cmap_trailer) << c.name;
  }

  CodeTexts many;
  for (std::uint16_t code = 0; code < 250; ++code) many.emplace(code, "x");
  const std::string cmap = tounicode_cmap(many, true);
  std::vector<std::string> blocks;
  for (auto at = cmap.find("beginbfchar"); at != std::string::npos; at = cmap.find("beginbfchar", at + 1)) {
    blocks.push_back(cmap.substr(cmap.rfind('\n', at) + 1, at - cmap.rfind('\n', at) - 1));
  }
  EXPECT_EQ(blocks, (std::vector<std::string>{"100 ", "100 ", "50 "}));
  EXPECT_NE(cmap.find("<00C7> <0078>\nendbfchar\n50 beginbfchar\n<00C8> <0078>\n"), std::string::npos);
  EXPECT_NE(cmap.find("<0063> <0078>\nendbfchar\n100 beginbfchar\n<0064> <0078>\n"), std::string::npos);
}

TEST(ToUnicodeCmap, is_an_uncompressed_cmap_stream) {
  lumivale::pdf::Writer writer;
  const auto object = writer.allocate();
  write_tounicode_cmap(writer, object->number, {{1, "A"}}, true);
  const std::string_view bytes = writer.bytes();
  const std::string expected_start =
      "1 0 obj\n<</Length " + std::to_string(tounicode_cmap({{1, "A"}}, true).size()) + " /Type /CMap>>\nstream\n";
  EXPECT_NE(bytes.find(expected_start + cmap_header), std::string::npos) << bytes;
}

TEST(PdfFontNames, postscript_names_keep_only_what_pdf_names_allow) {
  const struct {
    std::string_view name;
    std::string expected;
  } cases[] = {
      {"Inter-Regular", "Inter-Regular"},
      {"Inter Display Bold", "InterDisplayBold"},
      {"\xC3\x89\xC3\xA7", "Font"},
      {"", "Font"},
      {"A[b](c){d}<e>/f%g#h~!", "Abcdefgh~!"},
      {"Caf\xC3\xA9-Bold", "Caf-Bold"},
  };
  for (const auto& c : cases) EXPECT_EQ(pdf_postscript_name(c.name), c.expected) << c.name;
}

TEST(PdfFontNames, english_of_the_united_states_first) {
  using Names = std::vector<text::FontName>;
  const struct {
    const char* name;
    Names names;
    std::optional<std::string> expected;
  } cases[] = {
      {"en-US at once", {{1, "fr", "Français"}, {1, "en", "English"}, {1, "en-US", "US"}}, "US"},
      {"HarfBuzz's lower case", {{1, "en", "English"}, {1, "en-us", "US"}}, "US"},
      {"then en", {{1, "fr", "Français"}, {1, "en-GB", "British"}, {1, "en", "English"}}, "English"},
      {"then no language", {{1, "fr", "Français"}, {1, "", "Plain"}}, "Plain"},
      {"then the first", {{1, "fr", "Français"}, {1, "de", "Deutsch"}}, "Français"},
      {"other ids do not count", {{2, "en-US", "Regular"}}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(preferred_name(c.names, 1), c.expected) << c.name;
}

TEST(PdfFontNames, type3_glyph_names_count_from_their_first) {
  EXPECT_EQ(type3_glyph_names(0, 3), (std::vector<std::string>{"g0", "g1", "g2"}));
  EXPECT_EQ(type3_glyph_names(254, 2), (std::vector<std::string>{"g254", "g255"}));
  EXPECT_TRUE(type3_glyph_names(0, 0).empty());
}

// Subsetters standing in for the service: one takes every font, one none.
std::optional<std::string> subset_anything(const text::FontData&, const text::Font&, std::span<const std::int16_t>,
                                           const GlyphRemapper&) {
  return "subset";
}
std::optional<std::string> subset_nothing(const text::FontData&, const text::Font&, std::span<const std::int16_t>,
                                          const GlyphRemapper&) {
  return std::nullopt;
}

// Fonts take the Type3 road unless a test embeds them.
struct Registry {
  Registry() { document.fonts.subset = subset_nothing; }

  ImageStore images;
  PdfDocument document{images};

  std::size_t add(const text::FontData& font, std::vector<std::int16_t> coords = {}) {
    GlyphRunDraw run;
    run.font = font;
    run.coords = coords;
    return register_font(document, run);
  }
  const PdfFont& font(std::size_t i) const { return document.fonts.fonts.at(i); }
};

TEST(PdfFontRegistry, reads_each_font_once_with_its_names_and_units) {
  const text::FontData not_a_font{blob::Blob::from_bytes({1, 2, 3}), 0};
  const struct {
    const char* name;
    text::FontData font;
    std::string family;
    std::string postscript;
    float units_per_em;
    std::size_t kind;  // index in PdfFontKind
  } cases[] = {
      {"DejaVu Sans", dejavu(), "DejaVu Sans", "DejaVuSans", 2048, 1},
      {"Inter", inter(), "Inter", "Inter", 2816, 1},
      {"no family names", fixture_font("no-family.ttf"), "unknown", "InterDisplayBold", 2048, 1},
      {"Unicode-platform names only", fixture_font("unicode-names.ttf"), "Plain Unicode", "Font", 2048, 1},
      {"a head of 40 bytes", fixture_font("short-head.ttf"), "Short Head", "ShortHead", 1000, 1},
      {"not a font", not_a_font, "unknown", "Unknown", 1000, 2},
  };
  for (const auto& c : cases) {
    Registry registry;
    const std::size_t index = registry.add(c.font);
    EXPECT_EQ(registry.add(c.font), index) << c.name;
    ASSERT_EQ(registry.document.fonts.fonts.size(), 1u) << c.name;
    const PdfFont& font = registry.font(index);
    EXPECT_EQ(font.family, c.family) << c.name;
    EXPECT_EQ(font.postscript_name, c.postscript) << c.name;
    EXPECT_EQ(font.units_per_em, c.units_per_em) << c.name;
    EXPECT_EQ(font.kind.index(), c.kind) << c.name;
  }
}

TEST(PdfFontRegistry, licence_bits_refuse_embedding_once_per_family) {
  const struct {
    std::uint16_t fs_type;
    bool embedded;
  } cases[] = {{0x0000, true},  {0x0002, false}, {0x0004, true}, {0x0008, true},
               {0x0100, false}, {0x0200, false}, {0x010C, false}};
  for (const auto& c : cases) {
    Registry registry;
    registry.document.fonts.subset = subset_anything;
    const text::FontData font = with_fs_type(dejavu(), c.fs_type);
    for (int run = 0; run < 3; ++run) registry.add(font);
    registry.add(font, {0});  // another position of the same family
    EXPECT_EQ(registry.document.fonts.fonts.size(), 2u);
    const bool embedded = std::holds_alternative<pdf_font_kind::Embedded>(registry.font(0).kind);
    EXPECT_EQ(embedded, c.embedded) << c.fs_type;
    const std::vector<PdfWarning> refused = {pdf_warning::FontNotEmbeddable{"DejaVu Sans"}};
    EXPECT_EQ(registry.document.warnings, c.embedded ? std::vector<PdfWarning>{} : refused) << c.fs_type;
    // An embedded font's resource exists from the start, with two-byte codes.
    EXPECT_EQ(registry.document.fonts.resources.size(), c.embedded ? 2u : 0u) << c.fs_type;
  }
  // A font the subsetter refuses is refused; the service takes DejaVu Sans.
  Registry refused;
  refused.add(dejavu());
  EXPECT_EQ(refused.document.warnings, std::vector<PdfWarning>{pdf_warning::FontNotEmbeddable{"DejaVu Sans"}});
  Registry embedded;
  embedded.document.fonts.subset = subset_font;
  embedded.add(dejavu());
  EXPECT_TRUE(embedded.document.warnings.empty());
  EXPECT_TRUE(std::holds_alternative<pdf_font_kind::Embedded>(embedded.font(0).kind));
}

TEST(PdfFontRegistry, one_font_per_variation_position) {
  Registry registry;
  const text::AxisValue regular[] = {{text::tag("wght"), 400}};
  const text::AxisValue bold[] = {{text::tag("wght"), 700}};
  const auto at_400 = text::normalize_variation_location(inter(), regular);
  const auto at_700 = text::normalize_variation_location(inter(), bold);
  ASSERT_NE(at_400, at_700);
  EXPECT_EQ(registry.add(inter(), at_400), 0u);
  EXPECT_EQ(registry.add(inter(), at_700), 1u);
  EXPECT_EQ(registry.add(inter(), at_400), 0u);
  EXPECT_EQ(registry.add(text::FontData{inter().blob, 1}), 2u);  // no such face
  for (std::size_t i = 0; i < 2; ++i) ASSERT_TRUE(map_glyph(registry.document, i, 5, "x"));
  EXPECT_EQ(registry.document.fonts.resources.size(), 2u);

  // The axis values a position stands for come back within the bisection's precision.
  const auto values = user_axis_values(inter(), at_700);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].tag, text::tag("wght"));
  EXPECT_NEAR(values[0].value, 700.0f, 0.1f);
  EXPECT_TRUE(user_axis_values(inter(), std::vector<std::int16_t>{0}).empty());
  EXPECT_TRUE(user_axis_values(dejavu(), at_700).empty());
}

TEST(PdfFontRegistry, maps_glyphs_to_codes_and_remembers_their_first_text) {
  Registry registry;
  auto& document = registry.document;
  document.fonts.subset = subset_anything;
  const std::size_t embedded = registry.add(dejavu());
  document.fonts.subset = subset_nothing;
  const std::size_t type3 = registry.add(inter());
  const std::size_t colour = registry.add(fixture_font("colrv0.ttf"));
  const std::size_t unreadable = registry.add({blob::Blob::from_bytes({1, 2, 3}), 0});
  const float space_advance = 651.0f / 2048.0f;  // DejaVu Sans
  using Text = std::optional<std::string_view>;
  const struct {
    const char* name;
    std::size_t font;
    std::uint32_t glyph;
    Text text;
    std::optional<MappedGlyph> expected;
  } steps[] = {
      {"the first glyph after .notdef is CID 1", embedded, 4000, "x", MappedGlyph{0, 1, 0, true}},
      {"glyph 0 is CID 0", embedded, 0, Text{}, MappedGlyph{0, 0, 0, true}},
      {"a space is drawable", embedded, 3, " ", MappedGlyph{0, 2, space_advance, true}},
      {"shown again for another text: the first stays", embedded, 4000, "y", MappedGlyph{0, 1, 0, false}},
      {"shown again for its own text", embedded, 4000, "x", MappedGlyph{0, 1, 0, true}},
      {"continuing a cluster is never faithful", embedded, 3, "", MappedGlyph{0, 2, space_advance, false}},
      {"beyond the glyph count", embedded, 70000, "z", std::nullopt},
      {"a Type3 font's first glyph creates its resource", type3, 36, "A", MappedGlyph{1, 0, 0, true}},
      {"the next glyph the next code", type3, 37, "B", MappedGlyph{1, 1, 0, true}},
      {"a colour glyph is skipped", colour, 1, "A", std::nullopt},
      {"a layer glyph has an outline", colour, 2, Text{}, MappedGlyph{2, 0, 1, true}},
      {"an unreadable font draws nothing", unreadable, 1, "A", std::nullopt},
  };
  for (const auto& step : steps) {
    auto mapped = map_glyph(document, step.font, step.glyph, step.text);
    // Advances are checked where the test knows them.
    if (mapped && step.expected && step.expected->advance == 0) mapped->advance = 0;
    EXPECT_EQ(mapped, step.expected) << step.name;
  }
  const auto& cids = std::get<pdf_font_kind::Embedded>(registry.font(embedded).kind);
  EXPECT_EQ(cids.remapper.glyphs(), (std::vector<std::uint32_t>{0, 4000, 3}));
  EXPECT_EQ(cids.to_unicode, (CodeTexts{{1, "x"}, {2, " "}}));
  EXPECT_EQ(document.warnings,
            (std::vector<PdfWarning>{
                pdf_warning::FontNotEmbeddable{"Inter"}, pdf_warning::FontNotEmbeddable{"Colr Layers"},
                pdf_warning::GlyphsWithoutOutline{"DejaVu Sans"}, pdf_warning::GlyphsWithoutOutline{"Colr Layers"},
                pdf_warning::GlyphsWithoutOutline{"unknown"}}));
}

TEST(PdfFontRegistry, type3_fonts_hold_256_glyphs_a_sub_font) {
  Registry registry;
  const std::size_t dejavu_font = registry.add(dejavu());
  const std::size_t inter_font = registry.add(inter());
  for (std::uint32_t glyph = 1; glyph <= 256; ++glyph)
    ASSERT_TRUE(map_glyph(registry.document, dejavu_font, glyph, {}));
  ASSERT_TRUE(map_glyph(registry.document, inter_font, 5, {}));
  for (std::uint32_t glyph = 257; glyph <= 300; ++glyph) {
    const auto mapped = map_glyph(registry.document, dejavu_font, glyph, {});
    ASSERT_TRUE(mapped);
    EXPECT_EQ(mapped->resource, 2u);
    EXPECT_EQ(mapped->code, glyph - 257);
  }
  EXPECT_EQ(map_glyph(registry.document, dejavu_font, 1, {})->code, 0);  // in the first sub-font still
  const auto& subfonts = std::get<pdf_font_kind::Type3>(registry.font(dejavu_font).kind).subfonts;
  ASSERT_EQ(subfonts.size(), 2u);
  EXPECT_EQ(subfonts[0].glyphs.size(), 256u);
  EXPECT_EQ(subfonts[1].glyphs.size(), 44u);
  EXPECT_EQ(subfonts[0].resource, 0u);
  EXPECT_EQ(subfonts[1].resource, 2u);
  const auto& resources = registry.document.fonts.resources;
  ASSERT_EQ(resources.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(resources[i].name, "F" + std::to_string(i));
    EXPECT_FALSE(resources[i].two_byte_codes);
  }
}

TEST(PdfFontRegistry, a_resource_without_an_object_number_skips_its_glyph) {
  ImageStore images;
  PdfDocument document(images, 2147483647);
  document.fonts.subset = subset_nothing;
  GlyphRunDraw run;
  run.font = dejavu();
  const std::size_t first = register_font(document, run);
  run.font = inter();
  const std::size_t second = register_font(document, run);
  EXPECT_TRUE(map_glyph(document, first, 36, "A"));  // takes the last number
  EXPECT_FALSE(document.failure);
  EXPECT_FALSE(map_glyph(document, second, 36, "A"));
  EXPECT_EQ(document.failure, PdfExportError(pdf_error::OutOfObjectNumbers{}));
}

}  // namespace
}  // namespace lumivale::render::pdf
