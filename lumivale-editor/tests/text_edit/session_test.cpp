#include "lumivale/editor/text_edit/session.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "lumivale/core/model/text_style.hpp"
#include "lumivale/render/text/text_segments.hpp"
#include "text_edit_support.hpp"

namespace lumivale::editor {
namespace {

using namespace std::chrono_literals;

render::TextContext& context() { return testing::text_context(); }

core::TextElement element(std::string content) { return testing::text_element(std::move(content)); }

TextEditSession session_on(const core::TextElement& text, double width) {
  return new_text_edit_session(context(), core::ElementId{}, text, width);
}

CaretRect geometry(const TextEditLayout& laid, Cursor cursor) {
  const auto rect = text_cursor_geometry(laid.layout, laid.text.size(), cursor, 1.0f);
  EXPECT_TRUE(rect);
  return rect.value_or(CaretRect{});
}

void expect_same_rect(const CaretRect& a, const CaretRect& b) {
  EXPECT_NEAR(a.x0, b.x0, 1e-3);
  EXPECT_NEAR(a.y0, b.y0, 1e-3);
  EXPECT_NEAR(a.y1, b.y1, 1e-3);
}

TEST(TextEditSession, opens_with_the_caret_at_the_end_and_the_elements_style) {
  auto text = element("Hello");
  text.weight = core::FontWeight::Semibold;
  text.italic = true;
  text.line_height = 1.5f;
  text.align = core::TextAlign::Right;
  auto session = session_on(text, 200.0);
  EXPECT_EQ(text_edit_text(session), "Hello");
  EXPECT_EQ(session.editor.focus(), (Cursor{5, Affinity::Downstream}));
  EXPECT_EQ(session.editor.alignment(), text::Alignment::Right);
  const auto& style = session.editor.default_style();
  EXPECT_FLOAT_EQ(style.size, 20.0f);
  EXPECT_FLOAT_EQ(style.weight, 600.0f);
  EXPECT_EQ(style.style, text::FontStyle::Italic);
  EXPECT_EQ(style.line_height, (text::LineHeight{text::LineHeight::Kind::FontSizeRelative, 1.5f}));
  EXPECT_EQ(session.display_color, text.color);
  EXPECT_EQ(session.highlight_color, (core::Color{231, 162, 58, 77}));
  EXPECT_FALSE(session.tracks_runs);
  EXPECT_EQ(session.editor.width(), 200.0f);
}

TEST(TextEditSession, layout_is_built_once_per_text_composition_and_colour) {
  auto session = session_on(element("Some text to lay out"), 150.0);
  const TextEditLayout* first = &text_edit_layout(session, context());
  const auto shaped = context().element_builder.shaping_count();
  EXPECT_EQ(&text_edit_layout(session, context()), first);
  EXPECT_EQ(text_edit_layout_height(session, context()), double(first->layout.height));
  EXPECT_EQ(context().element_builder.shaping_count(), shaped);

  session.display_color = {200, 0, 0, 255};
  EXPECT_EQ(text_edit_layout(session, context()).display_color, session.display_color);
  session.editor.set_composition("zz", std::nullopt);
  const auto& composed = text_edit_layout(session, context());
  EXPECT_EQ(composed.text, "Some text to lay outzz");
  EXPECT_EQ(composed.composition, (text::TextRange{20, 22}));
  EXPECT_EQ(text_edit_text(session), "Some text to lay out");

  text_edit_set_width(session, 0.0);
  EXPECT_FALSE(session.cached_layout);
  EXPECT_FALSE(session.editor.width());
}

// Where a caret stands in the text block, for the edge cases of the session.
TEST(TextEditSession, caret_rectangles_on_empty_and_broken_lines) {
  {
    auto session = session_on(element(""), 200.0);
    EXPECT_EQ(text_edit_text(session), "");
    const auto caret = text_edit_caret_rect(session, context());
    const auto& box = text_edit_layout(session, context()).layout.boxes.front();
    EXPECT_DOUBLE_EQ(caret.y, box.top);
    EXPECT_DOUBLE_EQ(caret.h, box.height);
    EXPECT_GT(caret.h, 0.0);
    EXPECT_DOUBLE_EQ(caret.w, 1.0);
  }
  {
    auto session = session_on(element("ab\n"), 200.0);
    const auto caret = text_edit_caret_rect(session, context());
    const auto& box = text_edit_layout(session, context()).layout.boxes.back();
    EXPECT_GT(box.top, 0.0);
    EXPECT_DOUBLE_EQ(caret.y, box.top);
    EXPECT_DOUBLE_EQ(caret.h, box.height);
    EXPECT_DOUBLE_EQ(caret.x, 0.0);
  }
  {
    // Upstream after a break still shows at the next paragraph's start.
    auto session = session_on(element("ab\ncd"), 200.0);
    const auto& laid = text_edit_layout(session, context());
    const auto upstream = geometry(laid, {3, Affinity::Upstream});
    expect_same_rect(upstream, geometry(laid, {3, Affinity::Downstream}));
    EXPECT_DOUBLE_EQ(upstream.x0, 0.0);
    EXPECT_DOUBLE_EQ(upstream.y0, laid.layout.boxes[1].top);
  }
}

TEST(TextEditSession, cursors_after_breaks_belong_to_the_next_paragraph) {
  auto text = element("A\nB\nC");
  text.paragraphs = {{std::nullopt, core::LineSpacing::points(30)}, {}, {}};
  auto session = session_on(text, 200.0);
  const auto& paragraphs = text_edit_layout(session, context()).layout.paragraphs;
  ASSERT_EQ(paragraphs.size(), 3u);
  struct Case {
    Cursor cursor;
    std::size_t paragraph;
  };
  for (const Case c :
       {Case{{0, Affinity::Downstream}, 0}, Case{{1, Affinity::Upstream}, 0}, Case{{2, Affinity::Downstream}, 1},
        Case{{2, Affinity::Upstream}, 1}, Case{{4, Affinity::Upstream}, 2}, Case{{5, Affinity::Downstream}, 2}}) {
    EXPECT_EQ(paragraph_for_cursor(paragraphs, c.cursor), &paragraphs[c.paragraph]) << c.cursor.index;
  }
  EXPECT_EQ(paragraph_for_cursor({}, {0, Affinity::Downstream}), nullptr);
}

TEST(TextEditSession, without_a_wrap_width_nothing_wraps_or_clips) {
  auto session = session_on(element("a long line that would wrap in any narrow box at all"), 0.0);
  const auto& laid = text_edit_layout(session, context());
  ASSERT_EQ(laid.layout.paragraphs.front().layout.lines().size(), 1u);
  session.editor.select_all();
  const auto area = text_edit_ime_area(session, context());
  EXPECT_GT(area.x + area.w, double(laid.layout.width));  // the margin is not clipped
  EXPECT_TRUE(text_edit_contains_point(session, context(), 0.0, 5.0));
  EXPECT_FALSE(text_edit_contains_point(session, context(), 0.5, 5.0));
}

TEST(TextEditSession, vertical_offset_follows_the_frame_and_never_goes_negative) {
  struct Case {
    core::VAlign valign;
    double frame_height;
    double expected;  // with layout height h: a function of it below
  };
  auto session = session_on(element("Line"), 200.0);
  const double h = text_edit_layout_height(session, context());
  const Case cases[] = {
      {core::VAlign::Top, 100.0, 0.0},          {core::VAlign::Center, 100.0, (100.0 - h) / 2},
      {core::VAlign::Bottom, 100.0, 100.0 - h}, {core::VAlign::Center, h / 2, 0.0},
      {core::VAlign::Bottom, h / 2, 0.0},
  };
  for (const auto& c : cases) {
    auto text = element("Line");
    text.valign = c.valign;
    auto framed = session_on(text, 200.0);
    framed.frame = ElementFrame{10.0, 20.0, 200.0, c.frame_height, 0.0};
    EXPECT_NEAR(text_edit_layout(framed, context()).vertical_offset, c.expected, 1e-4);
  }
  EXPECT_DOUBLE_EQ(text_edit_layout(session, context()).vertical_offset, 0.0);  // no frame
}

TEST(TextEditSession, clicks_count_when_close_in_time_and_place) {
  const auto t0 = std::chrono::steady_clock::time_point{} + 10s;
  const double scale = 1.5;
  struct Case {
    std::chrono::milliseconds after;
    double dx;
    std::uint32_t count;
  };
  for (const Case c :
       {Case{400ms, 0.0, 2}, Case{401ms, 0.0, 1}, Case{100ms, 6.0 * scale, 2}, Case{100ms, 6.0 * scale + 1e-9, 1}}) {
    ClickCounter counter;
    EXPECT_EQ(register_click(counter, 5.0, 5.0, t0, 6.0 * scale), 1u);
    EXPECT_EQ(register_click(counter, 5.0 + c.dx, 5.0, t0 + c.after, 6.0 * scale), c.count) << c.after.count();
  }
  ClickCounter triple;
  for (std::uint32_t n = 1; n <= 3; ++n) EXPECT_EQ(register_click(triple, 0, 0, t0 + n * 100ms, 6.0), n);
}

TEST(TextEditSession, element_colour_is_painted_in_the_display_colour_and_run_colours_stay) {
  auto text = element("");
  text.runs = {core::TextRun{.text = "plain "}, core::TextRun{.text = "red"}};
  text.runs[1].color = core::Color{255, 0, 0, 255};
  auto session = session_on(text, 300.0);
  session.display_color = {0, 0, 255, 255};
  const auto& laid = text_edit_layout(session, context());
  const auto& layout = laid.layout.paragraphs.front().layout;
  std::vector<text::Brush> brushes;
  for (const auto& run : layout.glyph_runs(0)) brushes.push_back(layout.styles()[run.style].brush);
  EXPECT_EQ(brushes, (std::vector<text::Brush>{{0, 0, 255, 255}, {255, 0, 0, 255}}));
}

// The glyph under a point of the unrotated frame, whatever the rotation.
TEST(TextEditSession, click_on_a_glyph_in_a_rotated_centred_box_lands_in_it) {
  auto text = element("Wide glyphs");
  text.align = core::TextAlign::Center;
  text.valign = core::VAlign::Center;
  for (double rotation : {0.0, 30.0, 90.0}) {
    auto session = session_on(text, 300.0);
    session.frame = ElementFrame{100.0, 50.0, 300.0, 200.0, rotation};
    const auto& laid = text_edit_layout(session, context());
    ASSERT_GT(laid.vertical_offset, 0.0);
    const auto& paragraph = laid.layout.paragraphs.front();
    const auto line = paragraph.layout.lines().front();
    for (const auto& cluster : paragraph.layout.visual_clusters(0)) {
      const double cx = cluster.x + cluster.advance / 2;
      const double cy = line_top(paragraph, 0) + line.height / 2 + laid.vertical_offset;
      const auto hit = text_edit_hit_test(laid, cx - 0.1, cy);
      ASSERT_TRUE(hit);
      EXPECT_GE(hit->index, cluster.cluster.range.start);
      EXPECT_LE(hit->index, cluster.cluster.range.end);
      EXPECT_TRUE(text_edit_contains_point(session, context(), cx, cy));
    }
  }
}

TEST(TextEditSession, ime_area_covers_the_composition_with_a_margin) {
  auto session = session_on(element("abc def"), 200.0);
  session.editor.select_byte_range(4, 4);
  session.editor.set_composition("xyz", text::TextRange{3, 3});
  const auto& laid = text_edit_layout(session, context());
  const auto& paragraph = laid.layout.paragraphs.front();
  const auto first = paragraph.layout.cluster_at_byte(4);
  const auto last = paragraph.layout.cluster_at_byte(6);
  ASSERT_TRUE(first && last);
  const auto area = text_edit_ime_area(session, context());
  const double margin = 1.7999999999999998 * 20.0;
  EXPECT_NEAR(area.x, std::max(first->x - margin, 0.0), 1e-4);
  EXPECT_NEAR(area.x + area.w, std::min(double(last->x + last->advance) + margin, 200.0), 1e-4);
  EXPECT_NEAR(area.h, paragraph.layout.lines()[0].height, 1e-4);
}

// Every caret stop of a corpus: a click at the middle of its caret finds a
// caret drawn at the same place, and a step right then left comes back to it.
TEST(TextEditSession, carets_round_trip_through_clicks_and_visual_steps) {
  const std::string corpus[] = {
      "Cafe\xCC\x81 na\xC3\xAFve re\xCC\x81sume\xCC\x81 with combining marks to wrap",
      "Shalom \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D 123 and "
      "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7\xD9\x84\xD9\x85 456 end",
      "Team \xF0\x9F\xA7\x91\xE2\x80\x8D\xF0\x9F\x92\xBB and \xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D"
      "\xF0\x9F\x91\xA7 family \xF0\x9F\x87\xAB\xF0\x9F\x87\xB7 flag \xE2\x9D\xA4\xEF\xB8\x8F",
      "first line\nsecond\n\nfourth line ends here\n",
  };
  const core::TextAlign aligns[] = {core::TextAlign::Left, core::TextAlign::Center, core::TextAlign::Right,
                                    core::TextAlign::Left};
  for (const auto& content : corpus) {
    for (double width : {0.0, 300.0, 120.0}) {
      for (int a = 0; a < 4; ++a) {
        for (double rotation : {0.0, 30.0, 90.0}) {
          SCOPED_TRACE(content + " width " + std::to_string(width) + " align " + std::to_string(a) + " rotation " +
                       std::to_string(rotation));
          auto text = element(content);
          text.align = aligns[a];
          text.justify = a == 3;
          text.valign = core::VAlign::Center;
          auto session = session_on(text, width);
          session.frame = ElementFrame{0.0, 0.0, width > 0 ? width : 600.0, 900.0, rotation};
          const auto& laid = text_edit_layout(session, context());
          ASSERT_GT(laid.vertical_offset, 0.0);
          ASSERT_EQ(laid.layout.paragraphs.size(), 1u);
          const auto& paragraph = laid.layout.paragraphs.front();
          for (std::size_t index : render::segment_boundaries(content, render::Segmentation::Grapheme)) {
            for (Affinity affinity : {Affinity::Downstream, Affinity::Upstream}) {
              const Cursor cursor{index, affinity};
              const auto rect = geometry(laid, cursor);
              const auto hit = text_edit_hit_test(laid, rect.x0 + 0.5, (rect.y0 + rect.y1) / 2 + laid.vertical_offset);
              ASSERT_TRUE(hit);
              SCOPED_TRACE("cursor " + std::to_string(index) + (affinity == Affinity::Upstream ? " up" : " down") +
                           " hit " + std::to_string(hit->index));
              expect_same_rect(geometry(laid, *hit), rect);

              const Cursor right = next_visual_cursor(paragraph, cursor);
              if (right == cursor) continue;
              expect_same_rect(geometry(laid, previous_visual_cursor(paragraph, right)), rect);
            }
          }
        }
      }
    }
  }
}

struct ChangeCase {
  const char* name;
  std::string old_text;
  std::string new_text;
  std::optional<text::TextRange> hint;
  EditMode mode;
  std::optional<TextEditRecord> record;
};

TEST(TextEditSession, text_changes_are_attributed_to_the_caret) {
  const ChangeCase cases[] = {
      {"equal texts", "abc", "abc", text::TextRange{1, 1}, EditMode::Insert, std::nullopt},
      {"typing inside equal letters", "aaaa", "aaaaa", text::TextRange{2, 2}, EditMode::Insert,
       TextEditRecord{2, 2, "a"}},
      {"same without a hint", "aaaa", "aaaaa", std::nullopt, EditMode::Insert, TextEditRecord{4, 4, "a"}},
      {"backspace", "abbc", "abc", text::TextRange{2, 2}, EditMode::Backward, TextEditRecord{1, 2, ""}},
      {"delete", "abbc", "abc", text::TextRange{2, 2}, EditMode::Forward, TextEditRecord{2, 3, ""}},
      {"replacing a selection", "abcd", "aXd", text::TextRange{1, 3}, EditMode::Forward, TextEditRecord{1, 3, "X"}},
      {"backspace before more than was removed", "abc", "c", text::TextRange{1, 1}, EditMode::Backward,
       TextEditRecord{0, 2, ""}},
      {"hint that does not fit", "abcd", "abXcd", text::TextRange{0, 0}, EditMode::Insert, TextEditRecord{2, 2, "X"}},
      {"hint inside a character", "\xC3\xA9\xC3\xA9", "\xC3\xA9x\xC3\xA9", text::TextRange{1, 1}, EditMode::Insert,
       TextEditRecord{2, 2, "x"}},
  };
  for (const auto& c : cases) {
    auto text = element(c.old_text);
    EXPECT_EQ(apply_text_change(text, c.old_text, c.new_text, c.hint, c.mode), c.record) << c.name;
    EXPECT_EQ(core::text_plain_text(text), c.new_text) << c.name;
  }
}

TEST(TextEditSession, typing_inside_equal_letters_grows_the_run_at_the_caret) {
  auto text = element("");
  text.runs = {core::TextRun{.text = "aa"}, core::TextRun{.text = "aa"}};
  text.runs[0].weight = core::FontWeight::Bold;
  apply_text_change(text, "aaaa", "aaaaa", text::TextRange{2, 2}, EditMode::Insert);
  ASSERT_EQ(text.runs.size(), 2u);
  EXPECT_EQ(text.runs[0].text, "aaa");
  EXPECT_EQ(text.runs[1].text, "aa");
}

}  // namespace
}  // namespace lumivale::editor
