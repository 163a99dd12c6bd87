#include "lumivale/text/font_subset.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "font_files.hpp"
#include "lumivale/text/font.hpp"

namespace lumivale::text {
namespace {

const std::string inter_static = "/usr/share/fonts/opentype/inter/Inter-Regular.otf";

// The glyphs of a text in order of first appearance, .notdef first.
std::vector<std::uint32_t> glyphs_of(const Font& font, std::u32string_view text) {
  std::vector<std::uint32_t> glyphs{0};
  for (char32_t c : text) {
    const auto glyph = font.glyph_for(c);
    if (glyph && std::find(glyphs.begin(), glyphs.end(), *glyph) == glyphs.end()) glyphs.push_back(*glyph);
  }
  return glyphs;
}

std::string table_tags(const FontData& font) {
  std::string tags;
  for (const char* name : {"fvar", "gvar", "CFF2", "cmap", "GSUB", "DSIG", "COLR"}) {
    if (!face_table(font, tag(name)).empty()) tags += std::string(name) + " ";
  }
  return tags;
}

void expect_same_outline(const GlyphOutline& subset, const GlyphOutline& source, double tolerance,
                         const std::string& where) {
  ASSERT_EQ(subset.verbs, source.verbs) << where;
  ASSERT_EQ(subset.points.size(), source.points.size()) << where;
  for (std::size_t p = 0; p < subset.points.size(); ++p) {
    EXPECT_NEAR(subset.points[p].x, source.points[p].x, tolerance) << where << " point " << p;
    EXPECT_NEAR(subset.points[p].y, source.points[p].y, tolerance) << where << " point " << p;
  }
}

// Glyph i of the subset draws exactly the glyph numbered i, at the instance's
// coordinates (an instance rounds its points to whole units).
TEST(FontSubset, glyph_i_is_the_glyph_numbered_i) {
  struct Case {
    std::string name;
    std::string path;
    std::vector<AxisValue> axes;
    std::uint32_t version;
    double tolerance;
  };
  const std::vector<Case> cases = {
      {"TrueType with composites", testing::dejavu + "DejaVuSans.ttf", {}, 0x00010000, 0},
      {"CFF", inter_static, {}, tag("OTTO"), 0},
      {"variable at wght 700", testing::inter_roman, {{tag("wght"), 700.0f}}, 0x00010000, 1.0},
      {"variable at its default", testing::inter_roman, {}, 0x00010000, 1.0},
  };
  // Reversed alphabet and accented letters: ids far from first-use order.
  const std::u32string text = U"zyx ÄÅéçñ!ǺAa.,Ω";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FontData source = testing::font(c.path);
    const auto font = Font::open(source);
    ASSERT_TRUE(font);
    const auto glyphs = glyphs_of(*font, text);
    const auto file = subset_font_file(source, c.axes, glyphs);
    ASSERT_TRUE(file) << file.error().debug();
    ASSERT_GE(file->size(), 4u);
    EXPECT_EQ((std::uint32_t((*file)[0]) << 24) | ((*file)[1] << 16) | ((*file)[2] << 8) | (*file)[3], c.version);

    const FontData subset_data{blob::Blob::from_bytes(std::vector<std::uint8_t>(*file)), 0};
    EXPECT_EQ(table_tags(subset_data), "");
    const auto subset = Font::open(subset_data);
    ASSERT_TRUE(subset);
    EXPECT_GE(subset->glyph_count(), glyphs.size());
    const auto coords = normalize_variation_location(source, c.axes);
    const auto at_source = font->instance(font->units_per_em(), coords);
    const auto at_subset = subset->instance(subset->units_per_em());
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
      const std::string where = "glyph " + std::to_string(i) + " (source " + std::to_string(glyphs[i]) + ")";
      const auto expected = at_source.outline(glyphs[i]);
      const auto actual = at_subset.outline(static_cast<std::uint32_t>(i));
      ASSERT_TRUE(expected && actual) << where;
      expect_same_outline(*actual, *expected, c.tolerance, where);
      EXPECT_NEAR(at_subset.advance(static_cast<std::uint32_t>(i)), at_source.advance(glyphs[i]), c.tolerance) << where;
    }
  }
}

TEST(FontSubset, components_of_composite_glyphs_follow_the_listed_glyphs) {
  const FontData source = testing::font(testing::dejavu + "DejaVuSans.ttf");
  const auto font = Font::open(source);
  ASSERT_TRUE(font);
  // DŽ alone: DejaVu builds it from D and Ž, itself built from Z and the
  // caron; the subset carries all four after the listed glyphs.
  const std::vector<std::uint32_t> glyphs{0, *font->glyph_for(U'\u01C4')};
  const auto file = subset_font_file(source, {}, glyphs);
  ASSERT_TRUE(file) << file.error().debug();
  const auto subset = Font::open({blob::Blob::from_bytes(std::vector<std::uint8_t>(*file)), 0});
  ASSERT_TRUE(subset);
  EXPECT_EQ(subset->glyph_count(), 6u);
  const auto outline = subset->instance(subset->units_per_em()).outline(1);
  const auto expected = font->instance(font->units_per_em()).outline(glyphs[1]);
  ASSERT_TRUE(outline && expected);
  expect_same_outline(*outline, *expected, 0, "DŽ");
}

