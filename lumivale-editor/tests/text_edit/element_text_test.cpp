#include "lumivale/editor/text_edit/element_text.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lumivale/core/model/text_style.hpp"
#include "lumivale/editor/text_edit/operations.hpp"
#include "text_edit_support.hpp"

namespace lumivale::editor {
namespace {

render::TextContext& context() { return testing::text_context(); }

constexpr core::Color red{255, 0, 0, 255};

// "ab" plain, then "cd" red.
core::TextElement two_runs() {
  core::TextElement text = testing::text_element("");
  text.runs = {core::TextRun{.text = "ab"}, core::TextRun{.text = "cd"}};
  text.runs[1].color = red;
  return text;
}

TextEditSession session_on(const core::TextElement& text) {
  return new_text_edit_session(context(), core::ElementId{}, text, 0.0);
}

TEST(TextEditElementText, what_a_session_commits) {
  struct Case {
    const char* name;
    std::function<void(TextEditSession&)> edit;
    std::optional<std::string> stored;  // plain text of the stored element; none: nothing to store
  };
  const Case cases[] = {
      {"caret moves only", [](TextEditSession& s) { text_edit_move_caret(s, context(), CaretDirection::Left, false); },
       std::nullopt},
      {"typed then deleted",
       [](TextEditSession& s) {
         text_edit_commit_input(s, context(), "xy");
         text_edit_backspace(s, context());
         text_edit_backspace(s, context());
       },
       std::nullopt},
      // Pasted text is plain: "bc" joins the run before it, so the runs differ.
      {"cut across runs and pasted back",
       [](TextEditSession& s) {
         ASSERT_TRUE(text_edit_select_byte_range(s, context(), 1, 3));
         const auto cut = text_edit_cut_selection(s, context());
         text_edit_paste_text(s, context(), cut.value());
       },
       "abcd"},
      {"typed", [](TextEditSession& s) { text_edit_commit_input(s, context(), "!"); }, "abcd!"},
      {"equal text, changed run", [](TextEditSession& s) { s.working.runs[0].italic = true; }, "abcd"},
      {"an open composition is not stored",
       [](TextEditSession& s) { text_edit_set_preedit(s, context(), "zz", std::nullopt); }, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto session = session_on(two_runs());
    c.edit(session);
    const auto stored = text_edit_to_element_text(session, session.initial);
    EXPECT_EQ(text_edit_has_changes(session), c.stored.has_value());
    ASSERT_EQ(stored.has_value(), c.stored.has_value());
    if (stored) {
      EXPECT_EQ(core::text_plain_text(*stored), *c.stored);
    }
  }
}

TEST(TextEditElementText, typed_text_keeps_the_runs_it_joined) {
  auto session = session_on(two_runs());
  ASSERT_TRUE(text_edit_select_byte_range(session, context(), 3, 3));
  text_edit_commit_input(session, context(), "é");
  const auto stored = text_edit_to_element_text(session, session.initial);
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->runs.size(), 2u);
  EXPECT_EQ(stored->runs[0].text, "ab");
  EXPECT_EQ(stored->runs[1].text, "céd");
  EXPECT_EQ(stored->runs[1].color, red);
}

TEST(TextEditElementText, tracking_changes_only_when_something_differs) {
  struct Case {
    const char* name;
    std::optional<float> element;
    std::optional<float> run;
    std::optional<float> value;
    bool changed;
  };
  const Case cases[] = {
      {"none to none", std::nullopt, std::nullopt, std::nullopt, false},
      {"equal value", 2.0f, std::nullopt, 2.0f, false},
      {"new value", 2.0f, std::nullopt, 3.0f, true},
      {"set from none", std::nullopt, std::nullopt, 1.5f, true},
      {"cleared", 2.0f, std::nullopt, std::nullopt, true},
      {"equal value but a run overrides it", 2.0f, 4.0f, 2.0f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto text = two_runs();
    text.tracking = c.element;
    text.runs[0].tracking = c.run;
    EXPECT_EQ(apply_text_tracking(text, c.value), c.changed);
    EXPECT_EQ(text.tracking, c.changed ? c.value : c.element);
    for (const auto& run : text.runs) EXPECT_EQ(run.tracking, c.changed ? std::nullopt : run.tracking);
  }
}

TEST(TextEditElementText, session_tracking_and_rebase) {
  auto session = session_on(two_runs());
  text_edit_set_preedit(session, context(), "k", std::nullopt);
  EXPECT_FALSE(text_edit_apply_tracking(session, 2.0f));
  text_edit_commit_input(session, context(), "k");
  EXPECT_TRUE(text_edit_apply_tracking(session, 2.0f));
  EXPECT_FALSE(text_edit_apply_tracking(session, 2.0f));
  EXPECT_EQ(text_edit_layout(session, context()).text, "abcdk");

  auto stored = text_edit_to_element_text(session, session.initial);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->tracking, 2.0f);
  stored->color = red;
  text_edit_rebase(session, *stored);
  EXPECT_TRUE(session.edits.empty());
  EXPECT_EQ(session.display_color, red);
  EXPECT_FALSE(text_edit_has_changes(session));
  text_edit_commit_input(session, context(), "!");
  EXPECT_EQ(core::text_plain_text(text_edit_to_element_text(session, session.initial).value()), "abcdk!");
}

}  // namespace
}  // namespace lumivale::editor
