#include "lumivale/editor/text_edit/operations.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "lumivale/core/model/text_style.hpp"
#include "text_edit_support.hpp"

namespace lumivale::editor {
namespace {

render::TextContext& context() { return testing::text_context(); }

core::TextElement element(std::string content) { return testing::text_element(std::move(content)); }

// Two runs, the second red, so the session tracks runs.
core::TextElement styled(std::string first, std::string second) {
  core::TextElement text = element("");
  text.runs = {core::TextRun{.text = std::move(first)}, core::TextRun{.text = std::move(second)}};
  text.runs[1].color = core::Color{255, 0, 0, 255};
  return text;
}

TextEditSession session_on(const core::TextElement& text, double width = 0.0) {
  return new_text_edit_session(context(), core::ElementId{}, text, width);
}

std::size_t focus(const TextEditSession& session) { return session.editor.focus().index; }

// The caret's rectangle in layout coordinates.
CaretRect caret(TextEditSession& session) {
  const auto& laid = text_edit_layout(session, context());
  return text_cursor_geometry(laid.layout, laid.text.size(), session.editor.focus(), 0.0f).value();
}

TEST(TextEditOperations, typing_inside_equal_letters_is_recorded_at_the_caret) {
  auto session = session_on(styled("aa", "aa"));
  ASSERT_TRUE(text_edit_select_byte_range(session, context(), 2, 2));
  text_edit_commit_input(session, context(), "a");
  EXPECT_EQ(text_edit_text(session), "aaaaa");
  ASSERT_EQ(session.edits.size(), 1u);
  EXPECT_EQ(session.edits[0], (TextEditRecord{2, 2, "a"}));
  // Inserted text joins the run ending at the caret.
  EXPECT_EQ(session.working.runs[0].text, "aaa");
  EXPECT_EQ(session.working.runs[1].text, "aa");
}

TEST(TextEditOperations, deletion_removes_characters_or_whole_clusters) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t caret;
    bool forward;
    std::string expected;
  };
  const Case cases[] = {
      {"backspace after a combining accent takes only the accent", "xe\u0301", 4, false, "xe"},
      {"backspace after an emoji takes it whole", "a\U0001F600", 5, false, "a"},
      {"backspace after a line break takes it", "a\nb", 2, false, "ab"},
      {"delete before an accented letter takes the cluster", "e\u0301x", 0, true, "x"},
      {"delete at the end does nothing", "ab", 2, true, "ab"},
      {"backspace at the start does nothing", "ab", 0, false, "ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool tracked : {false, true}) {
      auto session = session_on(tracked ? styled(c.text, "") : element(c.text));
      ASSERT_TRUE(text_edit_select_byte_range(session, context(), c.caret, c.caret));
      if (c.forward) {
        text_edit_delete_forward(session, context());
      } else {
        text_edit_backspace(session, context());
      }
      EXPECT_EQ(text_edit_text(session), c.expected);
      EXPECT_EQ(core::text_plain_text(text_edit_current_element(session).first), c.expected);
    }
  }
}

TEST(TextEditOperations, pasted_text_is_sanitised) {
  struct Case {
    std::string pasted;
    bool single_line;
    std::string expected;
  };
  const Case cases[] = {
      {"a\r\nb\rc\td", false, "a\nb\nc d"},
      {"a\r\nb\rc\td", true, "a b c d"},
      {std::string("x\0y", 3), false, "xy"},
      {"x\u0085y\u007f", false, "xy"},
      {"\xff"
       "ok",
       false, "\uFFFDok"},
      {"é\n", true, "é "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sanitize_pasted_text(c.pasted, c.single_line), c.expected) << c.pasted;
  }
  auto session = session_on(element("[]"));
  ASSERT_TRUE(text_edit_select_byte_range(session, context(), 1, 1));
  text_edit_paste_text(session, context(), "a\r\nb");
  text_edit_paste_single_line(session, context(), "\tc\r\n");
  EXPECT_EQ(text_edit_text(session), "[a\nb c ]");
}

