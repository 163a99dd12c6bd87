#include "lumivale/text/layout.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "font_files.hpp"
#include "lumivale/text/font.hpp"
#include "lumivale/text/font_file.hpp"

namespace lumivale::text {
namespace {

const FontCollection& system_collection() {
  static const FontCollection fonts(FontCollection::Options{.system_fonts = true});
  return fonts;
}

// A collection that also has Inter from memory.
const FontCollection& with_inter() {
  static const FontCollection fonts = [] {
    FontCollection made(FontCollection::Options{.system_fonts = true});
    made.register_font_data(testing::font_file(testing::inter_roman));
    return made;
  }();
  return fonts;
}

FontFamilies family(std::string name) { return FontFamilies{{std::move(name), GenericFamily::SansSerif}}; }

struct Ranged {
  StyleProperty property;
  std::size_t start = 0;
  std::size_t end = 0;
};

Layout lay_out(LayoutBuilder& builder, std::string_view text, std::vector<StyleProperty> defaults,
               std::vector<Ranged> ranges = {}, const FontCollection& fonts = system_collection()) {
  for (auto& property : defaults) builder.push_default(std::move(property));
  for (auto& range : ranges) builder.push(std::move(range.property), range.start, range.end);
  return builder.build(fonts, text);
}

Layout lay_out(std::string_view text, std::vector<StyleProperty> defaults, std::vector<Ranged> ranges = {},
               const FontCollection& fonts = system_collection()) {
  LayoutBuilder builder;
  return lay_out(builder, text, std::move(defaults), std::move(ranges), fonts);
}

std::string full_name(const GlyphRun& run) { return face_name(run.font, 4).value_or("?"); }

std::vector<GlyphRun> all_runs(const Layout& layout) {
  std::vector<GlyphRun> runs;
  for (std::size_t i = 0; i < layout.lines().size(); ++i) {
    for (auto& run : layout.glyph_runs(i)) runs.push_back(std::move(run));
  }
  return runs;
}

TEST(Layout, unlimited_lines_hold_the_whole_text) {
  const double space = 24.0 * 651 / 2048;  // DejaVu Sans's space advance at 24 pt
  struct Case {
    std::string text;
    double trailing;
  };
  for (const Case& c : {Case{"Hello world", 0.0}, Case{"Hello ", space}, Case{"Hello  ", 2 * space}}) {
    SCOPED_TRACE(c.text);
    for (float width : {0.0f, -5.0f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
      Layout layout = lay_out(c.text, {family("DejaVu Sans"), FontSize{24}});
      layout.break_lines(width);
      ASSERT_EQ(layout.lines().size(), 1u);
      const Line& line = layout.lines()[0];
      EXPECT_EQ(line.range, (TextRange{0, c.text.size()}));
      EXPECT_EQ(line.break_reason, BreakReason::None);
      EXPECT_DOUBLE_EQ(line.trailing_whitespace, c.trailing);
      EXPECT_FLOAT_EQ(layout.width(), line.advance - line.trailing_whitespace);
      EXPECT_FLOAT_EQ(line.alignment_width, layout.width());
    }
  }
}

TEST(Layout, line_heights_take_their_three_forms) {
  struct Case {
    std::string family;
    LineHeight line_height;
    double height;
  };
  const Case cases[] = {
      {"DejaVu Sans", {}, 23.28125},  // (1901 + 483 + 0) / 2048 × 20
      {"Liberation Sans", {}, 22.998046875},
      {"DejaVu Sans", {LineHeight::Kind::MetricsRelative, 2.0f}, 46.5625},
      {"DejaVu Sans", {LineHeight::Kind::FontSizeRelative, 1.5f}, 30},
      {"DejaVu Sans", {LineHeight::Kind::Absolute, 30.0f}, 30},
      {"Liberation Sans", {LineHeight::Kind::Absolute, 10.0f}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family + " " + std::to_string(c.height));
    const Layout layout = lay_out("Hx", {family(c.family), FontSize{20}, c.line_height});
    ASSERT_EQ(layout.lines().size(), 1u);
    const Line& line = layout.lines()[0];
    EXPECT_DOUBLE_EQ(line.height, c.height);
    EXPECT_FLOAT_EQ(line.leading, line.height - line.ascent - line.descent);
    EXPECT_FLOAT_EQ(line.baseline, line.leading / 2 + line.ascent);
    EXPECT_FLOAT_EQ(layout.height(), line.height);
  }
}

TEST(Layout, lines_take_the_largest_metrics_of_their_runs) {
  // "small " at 10 pt, "LARGE" at 40 pt, "\nnext" at 10 pt again.
  const Layout layout = lay_out("small LARGE\nnext", {family("DejaVu Sans"), FontSize{10}}, {{FontSize{40}, 6, 11}});
  ASSERT_EQ(layout.lines().size(), 2u);
  const Line& first = layout.lines()[0];
  const Line& second = layout.lines()[1];
  EXPECT_DOUBLE_EQ(first.ascent, 40.0 * 1901 / 2048);
  EXPECT_DOUBLE_EQ(first.descent, 40.0 * 483 / 2048);
  EXPECT_DOUBLE_EQ(first.height, 40.0 * 2384 / 2048);
  EXPECT_DOUBLE_EQ(second.height, 10.0 * 2384 / 2048);
  EXPECT_DOUBLE_EQ(second.baseline, first.height + 10.0 * 1901 / 2048);
  EXPECT_DOUBLE_EQ(layout.height(), first.height + second.height);
}

TEST(Layout, breaks_at_opportunities_by_force_and_inside_words) {
  struct Expected {
    TextRange range;
    BreakReason reason;
  };
  struct Case {
    std::string text;
    double width_factor;  // of the unbroken width
    double width_delta;
    std::vector<Expected> lines;
  };
  using enum BreakReason;
  const Case cases[] = {
      {"aaa bbb", 1, -1, {{{0, 4}, Regular}, {{4, 7}, None}}},
      {"aaa bbb", 1, 0, {{{0, 7}, None}}},
      {"aaa bbb ccc", 0.5, 0, {{{0, 4}, Regular}, {{4, 8}, Regular}, {{8, 11}, None}}},
      {"A\nB", 0, 0, {{{0, 2}, Explicit}, {{2, 3}, None}}},
      {"A\rB", 0, 0, {{{0, 3}, None}}},
      {"A\xE2\x80\xA8"
       "B",
       0,
       0,
       {{{0, 5}, None}}},  // a line separator is ordinary text too
      {"A\n", 0, 0, {{{0, 2}, Explicit}, {{2, 2}, None}}},
      {"\n\n", 0, 0, {{{0, 1}, Explicit}, {{1, 2}, Explicit}, {{2, 2}, None}}},
      {"", 0, 0, {{{0, 0}, None}}},
      {"aaa bbb\nc", 1, -1, {{{0, 4}, Regular}, {{4, 8}, Explicit}, {{8, 9}, None}}},
      {"aaa   bbb", 1, -1, {{{0, 6}, Regular}, {{6, 9}, None}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Layout layout = lay_out(c.text, {family("DejaVu Sans"), FontSize{24}});
    layout.break_lines(float(layout.width() * c.width_factor + c.width_delta));
    std::vector<std::pair<TextRange, BreakReason>> got;
    for (const Line& line : layout.lines()) got.emplace_back(line.range, line.break_reason);
    ASSERT_EQ(got.size(), c.lines.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, c.lines[i].range) << "line " << i;
      EXPECT_EQ(got[i].second, c.lines[i].reason) << "line " << i;
    }
  }
}

TEST(Layout, trailing_whitespace_of_a_broken_line_hangs) {
  Layout layout = lay_out("aaa bbb", {family("DejaVu Sans"), FontSize{24}});
  const float unbroken = layout.width();
  layout.break_lines(unbroken - 1);
  const Line& first = layout.lines()[0];
  EXPECT_DOUBLE_EQ(first.trailing_whitespace, 24.0 * 651 / 2048);
  EXPECT_LT(first.advance - first.trailing_whitespace, unbroken - 1);
  EXPECT_FLOAT_EQ(first.alignment_width, unbroken - 1);
}

TEST(Layout, words_wider_than_the_line_break_between_graphemes) {
  // "e" with a combining acute accent is one grapheme of two characters.
  for (std::string text : {"extraordinarily", "e\xCC\x81xtrae\xCC\x81xtrae\xCC\x81xtra"}) {
    SCOPED_TRACE(text);
    Layout layout = lay_out(text, {family("DejaVu Sans"), FontSize{24}});
    const float width = layout.width() / 2;
    layout.break_lines(width);
    const auto lines = layout.lines();
    ASSERT_GE(lines.size(), 2u);
    std::size_t covered = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].range.start, covered);
      EXPECT_NE(text[lines[i].range.start], '\xCC') << "a mark starts line " << i;
      EXPECT_LE(lines[i].advance, width);
      EXPECT_EQ(lines[i].break_reason, i + 1 < lines.size() ? BreakReason::Emergency : BreakReason::None);
      covered = lines[i].range.end;
    }
    EXPECT_EQ(covered, text.size());
  }
}

TEST(Layout, bidi_runs_come_in_visual_order) {
  struct Expected {
    TextRange range;
    bool rtl;
  };
  struct Case {
    std::string text;
    std::vector<Expected> runs;  // left to right
  };
  const Case cases[] = {
      {"abc \xD7\x90\xD7\x91\xD7\x92 def", {{{0, 4}, false}, {{4, 10}, true}, {{10, 14}, false}}},
      // A paragraph that starts with Hebrew reads right to left.
      {"\xD7\x90\xD7\x91\xD7\x92 abc", {{{7, 10}, false}, {{0, 7}, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Layout layout = lay_out(c.text, {family("DejaVu Sans"), FontSize{24}});
    const auto runs = layout.glyph_runs(0);
    ASSERT_EQ(runs.size(), c.runs.size());
    float x = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].range, c.runs[i].range) << "run " << i;
      EXPECT_EQ(runs[i].rtl, c.runs[i].rtl) << "run " << i;
      EXPECT_FLOAT_EQ(runs[i].offset, x) << "run " << i;
      x += runs[i].advance;
      // Glyphs go left to right; clusters in text order.
      for (std::size_t g = 1; g < runs[i].glyphs.size(); ++g) EXPECT_GT(runs[i].glyphs[g].x, runs[i].glyphs[g - 1].x);
      for (std::size_t k = 1; k < runs[i].clusters.size(); ++k) {
        EXPECT_EQ(runs[i].clusters[k].range.start, runs[i].clusters[k - 1].range.end);
      }
    }
  }
}

TEST(Layout, a_ligature_is_one_cluster_of_its_letters) {
  const Layout layout = lay_out("\xD9\x84\xD8\xA7", {family("DejaVu Sans"), FontSize{24}});  // lam, alef
  const auto runs = layout.glyph_runs(0);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(runs[0].rtl);
  EXPECT_EQ(runs[0].glyphs.size(), 1u);
  ASSERT_EQ(runs[0].clusters.size(), 1u);
  EXPECT_EQ(runs[0].clusters[0], (Cluster{{0, 4}, 1, true}));
  ASSERT_TRUE(runs[0].cluster_at(2));
  EXPECT_EQ(runs[0].cluster_at(2)->range, (TextRange{0, 4}));
}

TEST(Layout, characters_fall_back_to_fonts_that_have_them) {
  struct Case {
    std::string text;
    std::vector<std::pair<TextRange, std::string>> runs;  // with their fonts' full names
  };
  const Case cases[] = {
      {"A\xF0\x9F\x98\x80", {{{0, 1}, "Liberation Sans"}, {{1, 5}, "Noto Color Emoji"}}},
      // A family without the letter hands it on.
      {"A\xD9\x84", {{{0, 1}, "Liberation Sans"}, {{1, 3}, "DejaVu Sans"}}},
      // No font of the test set has it: the first family's missing glyph.
      {"\xE4\xB8\xAD", {{{0, 3}, "Liberation Sans"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Layout layout = lay_out(c.text, {family("Liberation Sans"), FontSize{24}});
    const auto runs = layout.glyph_runs(0);
    ASSERT_EQ(runs.size(), c.runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].range, c.runs[i].first);
      EXPECT_EQ(full_name(runs[i]), c.runs[i].second);
    }
  }
  const auto missing = lay_out("\xE4\xB8\xAD", {family("DejaVu Sans"), FontSize{24}}).glyph_runs(0);
  ASSERT_EQ(missing.size(), 1u);
  ASSERT_EQ(missing[0].glyphs.size(), 1u);
  EXPECT_EQ(missing[0].glyphs[0].id, 0u);
}

TEST(Layout, ranged_styles_choose_faces_and_spacing) {
  const Layout bold = lay_out("one two three", {family("DejaVu Sans"), FontSize{24}}, {{FontWeight{700}, 4, 7}});
  std::vector<std::pair<TextRange, std::string>> faces;
  for (const auto& run : bold.glyph_runs(0)) faces.emplace_back(run.range, full_name(run));
  EXPECT_EQ(faces, (std::vector<std::pair<TextRange, std::string>>{
                       {{0, 4}, "DejaVu Sans"}, {{4, 7}, "DejaVu Sans Bold"}, {{7, 13}, "DejaVu Sans"}}));

  struct Case {
    float weight;
    FontStyle style;
    std::vector<std::int16_t> coords;
    std::optional<float> synthetic_oblique;
  };
  const Case cases[] = {
      {700, FontStyle::Normal, {9831}, std::nullopt},
      {400, FontStyle::Normal, {0}, std::nullopt},
      {400, FontStyle::Italic, {0}, 14.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weight);
    const auto runs = all_runs(lay_out("Inter", {family("Inter"), FontWeight{c.weight}, c.style}, {}, with_inter()));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(face_name(runs[0].font, 1), "Inter");
    EXPECT_EQ(runs[0].coords, c.coords);
    EXPECT_EQ(runs[0].synthetic_oblique, c.synthetic_oblique);
  }

  const float plain = lay_out("abc", {family("DejaVu Sans"), FontSize{24}}).width();
  const float spaced = lay_out("abc", {family("DejaVu Sans"), FontSize{24}, LetterSpacing{2}}).width();
  EXPECT_FLOAT_EQ(spaced - plain, 6);
  const float one_spaced = lay_out("abc", {family("DejaVu Sans"), FontSize{24}}, {{LetterSpacing{2}, 1, 2}}).width();
  EXPECT_FLOAT_EQ(one_spaced - plain, 2);
}

TEST(Layout, runs_carry_their_style) {
  const Brush red{255, 0, 0, 255};
  const Underline underline{.shown = true, .offset = -3.0f, .size = std::nullopt};
  const Layout layout = lay_out("plain red", {family("DejaVu Sans"), FontSize{24}},
                                {{red, 6, 9}, {underline, 6, 9}, {FontSize{12}, 8, 9}});
  const auto runs = layout.glyph_runs(0);
  ASSERT_EQ(runs.size(), 3u);
  const auto styles = layout.styles();
  EXPECT_EQ(styles[runs[0].style].brush, Brush{});
  EXPECT_FALSE(styles[runs[0].style].underline.shown);
  EXPECT_EQ(styles[runs[1].style].brush, red);
  EXPECT_EQ(styles[runs[1].style].underline, underline);
  EXPECT_EQ(runs[1].size, 24);
  EXPECT_EQ(runs[2].size, 12);
  EXPECT_EQ(styles[runs[2].style].brush, red);
  const FontMetrics font = Font::open(runs[2].font)->instance(12).metrics();
  EXPECT_FLOAT_EQ(runs[2].metrics.underline_offset, float(font.underline_position));
  EXPECT_FLOAT_EQ(runs[2].metrics.underline_size, float(font.underline_thickness));
  EXPECT_FLOAT_EQ(runs[2].metrics.ascent, float(font.ascent));
  EXPECT_FLOAT_EQ(runs[2].metrics.descent, float(font.descent));
}

TEST(Layout, aligns_within_the_alignment_width) {
  Layout layout = lay_out("Hi\nHello world", {family("DejaVu Sans"), FontSize{24}});
  layout.break_lines(0);
  const float hi = layout.lines()[0].advance;
  const float widest = layout.width();
  struct Case {
    Alignment alignment;
    float first_offset;
  };
  for (const Case& c : {Case{Alignment::Left, 0}, Case{Alignment::Center, (widest - hi) / 2},
                        Case{Alignment::Right, widest - hi}, Case{Alignment::Justify, 0}}) {
    layout.align(c.alignment);
    EXPECT_FLOAT_EQ(layout.lines()[0].alignment_offset, c.first_offset);
    EXPECT_FLOAT_EQ(layout.lines()[1].alignment_offset, 0);
    EXPECT_FLOAT_EQ(layout.glyph_runs(0)[0].offset, c.first_offset);
  }
  // Aligned again to a common width.
  layout.set_alignment_width(0, 200);
  layout.align(Alignment::Right);
  EXPECT_FLOAT_EQ(layout.lines()[0].alignment_offset, 200 - hi);
  EXPECT_FLOAT_EQ(layout.lines()[1].alignment_offset, 0);
}

TEST(Layout, justify_widens_separators_of_broken_lines_only) {
  struct Case {
    std::string text;
    std::vector<bool> widened;  // per line
  };
  const Case cases[] = {
      {"aa bb cc dd", {true, false}},
      {"aa bb cc dd\nee ff", {true, false, false}},  // the second line ends with a line feed
      {"aaaaaaaaaaaaaaaaa", {true, false}},          // emergency breaks have no separator to widen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Layout layout = lay_out(c.text, {family("DejaVu Sans"), FontSize{24}});
    const float width = layout.lines()[0].advance * 0.8f;
    layout.break_lines(width);
    std::vector<float> natural;
    for (const Line& line : layout.lines()) natural.push_back(line.advance);
    const auto left_glyphs = layout.glyph_runs(0).at(0).glyphs;
    layout.align(Alignment::Justify);
    const auto lines = layout.lines();
    ASSERT_EQ(lines.size(), c.widened.size());
    const bool separators = c.text.find(' ') != std::string::npos;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (c.widened[i] && separators) {
        EXPECT_NEAR(lines[i].advance - lines[i].trailing_whitespace, width, 1e-3) << "line " << i;
      } else {
        EXPECT_FLOAT_EQ(lines[i].advance, natural[i]) << "line " << i;
      }
      EXPECT_FLOAT_EQ(lines[i].alignment_offset, 0) << "line " << i;
    }
    if (!separators) continue;
    // "aa bb cc ": the first word stays, the third moves by all the room left, the second by half.
    const auto run = layout.glyph_runs(0).at(0);
    EXPECT_FLOAT_EQ(run.advance, lines[0].advance);
    ASSERT_EQ(run.glyphs.size(), left_glyphs.size());
    const float room = width - (natural[0] - lines[0].trailing_whitespace);
    EXPECT_FLOAT_EQ(run.glyphs[1].x, left_glyphs[1].x);
    EXPECT_NEAR(run.glyphs[3].x - left_glyphs[3].x, room / 2, 1e-3);
    EXPECT_NEAR(run.glyphs[6].x - left_glyphs[6].x, room, 1e-3);
    // Left alignment takes the widening back.
    layout.align(Alignment::Left);
    EXPECT_FLOAT_EQ(layout.lines()[0].advance, natural[0]);
  }
  // Lines of a right-to-left paragraph that are not widened start on the right.
  Layout hebrew = lay_out("\xD7\x90\xD7\x91 \xD7\x92", {family("DejaVu Sans"), FontSize{24}});
  hebrew.set_alignment_width(0, 200);
  hebrew.align(Alignment::Justify);
  EXPECT_FLOAT_EQ(hebrew.lines()[0].alignment_offset, 200 - hebrew.lines()[0].advance);
}

TEST(Layout, new_sizes_and_widths_reuse_the_shaping) {
  LayoutBuilder builder;
  const std::string text = "The quick brown fox jumps over the lazy dog";
  Layout layout = lay_out(builder, text, {family("DejaVu Sans"), FontSize{24}});
  const std::uint64_t shaped = builder.shaping_count();
  EXPECT_EQ(shaped, 1u);
  const float at_24 = layout.width();
  for (float width : {100.0f, 200.0f, 0.0f}) layout.break_lines(width);
  Layout larger = lay_out(builder, text, {family("DejaVu Sans"), FontSize{48}});
  EXPECT_FLOAT_EQ(larger.width(), 2 * at_24);
  EXPECT_EQ(builder.shaping_count(), shaped);
  // Spacing and line height change without shaping either.
  Layout spaced =
      lay_out(builder, text,
              {family("DejaVu Sans"), FontSize{24}, LetterSpacing{1}, LineHeight{LineHeight::Kind::Absolute, 40}});
  EXPECT_FLOAT_EQ(spaced.width(), at_24 + float(text.size()));
  EXPECT_FLOAT_EQ(spaced.height(), 40);
  EXPECT_EQ(builder.shaping_count(), shaped);
  lay_out(builder, text, {family("DejaVu Sans"), FontSize{48}, FontWeight{700}});
  EXPECT_EQ(builder.shaping_count(), shaped + 1);
}

TEST(Layout, builders_see_fonts_registered_after_their_first_layout) {
  FontCollection fonts(FontCollection::Options{.system_fonts = true});
  LayoutBuilder builder;
  EXPECT_EQ(full_name(all_runs(lay_out(builder, "x", {family("Brand")}, {}, fonts)).at(0)), "DejaVu Sans");
  fonts.register_font_data(testing::font_file(testing::liberation + "LiberationSans-Regular.ttf"), {.family = "Brand"});
  EXPECT_EQ(full_name(all_runs(lay_out(builder, "x", {family("Brand")}, {}, fonts)).at(0)), "Liberation Sans");
}

TEST(Layout, finds_clusters_by_byte_and_by_x) {
  Layout layout = lay_out("ab cd \xD7\x90\xD7\x91", {family("DejaVu Sans"), FontSize{20}});
  layout.break_lines(layout.width() * 0.7f);  // "ab cd " then the Hebrew
  layout.align(Alignment::Right);
  ASSERT_EQ(layout.lines().size(), 2u);
  const auto second = layout.glyph_runs(1);
  ASSERT_EQ(second.size(), 1u);

  const auto b = layout.cluster_at_byte(1);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->line, 0u);
  EXPECT_EQ(b->cluster, (Cluster{{1, 2}, 1, false}));
  EXPECT_FLOAT_EQ(b->x, layout.lines()[0].alignment_offset + layout.glyph_runs(0)[0].glyphs[1].x -
                            layout.glyph_runs(0)[0].glyphs[0].x);
  EXPECT_TRUE(layout.cluster_at_byte(2)->whitespace);
  // Alef is the rightmost of its line.
  const auto alef = layout.cluster_at_byte(7);
  ASSERT_TRUE(alef);
  EXPECT_EQ(alef->line, 1u);
  EXPECT_TRUE(alef->cluster.rtl);
  EXPECT_FLOAT_EQ(alef->x + alef->advance, second[0].offset + second[0].advance);
  EXPECT_FALSE(layout.cluster_at_byte(10));

