#include "lumivale/render/text/text_paint.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "call_log_painter.hpp"
#include "lumivale/core/model/text_style.hpp"

namespace lumivale::render {
namespace {

using testing::CallLogPainter;
using ::testing::HasSubstr;

TextContext& context() {
  static TextContext shared = new_text_context();
  return shared;
}

core::TextElement element(std::string content) {
  core::TextElement text;
  text.content = std::move(content);
  text.font_family = "DejaVu Sans";
  text.font_size = 20.0f;
  text.color = {0, 0, 0, 255};
  return text;
}

std::vector<std::string> calls(const CallLogPainter& painter, std::string_view name) {
  std::vector<std::string> out;
  for (const auto& line : painter.lines) {
    if (line.starts_with(name)) out.push_back(line);
  }
  return out;
}

// The text between "field=" and the next " field=" (or the end).
std::string field(const std::string& line, std::string_view name) {
  const std::string key = " " + std::string(name) + "=";
  const auto start = line.find(key) + key.size();
  const auto end = line.find('=', start);
  const auto stop = end == std::string::npos ? line.size() : line.rfind(' ', end);
  return line.substr(start, stop - start);
}

TEST(TextPaint, runs_are_painted_in_line_and_run_order) {
  auto text = element("");
  const core::Color red{255, 0, 0, 255}, blue{0, 0, 255, 255};
  text.runs = {{.text = "ab", .color = red}, {.text = "cd\nef", .color = blue}, {.text = "gh", .color = red}};
  const auto laid = layout_text_element(text, 0, context());
  CallLogPainter painter;
  paint_text_element(laid.paragraphs, core::text_plain_text(text), {0, 0, 100, 50, 0}, 1.0f, painter);
  const auto runs = calls(painter, "draw_glyph_run");
  ASSERT_EQ(runs.size(), 4u);
  const char* colors[] = {"(255 0 0 255)", "(0 0 255 255)", "(0 0 255 255)", "(255 0 0 255)"};
  const char* texts[] = {R"("a" "b")", R"("c" "d")", R"("e" "f")", R"("g" "h")"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(field(runs[i], "color"), colors[i]) << i;
    EXPECT_THAT(field(runs[i], "texts"), HasSubstr(texts[i])) << i;
  }
}

// Each paragraph with its own spacing is a layout of its own, placed from y = 0:
// painting must stack them, lines 30 high with baselines 30 apart.
TEST(TextPaint, paragraphs_with_their_own_spacing_stack) {
  auto text = element("A\nB\nC");
  const core::TextParagraph spaced{std::nullopt, core::LineSpacing::points(30)};
  text.paragraphs = {spaced, spaced, spaced};
  const auto laid = layout_text_element(text, 0, context());
  ASSERT_EQ(laid.paragraphs.size(), 3u);
  CallLogPainter painter;
  paint_text_element(laid.paragraphs, core::text_plain_text(text), {0, 0, 100, 50, 0}, 1.0f, painter);
  const auto runs = calls(painter, "draw_glyph_run");
  ASSERT_EQ(runs.size(), 3u);
  std::vector<double> baselines;
  for (const auto& run : runs) {
    const std::string glyphs = field(run, "glyphs");
    baselines.push_back(std::stod(glyphs.substr(glyphs.find(',') + 1)));
  }
  EXPECT_NEAR(baselines[1] - baselines[0], 30.0, 1e-4);
  EXPECT_NEAR(baselines[2] - baselines[1], 30.0, 1e-4);
}

TEST(TextPaint, underline_rectangle_follows_the_font_convention) {
  text::GlyphRun run;
  run.offset = 10;
  run.baseline = 20;
  run.advance = 80;
  run.metrics.underline_offset = -3;
  run.metrics.underline_size = 2;
  const struct {
    text::Underline underline;
    core::Rect rect;
  } cases[] = {
      {{.offset = -2.0f, .size = 1.0f}, {110, 72, 80, 1}},
      {{.size = 1.0f}, {110, 73, 80, 1}},
      {{}, {110, 73, 80, 2}},
  };
  for (const auto& c : cases) EXPECT_EQ(underline_rect(run, c.underline, {100, 50, 300, 100, 0}), c.rect);
}

TEST(TextPaint, element_opacity_fades_glyphs_and_underline) {
  auto text = element("Hi");
  text.underline = true;
  const auto laid = layout_text_element(text, 0, context());
  CallLogPainter painter;
  paint_text_element(laid.paragraphs, "Hi", {0, 0, 100, 50, 0}, 0.25f, painter);
  ASSERT_EQ(painter.lines.size(), 2u);
  EXPECT_EQ(field(calls(painter, "draw_glyph_run").at(0), "color"), "(0 0 0 64)");
  EXPECT_EQ(field(calls(painter, "fill_rounded_rect").at(0), "color"), "(0 0 0 64)");
}

TEST(TextPaint, interface_text_carries_source_texts_only_when_given) {
  const auto laid = layout_text_element(element("Hi"), 0, context());
  const auto& layout = laid.paragraphs[0].layout;
  CallLogPainter with, without;
  paint_text_layout(layout, "Hi", {0, 0, 100, 50, 0}, {0, 0, 0, 255}, with);
  paint_text_layout(layout, std::nullopt, {0, 0, 100, 50, 0}, {0, 0, 0, 255}, without);
  ASSERT_EQ(with.lines.size(), 1u);
  ASSERT_EQ(without.lines.size(), 1u);
  EXPECT_EQ(field(with.lines[0], "texts"), R"(["H" "i"])");
  EXPECT_EQ(field(without.lines[0], "texts"), "[]");
  EXPECT_EQ(field(with.lines[0], "glyphs"), field(without.lines[0], "glyphs"));
}

TEST(TextPaint, labels_move_by_the_origin_and_stay_upright) {
  auto text = element("Hi");
  text.underline = true;
  const auto laid = layout_text_element(text, 0, context());
  const auto& layout = laid.paragraphs[0].layout;
  CallLogPainter at_corner, moved;
  draw_text_layout(layout, "Hi", {10, 20, 100, 50, 0}, {10, 20}, {1, 2, 3, 255}, at_corner);
  draw_text_layout(layout, "Hi", {10, 20, 100, 50, 0}, {15, 20}, {1, 2, 3, 255}, moved);
  ASSERT_EQ(at_corner.lines.size(), 1u);  // no underline
  EXPECT_EQ(field(at_corner.lines[0], "skew"), "none");
  const auto first_x = [](const std::string& line) {
    const auto glyphs = field(line, "glyphs");
    const auto at = glyphs.find('@') + 1;
    return std::stod(glyphs.substr(at, glyphs.find(',') - at));
  };
  EXPECT_DOUBLE_EQ(first_x(moved.lines[0]) - first_x(at_corner.lines[0]), 5.0);
}

TEST(TextPaint, synthetic_skew_leans_forward) {
  EXPECT_NEAR(*synthetic_skew(14.0f), -0.2493, 5e-5);
  EXPECT_FALSE(synthetic_skew(std::nullopt));
}

TEST(TextPaint, cluster_texts_go_to_the_first_glyph_of_each_cluster) {
  const struct {
    std::string text;
    std::vector<std::string_view> texts;
  } cases[] = {
      {"\u0644\u0627", {"\u0644\u0627"}},  // lam-alef: one ligature glyph
      {"e\u0301", {"e\u0301"}},            // the accent joins its base
  };
  for (const auto& c : cases) {
    const auto laid = layout_text_element(element(c.text), 0, context());
    const auto runs = laid.paragraphs[0].layout.glyph_runs(0);
    ASSERT_EQ(runs.size(), 1u) << c.text;
    ASSERT_EQ(runs[0].glyphs.size(), 1u) << c.text;
    EXPECT_EQ(glyph_cluster_texts(runs[0], 0, 1, c.text), c.texts) << c.text;
  }

  text::GlyphRun rtl;
  rtl.rtl = true;
  rtl.glyphs.resize(3);
  rtl.clusters = {{{0, 1}, 1, true}, {{1, 2}, 2, true}};
  EXPECT_EQ(glyph_cluster_texts(rtl, 0, 3, "ab"), (std::vector<std::string_view>{"b", "", "a"}));
  EXPECT_EQ(glyph_cluster_texts(rtl, 1, 5, "ab"), (std::vector<std::string_view>{"", "a"}));
}

TEST(TextPaint, visible_ink_needs_a_colour_and_a_mark) {
  const struct {
    std::string text;
    std::uint8_t alpha;
    float opacity;
    bool ink;
  } cases[] = {
      {" \t\n", 255, 1.0f, false},        {"A", 0, 1.0f, false},  {"A", 255, 0.0f, false}, {"\u2011", 255, 1.0f, true},
      {"\u00a0\u3000", 255, 1.0f, false}, {"", 255, 1.0f, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text_has_visible_ink(c.opacity, c.text, {0, 0, 0, c.alpha}), c.ink) << c.text;
  }
}

}  // namespace
}  // namespace lumivale::render
