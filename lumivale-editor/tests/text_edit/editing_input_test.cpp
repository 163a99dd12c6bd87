// Input forwarded to the open session only, and the letter spacing of the
// selected or open text, committed only when it changes.
#include "lumivale/editor/text_edit/editing.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "../session/editor_support.hpp"
#include "editing_support.hpp"
#include "lumivale/editor/text_edit/operations.hpp"
#include "text_edit_support.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;
using testing::free_editor;
using testing::shown_text;
using testing::text_context;
using testing::type_at_end;

TEST(TextEditing, open_text_forwards_reach_only_an_open_session) {
  EditorState state = free_editor();
  open_text_commit_input(state, text_context(), "x");
  open_text_backspace(state, text_context());
  EXPECT_FALSE(state.text_edit);
  EXPECT_EQ(shown_text(state.deck.slides[0], element_id(1)), "Hello");

  ASSERT_TRUE(begin_text_edit(state, text_context(), element_id(1)));
  open_text_commit_input(state, text_context(), "Hey");
  open_text_set_preedit(state, text_context(), "you", text::TextRange{3, 3});
  EXPECT_EQ(text_edit_text(*state.text_edit), "Hey");
  open_text_commit_input(state, text_context(), "yo");
  open_text_backspace(state, text_context());
  open_text_select_all(state, text_context());
  EXPECT_EQ(text_edit_selected_text(*state.text_edit), "Heyy");
  ASSERT_TRUE(text_edit_select_byte_range(*state.text_edit, text_context(), 0, 0));
  open_text_delete_forward(state, text_context());
  end_text_edit(state);
  EXPECT_EQ(shown_text(state.deck.slides[0], element_id(1)), "eyy");
}

std::optional<float> stored_tracking(const EditorState& state) {
  const auto* element = testing::find(state.deck.slides[0], element_id(1));
  return element->kind.as<core::TextElement>()->tracking;
}

TEST(TextEditing, letter_spacing_commits_only_a_change) {
  struct Case {
    const char* name;
    std::function<void(EditorState&)> setup;
    std::optional<float> tracking;
    bool commits;
    const char* stored;
  };
  const auto open_box = [](EditorState& s) { ASSERT_TRUE(begin_text_edit(s, text_context(), element_id(1))); };
  const auto select_box = [](EditorState& s) { s.selected_ids = {element_id(1)}; };
  const Case cases[] = {
      {"the selected element", select_box, 2.0f, true, "Hello"},
      {"the selected element, same value", select_box, std::nullopt, false, "Hello"},
      {"a non-finite value", select_box, std::numeric_limits<float>::infinity(), false, "Hello"},
      {"no element selected", [](EditorState&) {}, 2.0f, false, "Hello"},
      {"the icon selected", [](EditorState& s) { s.selected_ids = {element_id(3)}; }, 2.0f, false, "Hello"},
      {"an open session", open_box, 2.0f, true, "Hello"},
      {"an open session with typing",
       [&](EditorState& s) {
         open_box(s);
         type_at_end(s, "!");
       },
       2.0f, true, "Hello!"},
      {"an open session, same value, typing kept open",
       [&](EditorState& s) {
         open_box(s);
         type_at_end(s, "!");
       },
       std::nullopt, false, "Hello"},
      {"during a composition",
       [&](EditorState& s) {
         open_box(s);
         text_edit_set_preedit(*s.text_edit, text_context(), "ka", std::nullopt);
       },
       2.0f, false, "Hello"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = free_editor();
    c.setup(state);
    const bool was_open = state.text_edit.has_value();
    const auto depth = history_depth(state);
    EXPECT_EQ(set_text_tracking(state, c.tracking), c.commits);
    const std::size_t steps = !c.commits ? 0 : std::string_view(c.stored) == "Hello" ? 1 : 2;  // typing, then spacing
    EXPECT_EQ(history_depth(state), depth + steps);
    EXPECT_EQ(stored_tracking(state), c.commits ? c.tracking : std::nullopt);
    EXPECT_EQ(shown_text(state.deck.slides[0], element_id(1)), c.stored);
    ASSERT_EQ(state.text_edit.has_value(), was_open);
    if (was_open && c.commits) {
      EXPECT_FALSE(open_text_has_changes(state));
      EXPECT_EQ(state.text_edit->initial.tracking, c.tracking);
    }
  }
}

}  // namespace
}  // namespace lumivale::editor
