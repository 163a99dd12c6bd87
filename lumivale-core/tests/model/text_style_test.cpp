#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumivale/core/model/text_style.hpp"

namespace lumivale::core {
namespace {

constexpr Color red{255, 0, 0, 255};
constexpr Color blue{0, 0, 255, 255};
constexpr Color yellow{255, 255, 0, 255};

TextRun plain_run(std::string text) { return TextRun{.text = std::move(text)}; }
TextRun bold_run(std::string text) { return TextRun{.text = std::move(text), .weight = FontWeight::Bold}; }
TextRun italic_run(std::string text) { return TextRun{.text = std::move(text), .italic = true}; }

TextElement with_runs(std::vector<TextRun> runs, std::string content = "stale") {
  TextElement text;
  text.content = std::move(content);
  text.runs = std::move(runs);
  return text;
}

TextParagraph record(std::uint8_t level) {
  return TextParagraph{.list = TextList{.marker = Bullet{}, .level = level}, .line_spacing = std::nullopt};
}

TEST(TextPlainText, runs_win_over_content) {
  TextElement bare;
  bare.content = "caf\xC3\xA9";
  EXPECT_EQ(text_plain_text(bare), "caf\xC3\xA9");
  EXPECT_EQ(text_plain_text(with_runs({plain_run("ab"), bold_run("cd")}, "ignored")), "abcd");
}

TEST(Utf8FloorBoundary, moves_back_and_limits) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC";  // a, é, €: 1 + 2 + 3 bytes
  struct Case {
    std::size_t offset;
    std::size_t expected;
  };
  for (const auto& c : std::vector<Case>{{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 3}, {6, 6}, {99, 6}}) {
    EXPECT_EQ(utf8_floor_boundary(text, c.offset), c.expected) << c.offset;
  }
}

struct ReplaceCase {
  const char* name;
  TextElement before;
  std::size_t start;
  std::size_t end;
  std::string inserted;
  std::string content;
  std::vector<TextRun> runs;
};

TEST(TextReplaceRange, table) {
  TextElement bare;
  bare.content = "h\xC3\xA9\xC3\xA8o";  // h, é, è (2 bytes each), o
  const std::vector<ReplaceCase> cases = {
      {"typing at the end of a bold run extends it",
       with_runs({plain_run("ab"), bold_run("cd"), plain_run("ef")}),
       4,
       4,
       "X",
       "abcdXef",
       {plain_run("ab"), bold_run("cdX"), plain_run("ef")}},
      {"typing at 0 extends the first non-empty run",
       with_runs({plain_run(""), bold_run("cd"), plain_run("ef")}),
       0,
       0,
       "X",
       "Xcdef",
       {bold_run("Xcd"), plain_run("ef")}},
      {"replacement goes to the run holding the first replaced byte",
       with_runs({plain_run("ab"), bold_run("cd"), plain_run("ef")}),
       3,
       5,
       "XY",
       "abcXYf",
       {plain_run("ab"), bold_run("cXY"), plain_run("f")}},
      {"covering the only styled run leaves no runs",
       with_runs({plain_run("ab"), bold_run("cd"), plain_run("ef")}),
       1,
       5,
       "",
       "af",
       {}},
      {"a run wholly replaced disappears",
       with_runs({plain_run("ab"), bold_run("cd"), italic_run("ef")}),
       2,
       4,
       "",
       "abef",
       {plain_run("ab"), italic_run("ef")}},
      {"both ends inside a character move back", bare, 2, 4, "E", "hE\xC3\xA8o", {}},
      {"start beyond end inserts at end", bare, 5, 1, "Z", "hZ\xC3\xA9\xC3\xA8o", {}},
      {"end beyond the text is limited", bare, 6, 100, "!", "h\xC3\xA9\xC3\xA8o!", {}},
  };
  for (const auto& c : cases) {
    TextElement text = c.before;
    text_replace_range(text, c.start, c.end, c.inserted);
    EXPECT_EQ(text.content, c.content) << c.name;
    EXPECT_EQ(text.runs, c.runs) << c.name;
    EXPECT_EQ(text_plain_text(text), c.content) << c.name;
  }
}

struct ParagraphCase {
  const char* name;
  std::string text;
  std::vector<TextParagraph> before;
  std::size_t start;
  std::size_t end;
  std::string inserted;
  std::vector<TextParagraph> after;
};

TEST(AdjustParagraphsForEdit, table) {
  const auto r0 = record(0), r1 = record(1), r2 = record(2);
  const std::vector<ParagraphCase> cases = {
      {"joining three lines keeps the first record", "a\nb\nc", {r0, r1, r2}, 1, 4, "x", {r0}},
      {"two new line feeds copy the edited line's record", "a\nb", {r0, r1}, 1, 1, "\n\n", {r0, r0, r0, r1}},
      {"an edit without line feeds changes nothing", "a\nb", {r0, r1}, 0, 1, "xyz", {r0, r1}},
      {"an edit in a line without a record changes nothing", "a\nb\nc", {r0}, 2, 3, "\n", {r0}},
      {"joining past the last record", "a\nb\nc", {r0, r1}, 0, 5, "", {r0}},
      {"a new line in the middle line", "a\nb\nc", {r0, r1, r2}, 2, 3, "b\nb", {r0, r1, r1, r2}},
      {"no records stay none", "a\nb", {}, 0, 3, "\n\n", {}},
  };
  for (const auto& c : cases) {
    auto paragraphs = c.before;
    adjust_paragraphs_for_edit(paragraphs, c.text, c.start, c.end, c.inserted);
    EXPECT_EQ(paragraphs, c.after) << c.name;
  }
}

TEST(TextReplaceRange, paragraphs_follow_the_edit) {
  TextElement text;
  text.content = "a\nb\nc";
  text.paragraphs = {record(0), record(1), record(2)};
  text_replace_range(text, 1, 4, "x");
  EXPECT_EQ(text.content, "axc");
  EXPECT_EQ(text.paragraphs, std::vector<TextParagraph>{record(0)});
}

struct EditCase {
  std::string old_text;
  std::string new_text;
  std::size_t start;
  std::size_t old_end;
  std::string inserted;
};

TEST(TextEditBetween, table) {
  const std::vector<EditCase> cases = {
      {"", "abc", 0, 0, "abc"},
      {"abc", "abc", 3, 3, ""},
      {"h\xC3\xA9llo", "hello", 1, 3, "e"},
      {"aa", "aaa", 2, 2, "a"},
      {"abc", "", 0, 3, ""},
      {"\xC3\xA9", "\xC3\xA8", 0, 2, "\xC3\xA8"},    // é to è share their first byte
      {"x\xC3\xA9", "x\xC4\xA9", 1, 3, "\xC4\xA9"},  // é to ĩ share their last byte
      {"ab\xE2\x82\xAC"
       "cd",
       "abcd", 2, 5, ""},
  };
  for (const auto& c : cases) {
    const auto change = text_edit_between(c.old_text, c.new_text);
    EXPECT_EQ(change.start, c.start) << c.old_text << " -> " << c.new_text;
    EXPECT_EQ(change.old_end, c.old_end) << c.old_text << " -> " << c.new_text;
    EXPECT_EQ(change.inserted, c.inserted) << c.old_text << " -> " << c.new_text;
    std::string rebuilt = c.old_text;
    rebuilt.replace(change.start, change.old_end - change.start, change.inserted);
    EXPECT_EQ(rebuilt, c.new_text);
  }
}

TEST(SplitAndNormalizeRuns, boundaries_and_merging) {
  std::vector<TextRun> runs{bold_run("abcd")};
  for (std::size_t offset : {0u, 4u, 9u}) split_run_at(runs, offset);
  EXPECT_EQ(runs, std::vector<TextRun>{bold_run("abcd")});
  TextRun linked = bold_run("abcd");
  linked.link = "https://example.com";
  runs = {linked};
  split_run_at(runs, 1);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "a");
  EXPECT_EQ(runs[1].text, "bcd");
  EXPECT_EQ(runs[1].link, linked.link);
  normalize_runs(runs);
  EXPECT_EQ(runs, std::vector<TextRun>{linked});