  struct Case {
    float x;  // from the cluster's left edge
    bool left_half;
  };
  for (Case c : {Case{1, true}, Case{alef->advance - 1, false}}) {
    const auto hit = layout.cluster_at_x(1, alef->x + c.x);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->cluster.range, (TextRange{6, 8}));
    EXPECT_EQ(hit->left_half, c.left_half);
  }
  // Past either end: the end clusters.
  EXPECT_EQ(layout.cluster_at_x(1, -100)->cluster.range, (TextRange{8, 10}));
  EXPECT_EQ(layout.cluster_at_x(1, 1e6f)->cluster.range, (TextRange{6, 8}));
  EXPECT_EQ(layout.cluster_at_x(0, -100)->cluster.range, (TextRange{0, 1}));
  EXPECT_FALSE(layout.cluster_at_x(2, 0));

  // Visual order: bet left of alef, each edge meeting the next, and the same
  // positions as the byte lookup gives.
  const auto visual = layout.visual_clusters(1);
  ASSERT_EQ(visual.size(), 2u);
  EXPECT_EQ(visual[0].cluster.range, (TextRange{8, 10}));
  EXPECT_EQ(visual[1].cluster.range, (TextRange{6, 8}));
  EXPECT_FLOAT_EQ(visual[0].x + visual[0].advance, visual[1].x);
  EXPECT_FLOAT_EQ(visual[1].x, alef->x);
  EXPECT_TRUE(layout.visual_clusters(2).empty());
}

