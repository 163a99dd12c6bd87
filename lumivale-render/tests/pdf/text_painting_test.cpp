#include "lumivale/render/pdf/text_painting.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "lumivale/pdf/content.hpp"
#include "lumivale/render/pdf/page_painter.hpp"
#include "pdf_text_fixtures.hpp"

namespace lumivale::render::pdf {
namespace {

using testing::dejavu;
using testing::emoji;
using testing::line_run;
using testing::TestRun;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

std::size_t count(std::string_view text, std::string_view part) {
  std::size_t found = 0;
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

struct Painted {
  std::string content;
  std::size_t fonts = 0;
  std::vector<PdfWarning> warnings;
  PdfResourceMap font_resources;
};

// Fonts take the Type3 road, with one-byte codes, unless `embedded`.
Painted paint(const std::function<void(PdfPagePainter&)>& draw, bool embedded = false) {
  ImageStore images;
  PdfDocument document(images);
  if (!embedded) {
    document.fonts.subset = [](const text::FontData&, const text::Font&, std::span<const std::int16_t>,
                               const GlyphRemapper&) -> std::optional<std::string> { return std::nullopt; };
  }
  PdfPagePainter painter(document, {400, 100});
  draw(painter);
  EXPECT_EQ(painter.save_level(), 0u);
  return {std::string(painter.content_bytes()), document.fonts.fonts.size(), document.warnings,
          painter.resources().font};
}

Painted paint_run(const TestRun& run) {
  return paint([&](PdfPagePainter& p) { p.draw_glyph_run(run.draw()); });
}

TEST(PdfTextPainting, a_run_becomes_one_text_object) {
  TestRun hello = line_run(dejavu(), "Hello");
  const Painted painted = paint_run(hello);
  EXPECT_EQ(painted.content,
            "q\n0 0 0 rg\nBT\n/F0 20 Tf\n1 0 0 -1 10 30 Tm\n[(\\000\\001\\002\\002\\003)] TJ\nET\nQ\n");
  EXPECT_EQ(painted.font_resources.size(), 1u);
  EXPECT_TRUE(painted.font_resources.contains("F0"));

  // A glyph placed off its advance gets an adjustment; a tiny offset none.
  hello.glyphs[1].x += 2.0f;     // 2 units at size 20: -100 thousandths
  hello.glyphs[3].x += 0.0001f;  // 0.005 thousandths: left out
  const std::string kerned = paint_run(hello).content;
  EXPECT_NE(kerned.find("[(\\000) -100 (\\001) 100 (\\002\\002\\003)] TJ\n"), std::string::npos) << kerned;

  // An embedded font shows two-byte CIDs, counted from 1 after .notdef.
  const Painted embedded =
      paint([&](PdfPagePainter& p) { p.draw_glyph_run(line_run(dejavu(), "Hello").draw()); }, true);
  EXPECT_NE(embedded.content.find("[(\\000\\001\\000\\002\\000\\003\\000\\003\\000\\004)] TJ\n"), std::string::npos)
      << embedded.content;
}

TEST(PdfTextPainting, runs_write_their_operations_or_nothing) {
  const struct {
    const char* name;
    std::function<void(TestRun&)> change;
    std::string expected_part;  // empty: the run writes nothing at all
    std::vector<std::pair<std::string, std::size_t>> counts;
  } cases[] = {
      {"alpha 0", [](TestRun& r) { r.base.color.a = 0; }, "", {}},
      {"no glyphs", [](TestRun& r) { r.glyphs.clear(); }, "", {}},
      {"size 0", [](TestRun& r) { r.base.font_size = 0; }, "", {}},
      {"NaN size", [](TestRun& r) { r.base.font_size = nan; }, "", {}},
      {"infinite size", [](TestRun& r) { r.base.font_size = INFINITY; }, "", {}},
      {"NaN transform", [](TestRun& r) { r.base.transform.rotation = NAN; }, "", {}},
      {"infinite transform", [](TestRun& r) { r.base.transform.x = INFINITY; }, "", {}},
      {"NaN shear", [](TestRun& r) { r.base.skew = NAN; }, "", {}},
      {"alpha 128: a graphics state after q",
       [](TestRun& r) { r.base.color.a = 128; },
       "q\n/Gs0 gs\n0 0 0 rg\nBT\n",
       {}},
      {"a second line: a second Tm and array",
       [](TestRun& r) {
         for (std::size_t i = 3; i < r.glyphs.size(); ++i) r.glyphs[i] = {r.glyphs[i].id, 10.0f + float(i), 60.0f};
       },
       "1 0 0 -1 13 60 Tm\n",
       {{"Tm\n", 2}, {"TJ\n", 2}, {"Tf\n", 1}}},
      {"a synthetic oblique of 12 degrees",
       [](TestRun& r) { r.base.skew = -std::tan(12.0 * M_PI / 180.0); },
       "1 0 0.21255656 -1 10 30 Tm\n",
       {{"Tm\n", 1}}},
      {"a quarter turn",
       [](TestRun& r) {
         r.base.transform = {0, 0, 100, 100, 90};
       },
       "0 1 1 0 ",
       {{"Tm\n", 1}}},
      {"a glyph at NaN is left out, its text kept",
       [](TestRun& r) { r.glyphs[1].x = nan; },
       "/Span <</ActualText (e)>> BDC\nEMC\n",
       {{"Tm\n", 1}, {"NaN", 0}, {"nan", 0}}},
      {"a glyph beyond the 32-bit range is left out",
       [](TestRun& r) {
         r.glyphs[4].x = 3e38f;
         r.base.transform.x = 1e38;
       },
       "/Span <</ActualText (o)>> BDC\nEMC\n",
       {{"Tm\n", 1}}},
  };
  for (const auto& c : cases) {
    TestRun run = line_run(dejavu(), "Hello");
    c.change(run);
    const Painted painted = paint_run(run);
    if (c.expected_part.empty() && c.counts.empty()) {
      EXPECT_EQ(painted.content, "") << c.name;
      EXPECT_EQ(painted.fonts, 0u) << c.name;
      continue;
    }
    EXPECT_NE(painted.content.find(c.expected_part), std::string::npos) << c.name << "\n" << painted.content;
    for (const auto& [part, n] : c.counts) EXPECT_EQ(count(painted.content, part), n) << c.name << ": " << part;
  }
}

TEST(PdfTextPainting, clusters_the_codes_cannot_give_back_carry_actual_text) {
  const struct {
    const char* name;
    std::function<void(TestRun&)> change;
    std::string expected_part;
    std::size_t marked;  // BDC count
  } cases[] = {
      {"every glyph its own text", [](TestRun&) {}, "", 0},
      {"a two-glyph cluster: its text once around both glyphs",
       [](TestRun& r) {
         r.texts[0] = "\xC3\xA9";  // é
         r.texts[1] = "";
       },
       "/Span <</ActualText <FEFF00E9>>> BDC\n/F0 20 Tf\n1 0 0 -1 10 30 Tm\n[(\\000\\001)] TJ\nEMC\n", 1},
      {"a text with an unbalanced parenthesis",
       [](TestRun& r) {
         r.texts[0] = "a(b";
         r.texts[1] = "";
         r.texts[2] = "";
       },
       "/Span <</ActualText (a\\(b)>> BDC\n", 1},
      {"a glyph shown again for another text", [](TestRun& r) { r.texts[3] = "L"; },
       "/Span <</ActualText (L)>> BDC\n[(\\002)] TJ\nEMC\n", 1},
      {"glyphs without texts are faithful", [](TestRun& r) { r.texts.resize(2); }, "", 0},
      {"a text beyond 256 UTF-16 units is not recorded for its code",
       [](TestRun& r) {
         static const std::string long_text(257, 'x');
         r.texts[0] = long_text;
       },
       "/Span <</ActualText (xxxxxxxx", 1},
  };
  for (const auto& c : cases) {
    TestRun run = line_run(dejavu(), "Hello");
    c.change(run);
    const Painted painted = paint([&](PdfPagePainter& p) { p.draw_glyph_run(run.draw()); });
    EXPECT_EQ(count(painted.content, "BDC"), c.marked) << c.name << "\n" << painted.content;
    EXPECT_EQ(count(painted.content, "EMC"), c.marked) << c.name;
    EXPECT_NE(painted.content.find(c.expected_part), std::string::npos) << c.name << "\n" << painted.content;
  }
}

TEST(PdfTextPainting, a_colour_emoji_reaches_the_page_as_actual_text_around_an_empty_glyph) {
  TestRun smile = line_run(emoji(), "\xF0\x9F\x98\x80");
  const Painted painted = paint([&](PdfPagePainter& p) {
    p.draw_glyph_run(smile.draw());
    p.draw_glyph_run(smile.draw());
  });
  // The empty glyph stands in, stretched by Tz from half an em to the emoji's
  // advance (above 1 em, so above 200 %).
  const std::string span = "/Span <</ActualText <FEFFD83DDE00>>> BDC\n/F0 20 Tf\n1 0 0 -1 10 30 Tm\n2";
  EXPECT_EQ(count(painted.content, span), 2u) << painted.content;
  EXPECT_EQ(count(painted.content, " Tz\n[(\\000)] TJ\n100 Tz\nEMC\n"), 2u) << painted.content;
  EXPECT_EQ(painted.fonts, 1u);
  EXPECT_EQ(painted.warnings, (std::vector<PdfWarning>{pdf_warning::FontNotEmbeddable{"Noto Color Emoji"},
                                                       pdf_warning::GlyphsWithoutOutline{"Noto Color Emoji"}}));
}

TEST(PdfTextPainting, the_257th_glyph_of_a_type3_font_changes_font_without_a_new_line) {
  TestRun run = line_run(dejavu(), "");
  const auto face = text::Font::open(dejavu());
  const auto at_size = face->instance(10);
  float x = 0;
  for (std::uint32_t id = 1; id <= 300; ++id) {
    run.glyphs.push_back({id, x, 30});
    x += static_cast<float>(at_size.advance(id));
  }
  run.base.font_size = 10;
  const Painted painted = paint_run(run);
  EXPECT_EQ(count(painted.content, "Tm\n"), 1u);
  EXPECT_EQ(count(painted.content, "Tf\n"), 2u);
  EXPECT_NE(painted.content.find("/F1 10 Tf\n[(\\000\\001\\002"), std::string::npos) << painted.content;
  EXPECT_EQ(painted.font_resources.size(), 2u);
}

TEST(PdfTextPainting, text_arrays_write_numbers_and_code_strings) {
  using Items = std::vector<std::variant<float, std::string>>;
  const struct {
    Items items;
    std::string expected;
  } cases[] = {
      {{}, ""},
      {{std::string("AB")}, "[(AB)] TJ\n"},
      {{std::string("a"), -12.5f, std::string("b")}, "[(a) -12.5 (b)] TJ\n"},
      {{std::string("\\\b\t\n\f\r")}, "[(\\\\\\b\\t\\n\\f\\r)] TJ\n"},
      {{std::string("\x01\x1F\x7F", 3)}, "[(\\001\\037\\177)] TJ\n"},
      {{std::string("(x)")}, "[((x))] TJ\n"},
      {{std::string(")(")}, "[(\\)\\()] TJ\n"},
      {{std::string("\x00\x80", 2)}, "[<0080>] TJ\n"},
  };
  for (const auto& c : cases) {
    lumivale::pdf::Content content;
    PendingTextArray pending{.font = 3, .items = c.items, .pen_known = true, .pen_y = 5, .expected_x = 7};
    flush_text_array(pending, content);
    EXPECT_EQ(content.bytes(), c.expected);
    EXPECT_TRUE(pending.items.empty());
    EXPECT_EQ(pending.font, 3u);
    EXPECT_TRUE(pending.pen_known);
    EXPECT_EQ(pending.expected_x, 7.0f);
  }
}

TEST(PdfTextPainting, text_matrices_follow_the_painter_the_element_and_the_shear) {
  const struct {
    const char* name;
    Affine painter;
    core::Transform element;
    double shear;
    std::array<float, 6> expected;
  } cases[] = {
      {"upright", Affine::identity(), {5, 7, 100, 50, 0}, 0, {1, 0, 0, -1, 15, 27}},
      {"a half turn about the box centre", Affine::identity(), {0, 0, 100, 50, 180}, 0, {-1, 0, 0, 1, 90, 30}},
      {"under a pushed scale",
       Affine::translate(100, 0) * Affine::scale(2),
       {0, 0, 10, 10, 0},
       0,
       {2, 0, 0, -2, 120, 40}},
      {"a shear leans the y axis", Affine::identity(), {0, 0, 10, 10, 0}, -0.5, {1, 0, 0.5, -1, 10, 20}},
  };
  for (const auto& c : cases) {
    const auto m = glyph_text_matrix(c.painter, c.element, c.shear, 10, 20);
    ASSERT_TRUE(m) << c.name;
    EXPECT_EQ(*m, c.expected) << c.name;
  }
  EXPECT_FALSE(glyph_text_matrix(Affine::identity(), {0, 0, 10, 10, 0}, 0, 1e39, 0));
}

}  // namespace
}  // namespace lumivale::render::pdf