  runs = {plain_run("a"), plain_run(""), plain_run("b")};
  normalize_runs(runs);
  EXPECT_TRUE(runs.empty());
  runs = {bold_run("a"), plain_run(""), bold_run("b"), italic_run("c")};
  normalize_runs(runs);
  EXPECT_EQ(runs, (std::vector<TextRun>{bold_run("ab"), italic_run("c")}));
  TextRun highlighted = plain_run("x");
  highlighted.highlight = RunHighlight::none();
  runs = {highlighted};
  normalize_runs(runs);
  EXPECT_EQ(runs.size(), 1u);
}

TEST(ApplyRunStyleChange, bold_over_whole_text_moves_into_element) {
  TextElement text;
  text.content = "abc";
  EXPECT_TRUE(apply_run_style_change(text, 0, 3, RunStyleChange::bold(true)));
  EXPECT_EQ(text.weight, FontWeight::Bold);
  EXPECT_TRUE(text.runs.empty());
  EXPECT_EQ(text.content, "abc");
}

TEST(ApplyRunStyleChange, whole_text_clears_overrides) {
  auto text = with_runs({italic_run("ab"), plain_run("cd")});
  EXPECT_TRUE(apply_run_style_change(text, 4, 0, RunStyleChange::italic(true)));
  EXPECT_TRUE(text.italic);
  EXPECT_TRUE(text.runs.empty());
  EXPECT_EQ(text.content, "abcd");
}

TEST(ApplyRunStyleChange, italic_over_middle_creates_three_runs) {
  TextElement text;
  text.content = "abcdef";
  EXPECT_TRUE(apply_run_style_change(text, 2, 4, RunStyleChange::italic(true)));
  EXPECT_EQ(text.runs, (std::vector<TextRun>{plain_run("ab"), italic_run("cd"), plain_run("ef")}));
  EXPECT_EQ(text.content, "abcdef");
  EXPECT_FALSE(text.italic);
}

