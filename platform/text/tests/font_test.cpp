#include "lumivale/text/font.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "font_files.hpp"
#include "lumivale/text/font_file.hpp"
#include "lumivale/text/freetype_face.hpp"
#include "lumivale/text/variation.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H

namespace lumivale::text {
namespace {

using testing::font;

Font open(const std::string& path, std::uint32_t index = 0) { return *Font::open(font(path, index)); }

TEST(FaceFacts, come_from_the_face_tables) {
  struct Case {
    std::string path;
    std::uint32_t index;
    std::int32_t italic_angle;
    std::uint16_t mac_style;
    std::uint16_t os2_version;
    std::uint16_t weight_class;
    std::uint16_t fs_selection;
    std::optional<std::int16_t> cap_height;
    std::size_t axes;
  };
  const Case cases[] = {
      {testing::liberation + "LiberationSans-Italic.ttf", 0, -12 * 65536, 2, 3, 400, 0x1, 1409, 0},
      {testing::dejavu + "DejaVuSans.ttf", 0, 0, 0, 1, 400, 0x40, std::nullopt, 0},
      {testing::inter_roman, 0, 0, 0, 4, 400, 0xC0, 2048, 1},
      {testing::sora + "Sora-ExtraBold.otf", 0, 0, 0, 4, 190, 0xC0, 730, 0},
      {testing::fixtures + "slant-italic.ttf", 0, -12 * 65536, 0, 4, 400, 0x40, 700, 0},
      {testing::fixtures + "duo.ttc", 1, 0, 1, 4, 700, 0x20, 700, 0},
  };
  for (const auto& c : cases) {
    auto facts = read_face_facts(font(c.path, c.index));
    ASSERT_TRUE(facts) << c.path;
    EXPECT_EQ(facts->italic_angle, c.italic_angle) << c.path;
    EXPECT_EQ(facts->mac_style, c.mac_style) << c.path;
    ASSERT_TRUE(facts->os2) << c.path;
    EXPECT_EQ(facts->os2->version, c.os2_version) << c.path;
    EXPECT_EQ(facts->os2->weight_class, c.weight_class) << c.path;
    EXPECT_EQ(facts->os2->fs_selection, c.fs_selection) << c.path;
    EXPECT_EQ(facts->os2->cap_height, c.cap_height) << c.path;
    EXPECT_EQ(facts->axes.size(), c.axes) << c.path;
  }
  auto inter = read_face_facts(font(testing::inter_roman));
  EXPECT_EQ(inter->axes.at(0), (AxisRecord{tag("wght"), 100 << 16, 400 << 16, 900 << 16}));
  EXPECT_EQ(read_face_facts(font(testing::fixtures + "duo.ttc", 2)).error().kind, FontError::Kind::Unreadable);
}

TEST(FaceFacts, fixed_pitch_and_box_come_from_post_and_head) {
  const struct {
    std::string path;
    bool fixed_pitch;
    std::optional<FontBox> bounds;
  } cases[] = {
      {testing::dejavu + "DejaVuSansMono.ttf", true, FontBox{-1144, -767, 1470, 2106}},
      {testing::dejavu + "DejaVuSans.ttf", false, FontBox{-2090, -948, 3673, 2524}},
      {testing::jetbrains + "JetBrainsMono-Italic.ttf", true, FontBox{-1746, -400, 796, 1120}},
  };
  for (const auto& c : cases) {
    const auto facts = read_face_facts(font(c.path));
    ASSERT_TRUE(facts) << c.path;
    EXPECT_EQ(facts->fixed_pitch, c.fixed_pitch) << c.path;
    EXPECT_EQ(facts->bounds, c.bounds) << c.path;
  }
}

TEST(FaceFacts, names_prefer_windows_english) {
  struct Case {
    std::string path;
    std::uint16_t id;
    std::optional<std::string> name;
  };
  const Case cases[] = {
      {testing::sora + "Sora-ExtraBold.otf", 16, "Sora"},
      {testing::sora + "Sora-ExtraBold.otf", 17, "ExtraBold"},
      {testing::sora + "Sora-ExtraBold.otf", 1, "Sora ExtraBold"},
      {testing::inter_roman, 16, std::nullopt},
      {testing::inter_roman, 1, "Inter"},
      {testing::fixtures + "colr-v0.ttf", 2, "Regular"},
  };
  for (const auto& c : cases) EXPECT_EQ(face_name(font(c.path), c.id), c.name) << c.path << " " << c.id;
}

TEST(FaceFacts, face_count_and_tables_stay_inside_the_data) {
  const auto duo = testing::read_bytes(testing::fixtures + "duo.ttc");
  EXPECT_EQ(face_count(duo), 2u);
  EXPECT_EQ(face_count(std::span(duo).first(16)), 1u);  // the second offset is cut
  EXPECT_EQ(face_count(std::span(duo).first(8)), 0u);
  EXPECT_EQ(face_count(testing::read_bytes(testing::emoji)), 1u);
  const auto fvar = face_table(font(testing::inter_roman), tag("fvar"));
  ASSERT_GE(fvar.size(), 36u);
  EXPECT_EQ(fvar[1], 1);  // major version
  EXPECT_TRUE(face_table(font(testing::dejavu + "DejaVuSans.ttf"), tag("fvar")).empty());
  // A directory whose table reaches past the end of the data hides that table.
  auto bytes = testing::read_bytes(testing::fixtures + "colr-v0.ttf");
  const FontData whole{blob::Blob::from_bytes(bytes), 0};
  ASSERT_FALSE(face_table(whole, tag("name")).empty());
  bytes.resize(bytes.size() - 20);
  const FontData cut{blob::Blob::from_bytes(bytes), 0};
  EXPECT_TRUE(read_face_facts(cut));
}

TEST(Font, metrics_follow_the_tables_at_the_size) {
  struct Case {
    std::string path;
    double size;
    std::vector<std::int16_t> coords;
    double ascent, descent, line_gap, underline_position, underline_thickness;
    std::optional<double> cap_height;
  };
  const Case cases[] = {
      {testing::dejavu + "DejaVuSans.ttf", 2048, {}, 1901, 483, 0, -40, 90, std::nullopt},
      {testing::dejavu + "DejaVuSans.ttf",
       20,
       {},
       1901 * 20 / 2048.0,
       483 * 20 / 2048.0,
       0,
       -40 * 20 / 2048.0,
       90 * 20 / 2048.0,
       std::nullopt},
      {testing::liberation + "LiberationSans-Regular.ttf", 2048, {}, 1854, 434, 67, -67, 150, 1409},
      {testing::inter_roman,
       100,
       {},
       100 * 2728 / 2816.0,
       100 * 680 / 2816.0,
       0,
       100 * -464 / 2816.0,
       100 * 192 / 2816.0,
       100 * 2048 / 2816.0},
  };
  for (const auto& c : cases) {
    const auto metrics = open(c.path).instance(c.size, c.coords).metrics();
    EXPECT_DOUBLE_EQ(metrics.ascent, c.ascent) << c.path;
    EXPECT_DOUBLE_EQ(metrics.descent, c.descent) << c.path;
    EXPECT_DOUBLE_EQ(metrics.line_gap, c.line_gap) << c.path;
    EXPECT_DOUBLE_EQ(metrics.underline_position, c.underline_position) << c.path;
    EXPECT_DOUBLE_EQ(metrics.underline_thickness, c.underline_thickness) << c.path;
    EXPECT_EQ(metrics.cap_height, c.cap_height) << c.path;
  }
}

TEST(Font, outlines_are_unhinted_at_the_size_and_location) {
  const Font dejavu = open(testing::dejavu + "DejaVuSans.ttf");
  const auto h = *dejavu.glyph_for(U'H');
  // At the em size, the outline's box is the glyph's own glyf box.
  auto outline = dejavu.instance(2048).outline(h);
  ASSERT_TRUE(outline);
  EXPECT_EQ(outline->bounds(), (OutlineBounds{201, 0, 1339, 1493}));
  EXPECT_EQ(outline->verbs.front(), GlyphOutline::Verb::Move);
  EXPECT_EQ(outline->verbs.back(), GlyphOutline::Verb::Close);
  auto small = dejavu.instance(20.48).outline(h);
  EXPECT_DOUBLE_EQ(small->bounds()->x_max, 13.39);
  EXPECT_DOUBLE_EQ(dejavu.instance(24).advance(*dejavu.glyph_for(U' ')), 24 * 651 / 2048.0);
  EXPECT_TRUE(dejavu.instance(12).outline(*dejavu.glyph_for(U' '))->empty());
  EXPECT_EQ(dejavu.instance(12).outline(dejavu.glyph_count()).error().kind, FontError::Kind::GlyphNotFound);
  EXPECT_EQ(dejavu.instance(12).advance(dejavu.glyph_count()), 0);

  // Variation coordinates reach the outline and the advance unchanged.
  const Font inter = open(testing::inter_roman);
  const auto i = *inter.glyph_for(U'H');
  const AxisValue bold[] = {{tag("wght"), 900.0f}};
  const auto coords = normalize_variation_location(inter.data(), bold);
  EXPECT_GT(inter.instance(100, coords).advance(i), inter.instance(100).advance(i));
  EXPECT_GT(inter.instance(100, coords).outline(i)->bounds()->x_max, inter.instance(100).outline(i)->bounds()->x_max);
}

TEST(Font, colour_and_bitmap_glyphs) {
  const Font emoji = open(testing::emoji);
  const auto grinning = *emoji.glyph_for(U'\U0001F600');
  EXPECT_TRUE(emoji.has_bitmap(grinning, 109));
  EXPECT_TRUE(emoji.has_bitmap(grinning, 20));  // no outlines: the strike serves every size
  EXPECT_FALSE(emoji.is_color_glyph(grinning));
  EXPECT_FALSE(emoji.has_outlines());
  const auto at_109 = emoji.instance(109);
  for (std::uint32_t glyph = 0; glyph < emoji.glyph_count(); ++glyph) {
    ASSERT_TRUE(at_109.outline(glyph)->empty()) << glyph;
  }

  const Font colour = open(testing::fixtures + "colr-v0.ttf");
  EXPECT_TRUE(colour.is_color_glyph(*colour.glyph_for(U'A')));
  EXPECT_FALSE(colour.is_color_glyph(0));
  EXPECT_FALSE(colour.is_color_glyph(2));  // a layer is not a base glyph
  EXPECT_FALSE(colour.has_bitmap(*colour.glyph_for(U'A'), 12));
  const std::vector<ColorLayer> layers = {{2, ColorLayer::Rgba{255, 0, 0, 255}}, {3, ColorLayer::Rgba{0, 0, 255, 255}}};
  EXPECT_EQ(colour.color_layers(*colour.glyph_for(U'A')), layers);
  EXPECT_TRUE(colour.color_layers(0).empty());

  const Font paint = open(testing::fixtures + "colr-v1.ttf");
  EXPECT_TRUE(paint.is_color_glyph(*paint.glyph_for(U'B')));
  EXPECT_FALSE(paint.is_color_glyph(2));
  EXPECT_TRUE(paint.color_layers(*paint.glyph_for(U'B')).empty());

  const Font dejavu = open(testing::dejavu + "DejaVuSans.ttf");
  EXPECT_FALSE(dejavu.is_color_glyph(*dejavu.glyph_for(U'H')));
  EXPECT_FALSE(dejavu.has_bitmap(*dejavu.glyph_for(U'H'), 12));
}

TEST(Font, unreadable_faces_fail_to_open) {
  const auto bytes = testing::read_bytes(testing::fixtures + "colr-v0.ttf");
  auto with = [&](std::size_t at, std::uint8_t value) {
    auto copy = bytes;
    copy[at] = value;
    return FontData{blob::Blob::from_bytes(std::move(copy)), 0};
  };
  EXPECT_FALSE(Font::open(FontData{}));
  EXPECT_FALSE(Font::open(font(testing::fixtures + "duo.ttc", 2)));
  EXPECT_FALSE(Font::open(FontData{blob::Blob::from_bytes({0, 1, 0, 0}), 0}));
  const FontData whole{blob::Blob::from_bytes(bytes), 0};
  EXPECT_TRUE(Font::open(whole));
  const auto head = std::size_t(face_table(whole, tag("head")).data() - whole.blob.data());
  EXPECT_FALSE(Font::open(with(head + 12, 0)));     // the magic number
  EXPECT_FALSE(Font::open(with(head + 18, 0x80)));  // 33000 units per em
  EXPECT_TRUE(Font::open(with(head + 18, 0x01)));   // 488 units per em
}

TEST(FreeTypeFace, each_thread_has_its_own_face_with_the_coordinates) {
  const FontData inter = font(testing::inter_roman);
  const std::int16_t bold[] = {9831};
  auto mine = thread_freetype_face(inter, bold);
  ASSERT_TRUE(mine);
  EXPECT_EQ(thread_freetype_face(inter, bold)->get(), mine->get());
  EXPECT_NE(thread_freetype_face(inter)->get(), mine->get());
  FT_Fixed blend[1] = {};
  ASSERT_EQ(FT_Get_Var_Blend_Coordinates(mine->get(), 1, blend), 0);
  EXPECT_EQ(blend[0], 9831 * 4);
  FT_FaceRec_* other = nullptr;
  std::thread([&] { other = thread_freetype_face(inter, bold)->get(); }).join();
  EXPECT_NE(other, mine->get());
  EXPECT_FALSE(thread_freetype_face(FontData{blob::Blob::from_bytes({1, 2, 3}), 0}));
}

}  // namespace
}  // namespace lumivale::text