TEST(FontSubset, refuses_what_it_cannot_subset) {
  const FontData dejavu = testing::font(testing::dejavu + "DejaVuSans.ttf");
  const FontData inter = testing::font(testing::inter_roman);
  const FontData not_a_font{blob::Blob::from_bytes(std::vector<std::uint8_t>(64, 7)), 0};
  using Kind = FontSubsetError::Kind;
  struct Case {
    std::string name;
    FontData font;
    std::vector<AxisValue> axes;
    std::vector<std::uint32_t> glyphs;
    Kind kind;
  };
  const std::vector<Case> cases = {
      {"not a font", not_a_font, {}, {0}, Kind::Unreadable},
      {"no such face", {dejavu.blob, 1}, {}, {0}, Kind::Unreadable},
      {"no glyphs", dejavu, {}, {}, Kind::BadGlyphList},
      {".notdef not first", dejavu, {}, {36, 0}, Kind::BadGlyphList},
      {"a glyph twice", dejavu, {}, {0, 36, 36}, Kind::BadGlyphList},
      {"a glyph past the count", dejavu, {}, {0, 60000}, Kind::BadGlyphList},
      {"an axis of another font", dejavu, {{tag("wght"), 700.0f}}, {0}, Kind::BadAxis},
      {"an unknown axis", inter, {{tag("wdth"), 90.0f}}, {0}, Kind::BadAxis},
  };
  for (const Case& c : cases) {
    const auto file = subset_font_file(c.font, c.axes, c.glyphs);
    ASSERT_FALSE(file) << c.name;
    EXPECT_EQ(file.error().kind, c.kind) << c.name << ": " << file.error().debug();
  }
}

// A copy of the font whose glyph claims 65536 points in its first contour.
FontData with_runaway_glyph(const FontData& font, std::uint32_t glyph) {
  std::vector<std::uint8_t> bytes(font.blob.bytes().begin(), font.blob.bytes().end());
  const auto offset_of = [&](std::span<const std::uint8_t> table) {
    return static_cast<std::size_t>(table.data() - font.blob.data());
  };
  const auto head = face_table(font, tag("head"));
  const std::size_t loca = offset_of(face_table(font, tag("loca")));
  const bool long_offsets = head[51] != 0;
  std::size_t start = 0;
  for (std::size_t b = 0; b < (long_offsets ? 4u : 2u); ++b) {
    start = (start << 8) | bytes[loca + (long_offsets ? 4 : 2) * glyph + b];
  }
  if (!long_offsets) start *= 2;
  const std::size_t first_end = offset_of(face_table(font, tag("glyf"))) + start + 10;
  bytes[first_end] = 0xFF;
  bytes[first_end + 1] = 0xFF;
  return {blob::Blob::from_bytes(std::move(bytes)), font.index};
}

// HarfBuzz 6.0's instancer reads glyph data it has not checked.
TEST(FontSubset, refuses_a_variable_font_with_a_glyph_past_its_data) {
  const FontData inter = testing::font(testing::inter_roman);
  const auto glyph = Font::open(inter)->glyph_for(U'H');
  ASSERT_TRUE(glyph);
  const FontData damaged = with_runaway_glyph(inter, *glyph);
  const std::vector<std::uint32_t> glyphs{0, *glyph};
  const auto file = subset_font_file(damaged, {}, glyphs);
  ASSERT_FALSE(file);
  EXPECT_EQ(file.error().kind, FontSubsetError::Kind::Unsupported) << file.error().debug();
  EXPECT_TRUE(subset_font_file(inter, {}, glyphs));
}

// A copy of the font with one 16-bit field of its head table replaced.
FontData with_head_field(const FontData& font, std::size_t field, std::uint16_t value) {
  std::vector<std::uint8_t> bytes(font.blob.bytes().begin(), font.blob.bytes().end());
  const auto head = static_cast<std::size_t>(face_table(font, tag("head")).data() - font.blob.data());
  bytes[head + field] = static_cast<std::uint8_t>(value >> 8);
  bytes[head + field + 1] = static_cast<std::uint8_t>(value);
  return {blob::Blob::from_bytes(std::move(bytes)), font.index};
}

// HarfBuzz 6.0 takes a glyf whose head names an unknown format for absent,
// then crashes instancing the variations that refer to it.
TEST(FontSubset, refuses_a_glyf_whose_head_names_an_unknown_format) {
  struct Case {
    std::string name;
    std::string path;
    std::size_t field;
    std::uint16_t value;
  };
  const std::vector<Case> cases = {
      {"variable, glyph data format 10", testing::inter_roman, 52, 10},
      {"variable, loca format 2", testing::inter_roman, 50, 2},
      {"static, glyph data format 1", testing::dejavu + "DejaVuSans.ttf", 52, 1},
  };
  for (const Case& c : cases) {
    const FontData font = testing::font(c.path);
    const auto glyph = Font::open(font)->glyph_for(U'H');
    ASSERT_TRUE(glyph) << c.name;
    const std::vector<std::uint32_t> glyphs{0, *glyph};
    ASSERT_TRUE(subset_font_file(font, {}, glyphs)) << c.name;
    const auto file = subset_font_file(with_head_field(font, c.field, c.value), {}, glyphs);
    ASSERT_FALSE(file) << c.name;
    EXPECT_EQ(file.error().kind, FontSubsetError::Kind::Unsupported) << c.name << ": " << file.error().debug();
  }
}

}  // namespace
}  // namespace lumivale::text