TEST(TextEditOperations, cut_returns_the_selection_only_when_there_is_one) {
  auto session = session_on(styled("one ", "two"));
  EXPECT_FALSE(text_edit_cut_selection(session, context()));
  EXPECT_FALSE(text_edit_select_byte_range(session, context(), 7, 2));
  ASSERT_TRUE(text_edit_select_byte_range(session, context(), 2, 6));
  EXPECT_EQ(text_edit_selected_text(session), "e tw");
  EXPECT_EQ(text_edit_cut_selection(session, context()), "e tw");
  EXPECT_EQ(text_edit_text(session), "ono");
  EXPECT_EQ(session.working.runs[0].text, "on");
  EXPECT_EQ(session.working.runs[1].text, "o");
  EXPECT_FALSE(text_edit_selected_text(session));
}

TEST(TextEditOperations, byte_ranges_off_boundaries_or_during_composition_are_refused) {
  auto session = session_on(element("héllo"));
  EXPECT_FALSE(text_edit_select_byte_range(session, context(), 2, 2));  // inside é
  EXPECT_FALSE(text_edit_select_byte_range(session, context(), 4, 1));
  EXPECT_FALSE(text_edit_select_byte_range(session, context(), 0, 9));
  EXPECT_TRUE(text_edit_select_byte_range(session, context(), 1, 3));
  text_edit_set_preedit(session, context(), "ka", std::nullopt);
  EXPECT_FALSE(text_edit_select_byte_range(session, context(), 0, 0));
  EXPECT_FALSE(text_edit_selected_text(session));
  EXPECT_FALSE(text_edit_cut_selection(session, context()));
  text_edit_select_all(session, context());
  EXPECT_EQ(session.editor.selection_range(), (text::TextRange{0, session.editor.text().size()}));
}

TEST(TextEditOperations, composition_commits_into_the_run_it_lands_in) {
  auto session = session_on(styled("ab", "cd"));
  ASSERT_TRUE(text_edit_select_byte_range(session, context(), 3, 3));
  text_edit_set_preedit(session, context(), "k", text::TextRange{1, 1});
  text_edit_set_preedit(session, context(), "ka", text::TextRange{2, 2});
  EXPECT_EQ(text_edit_text(session), "abcd");
  EXPECT_EQ(session.working.runs[1].text, "cd");  // untouched while composing
  EXPECT_EQ(text_edit_layout(session, context()).text, "abckad");
  text_edit_commit_input(session, context(), "か");
  EXPECT_EQ(text_edit_text(session), "abcかd");
  EXPECT_FALSE(session.composition);
  ASSERT_EQ(session.working.runs.size(), 2u);
  EXPECT_EQ(session.working.runs[1].text, "cかd");
  EXPECT_EQ(session.working.runs[1].color, (core::Color{255, 0, 0, 255}));
  EXPECT_EQ(text_edit_edit_records(session), (std::vector<TextEditRecord>{{3, 3, "か"}}));
}

TEST(TextEditOperations, cleared_composition_records_nothing) {
  auto session = session_on(styled("ab", "cd"));
  text_edit_set_preedit(session, context(), "zz", std::nullopt);
  text_edit_set_preedit(session, context(), "", std::nullopt);
  EXPECT_EQ(text_edit_text(session), "abcd");
  text_edit_flush_composition(session);
  EXPECT_TRUE(session.edits.empty());
}

TEST(TextEditOperations, left_and_right_collapse_a_selection_to_its_visual_ends) {
  for (const auto& [direction, expected] :
       {std::pair{CaretDirection::Left, std::size_t{0}}, std::pair{CaretDirection::Right, std::size_t{9}}}) {
    auto session = session_on(element("first\nsec"));
    ASSERT_TRUE(session.editor.select_byte_range(9, 0));  // backwards, as a drag makes it
    text_edit_move_caret(session, context(), direction, false);
    EXPECT_EQ(session.editor.anchor().index, expected);
    EXPECT_EQ(focus(session), expected);
  }
  auto session = session_on(element("ab\ncd"));
  ASSERT_TRUE(text_edit_select_byte_range(session, context(), 1, 1));
  text_edit_move_caret(session, context(), CaretDirection::Right, true);
  text_edit_move_caret(session, context(), CaretDirection::Right, true);
  EXPECT_EQ(session.editor.anchor().index, 1u);
  text_edit_move_caret(session, context(), CaretDirection::Right, false);
  EXPECT_EQ(session.editor.anchor(), session.editor.focus());
  const std::size_t crossed = focus(session);
  EXPECT_GE(crossed, 3u);
  text_edit_move_caret(session, context(), CaretDirection::Left, false);
  text_edit_move_caret(session, context(), CaretDirection::Left, false);
  EXPECT_LT(focus(session), crossed);
}

