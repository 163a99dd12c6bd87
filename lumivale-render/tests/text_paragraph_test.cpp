#include "lumivale/render/text/text_paragraph.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "lumivale/text/font_file.hpp"

namespace lumivale::render {
namespace {

TextContext& context() {
  static TextContext shared = new_text_context();
  return shared;
}

core::TextElement element(std::string content, std::vector<core::TextParagraph> paragraphs = {}) {
  core::TextElement text;
  text.content = std::move(content);
  text.font_family = "DejaVu Sans";
  text.font_size = 20.0f;
  text.color = {0, 0, 0, 255};
  text.paragraphs = std::move(paragraphs);
  return text;
}

core::TextParagraph spaced(core::LineSpacing spacing) { return {std::nullopt, spacing}; }

float first_line_height(const TextLayout& laid) { return laid.paragraphs.front().layout.lines().front().height; }

TEST(TextParagraph, empty_text_has_one_range_and_one_box) {
  const auto laid = layout_text_element(element(""), 100, context());
  ASSERT_EQ(laid.paragraphs.size(), 1u);
  EXPECT_EQ(paragraph_text_range(laid.paragraphs[0]), (std::pair<std::size_t, std::size_t>(0, 0)));
  ASSERT_EQ(laid.boxes.size(), 1u);
  EXPECT_EQ(laid.paragraphs[0].visible_lines, laid.paragraphs[0].layout.lines().size());
}

TEST(TextParagraph, line_feeds_without_spacing_share_one_layout) {
  const auto laid = layout_text_element(element("A\nB"), 100, context());
  ASSERT_EQ(laid.paragraphs.size(), 1u);
  EXPECT_EQ(laid.paragraphs[0].visible_lines, 2u);
  ASSERT_EQ(laid.boxes.size(), 2u);
  EXPECT_EQ(laid.boxes[0].first_line, 0u);
  EXPECT_EQ(laid.boxes[0].end_line, 1u);
  EXPECT_EQ(laid.boxes[1].first_line, 1u);
  EXPECT_EQ(laid.boxes[1].end_line, 2u);
  EXPECT_DOUBLE_EQ(laid.boxes[1].top, laid.boxes[0].height);
}

TEST(TextParagraph, paragraph_spacing_gives_each_paragraph_its_layout) {
  const auto plain = layout_text_element(element("A"), 100, context());
  const auto laid = layout_text_element(element("A\n\nB", {spaced(core::LineSpacing::points(30))}), 100, context());
  ASSERT_EQ(laid.paragraphs.size(), 3u);
  EXPECT_EQ(laid.paragraphs[0].visible_lines, 1u);
  EXPECT_FLOAT_EQ(first_line_height(laid), 30.0f);
  EXPECT_FLOAT_EQ(first_line_height(TextLayout{.paragraphs = {laid.paragraphs[1]}}), plain.height);
  EXPECT_EQ(laid.boxes.size(), 3u);
  EXPECT_FLOAT_EQ(laid.height, 30.0f + 2 * plain.height);
}

TEST(TextParagraph, trailing_empty_paragraph_keeps_its_own_spacing) {
  const auto plain = layout_text_element(element("A"), 100, context());
  const auto laid = layout_text_element(element("A\n", {core::TextParagraph{}, spaced(core::LineSpacing::points(40))}),
                                        100, context());
  EXPECT_TRUE(laid.trailing_override);
  EXPECT_FLOAT_EQ(laid.height, plain.height + 40.0f);
}

TEST(TextParagraph, invalid_spacing_counts_as_none) {
  for (float value : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
    const auto laid = layout_text_element(element("A\nB", {spaced(core::LineSpacing::points(value))}), 100, context());
    EXPECT_EQ(laid.paragraphs.size(), 1u) << value;
  }
}

TEST(TextParagraph, unwrapped_centred_paragraphs_share_the_widest_line) {
  const std::vector<core::TextParagraph> paths[] = {{}, {spaced(core::LineSpacing::proportion(1.0f))}};
  for (const auto& paragraphs : paths) {
    auto text = element("Hi\nHello world", paragraphs);
    text.align = core::TextAlign::Center;
    const auto laid = layout_text_element(text, 0, context());
    ASSERT_EQ(laid.boxes.size(), 2u);
    EXPECT_NEAR(laid.boxes[1].left, 0.0, 1e-3) << paragraphs.size();
    EXPECT_NEAR(laid.boxes[1].width, laid.width, 1e-3) << paragraphs.size();
    EXPECT_NEAR(laid.boxes[0].left + laid.boxes[0].width / 2, laid.width / 2, 1e-3) << paragraphs.size();
  }
}

TEST(TextParagraph, justify_wins_over_right_alignment) {
  auto text = element("aaa bbb ccc ddd eee fff ggg");
  text.align = core::TextAlign::Right;
  const auto right = layout_text_element(text, 120, context());
  text.justify = true;
  const auto justified = layout_text_element(text, 120, context());
  const auto& right_line = right.paragraphs[0].layout.lines()[0];
  const auto& line = justified.paragraphs[0].layout.lines()[0];
  ASSERT_GT(right.paragraphs[0].layout.lines().size(), 1u);
  EXPECT_GT(right_line.alignment_offset, 0.0f);
  EXPECT_FLOAT_EQ(line.alignment_offset, 0.0f);
  EXPECT_NEAR(line.advance - line.trailing_whitespace, 120.0f, 0.5f);
}

TEST(TextParagraph, runs_override_their_bytes_only) {
  auto text = element("");
  text.runs = {{.text = "one "}, {.text = "two", .weight = core::FontWeight::Bold, .size = 30.0f}, {.text = " three"}};
  for (float size : {12.0f, 20.0f}) {
    text.font_size = size;
    const auto laid = layout_text_element(text, 0, context());
    const auto& layout = laid.paragraphs[0].layout;
    for (const auto& run : layout.glyph_runs(0)) {
      const bool middle = run.range.start >= 4 && run.range.end <= 7;
      EXPECT_EQ(layout.styles()[run.style].weight, middle ? 700.0f : 400.0f) << run.range.start;
      EXPECT_EQ(run.size, middle ? 30.0f : size) << run.range.start;
    }
  }
}

TEST(TextParagraph, generic_keywords_select_generic_families) {
  const struct {
    const char* family;
    const char* face;
  } cases[] = {{"Serif", "DejaVu Serif"}, {"MONOSPACE", "DejaVu Sans Mono"}, {"Serif Pro", "DejaVu Sans"}};
  for (const auto& c : cases) {
    auto text = element("Hi");
    text.font_family = c.family;
    const auto laid = layout_text_element(text, 0, context());
    const auto runs = laid.paragraphs[0].layout.glyph_runs(0);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(text::face_name(runs[0].font, 1), c.face) << c.family;
  }
}

}  // namespace
}  // namespace lumivale::render