TEST(Layout, ill_formed_text_reads_as_replacement_characters) {
  const std::string text =
      "a\xE0\xA0"
      "b\xFF";
  Layout layout = lay_out(text, {family("DejaVu Sans"), FontSize{24}});
  ASSERT_EQ(layout.lines().size(), 1u);
  EXPECT_EQ(layout.lines()[0].range, (TextRange{0, text.size()}));
  std::vector<TextRange> clusters;
  for (const auto& run : layout.glyph_runs(0)) {
    for (const auto& cluster : run.clusters) clusters.push_back(cluster.range);
  }
  EXPECT_EQ(clusters, (std::vector<TextRange>{{0, 1}, {1, 3}, {3, 4}, {4, 5}}));
}

TEST(Layout, without_fonts_text_still_has_lines) {
  const FontCollection empty(FontCollection::Options{.system_fonts = false});
  Layout layout = lay_out("ab\ncd", {FontSize{24}, LineHeight{LineHeight::Kind::Absolute, 30}}, {}, empty);
  ASSERT_EQ(layout.lines().size(), 2u);
  EXPECT_EQ(layout.lines()[1].range, (TextRange{3, 5}));
  EXPECT_FLOAT_EQ(layout.height(), 60);
  EXPECT_TRUE(layout.glyph_runs(0).empty());
}

}  // namespace
}  // namespace lumivale::text