TEST(TextEditOperations, vertical_and_line_edge_moves) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t caret;
    CaretDirection direction;
    std::size_t expected;
  };
  const Case cases[] = {
      {"up on the first line goes to its start", "abc\ndef", 2, CaretDirection::Up, 0},
      {"down on the last line goes to its end", "abc\ndef", 5, CaretDirection::Down, 7},
      {"line end stops before a break", "abc\ndef", 1, CaretDirection::LineEnd, 3},
      {"line end of the last line", "abc\ndef", 4, CaretDirection::LineEnd, 7},
      {"line start", "abc\ndef", 6, CaretDirection::LineStart, 4},
      {"down keeps the column", "abc\ndef", 1, CaretDirection::Down, 5},
      {"up keeps the column", "abc\ndef", 6, CaretDirection::Up, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto session = session_on(element(c.text));
    ASSERT_TRUE(text_edit_select_byte_range(session, context(), c.caret, c.caret));
    text_edit_move_caret(session, context(), c.direction, false);
    EXPECT_EQ(focus(session), c.expected);
  }
}

TEST(TextEditOperations, series_of_down_keeps_the_first_x) {
  auto session = session_on(element("a long first line\nab\na long first line"));
  ASSERT_TRUE(text_edit_select_byte_range(session, context(), 12, 12));
  const double x = caret(session).x0;
  text_edit_move_caret(session, context(), CaretDirection::Down, false);
  EXPECT_EQ(focus(session), 20u);  // the end of the short line
  text_edit_move_caret(session, context(), CaretDirection::Down, false);
  EXPECT_EQ(focus(session), 21u + 12u);
  EXPECT_NEAR(caret(session).x0, x, 0.5);
  // Any other move forgets the column.
  text_edit_move_caret(session, context(), CaretDirection::Left, false);
  EXPECT_FALSE(session.selection_memory->remembered_x);
}

TEST(TextEditOperations, clicks_words_and_drags) {
  auto session = session_on(element("one two three"));
  const auto& laid = text_edit_layout(session, context());
  auto x_of = [&](std::size_t index) {
    return float(text_cursor_geometry(laid.layout, laid.text.size(), {index, Affinity::Downstream}, 0.0f)->x0);
  };
  const float xs[] = {x_of(1), x_of(5), x_of(9), x_of(13) + 40.0f};
  const float y = 5.0f;

  text_edit_click_at(session, context(), xs[1] + 0.1f, y);
  EXPECT_EQ(session.editor.selection_range(), (text::TextRange{5, 5}));

  text_edit_select_word_at(session, context(), xs[1] + 1.0f, y);
  EXPECT_EQ(session.editor.selection_range(), (text::TextRange{4, 7}));
  text_edit_drag_to(session, context(), xs[2] + 1.0f, y);
  EXPECT_EQ(session.editor.anchor().index, 4u);
  EXPECT_EQ(focus(session), 13u);
  text_edit_drag_to(session, context(), xs[0], y);
  EXPECT_EQ(session.editor.anchor().index, 7u);
  EXPECT_EQ(focus(session), 0u);

  text_edit_select_word_at(session, context(), xs[3], y);
  EXPECT_EQ(session.editor.selection_range(), (text::TextRange{13, 13}));

  text_edit_click_at(session, context(), xs[0], y);
  text_edit_drag_to(session, context(), xs[2] + 1.0f, y);
  EXPECT_EQ(session.editor.anchor().index, 1u);
  EXPECT_EQ(focus(session), 9u);
}

TEST(TextEditOperations, run_tracking_starts_from_the_current_text) {
  auto session = session_on(element("plain"));
  text_edit_commit_input(session, context(), "!");
  EXPECT_TRUE(session.edits.empty());
  EXPECT_EQ(core::text_plain_text(session.working), "plain");
  EXPECT_EQ(text_edit_begin_run_tracking(session), (text::TextRange{6, 6}));
  EXPECT_EQ(core::text_plain_text(session.working), "plain!");
  EXPECT_EQ(session.edits, (std::vector<TextEditRecord>{{5, 5, "!"}}));
  text_edit_set_preedit(session, context(), "x", std::nullopt);
  EXPECT_FALSE(text_edit_begin_run_tracking(session));
}

}  // namespace
}  // namespace lumivale::editor