TEST(ApplyRunStyleChange, ends_inside_characters_move_back) {
  TextElement text;
  text.content = "\xC3\xA9\xC3\xA9\xC3\xA9";  // three é
  EXPECT_TRUE(apply_run_style_change(text, 3, 5, RunStyleChange::underline(true)));
  ASSERT_EQ(text.runs.size(), 3u);
  EXPECT_EQ(text.runs[0].text, "\xC3\xA9");
  EXPECT_EQ(text.runs[1].text, "\xC3\xA9");
  EXPECT_EQ(text.runs[1].underline, true);
  // Both ends inside the same character leave an empty range.
  TextElement untouched;
  untouched.content = "\xC3\xA9x";
  EXPECT_FALSE(apply_run_style_change(untouched, 1, 1, RunStyleChange::underline(true)));
  EXPECT_FALSE(apply_run_style_change(untouched, 1, 0, RunStyleChange::underline(true)));
}

TEST(ApplyRunStyleChange, bold_off) {
  TextElement nothing_bold;
  nothing_bold.content = "abc";
  const TextElement before = nothing_bold;
  EXPECT_FALSE(apply_run_style_change(nothing_bold, 0, 2, RunStyleChange::bold(false)));
  EXPECT_EQ(nothing_bold, before);

  TextElement bold_element;
  bold_element.content = "abcd";
  bold_element.weight = FontWeight::Bold;
  EXPECT_TRUE(apply_run_style_change(bold_element, 1, 3, RunStyleChange::bold(false)));
  ASSERT_EQ(bold_element.runs.size(), 3u);
  EXPECT_EQ(bold_element.runs[1].weight, FontWeight::Regular);
  EXPECT_EQ(bold_element.weight, FontWeight::Bold);

  // A bold run in a light element goes back to light.
  auto light = with_runs({bold_run("ab"), plain_run("cd")});
  light.weight = FontWeight::Light;
  EXPECT_TRUE(apply_run_style_change(light, 0, 2, RunStyleChange::bold(false)));
  EXPECT_TRUE(light.runs.empty());
  EXPECT_EQ(light.content, "abcd");
}

TEST(ApplyRunStyleChange, colour_equal_to_element_is_no_change) {
  TextElement text;
  text.content = "abc";
  text.color = red;
  EXPECT_FALSE(apply_run_style_change(text, 0, 2, RunStyleChange::text_color(red)));
  EXPECT_TRUE(apply_run_style_change(text, 0, 2, RunStyleChange::text_color(Color{255, 0, 0, 128})));
  ASSERT_EQ(text.runs.size(), 2u);
  EXPECT_EQ(text.runs[0].color, (Color{255, 0, 0, 128}));
  EXPECT_FALSE(text.runs[1].color);
}

TEST(ApplyRunStyleChange, highlight_table) {
  TextElement highlighted;
  highlighted.content = "abcd";
  highlighted.highlight = yellow;
  ASSERT_TRUE(apply_run_style_change(highlighted, 0, 2, RunStyleChange::text_highlight(std::nullopt)));
  EXPECT_EQ(highlighted.runs[0].highlight, RunHighlight::none());
  EXPECT_EQ(highlighted.runs[1].highlight, RunHighlight::inherit());
  // Asking for the element's own colour back removes the override.
  ASSERT_TRUE(apply_run_style_change(highlighted, 0, 2, RunStyleChange::text_highlight(yellow)));
  EXPECT_TRUE(highlighted.runs.empty());

  TextElement no_highlight;
  no_highlight.content = "abcd";
  EXPECT_FALSE(apply_run_style_change(no_highlight, 0, 2, RunStyleChange::text_highlight(std::nullopt)));

  TextRun coloured = plain_run("cd");
  coloured.highlight = RunHighlight::of(blue);
  auto mixed = with_runs({plain_run("ab"), coloured, plain_run("ef")});
  ASSERT_TRUE(apply_run_style_change(mixed, 1, 5, RunStyleChange::text_highlight(std::nullopt)));
  EXPECT_TRUE(mixed.runs.empty());
  EXPECT_EQ(mixed.content, "abcdef");
}

TEST(RunStyle, empty_and_changes_in_order) {
  EXPECT_TRUE(run_style_is_empty(RunStyle{}));
  const std::vector<RunStyle> single = {
      {.bold = false}, {.italic = true}, {.underline = false}, {.color = red}, {.highlight = std::optional<Color>{}}};
  for (const auto& style : single) {
    EXPECT_FALSE(run_style_is_empty(style));
    EXPECT_EQ(run_style_changes(style).size(), 1u);
  }
  const RunStyle all{.bold = true, .italic = false, .underline = true, .color = blue, .highlight = red};
  const std::vector<RunStyleChange> expected = {RunStyleChange::bold(true), RunStyleChange::italic(false),
                                                RunStyleChange::underline(true), RunStyleChange::text_color(blue),
                                                RunStyleChange::text_highlight(red)};
  EXPECT_EQ(run_style_changes(all), expected);
}

}  // namespace
}  // namespace lumivale::core
