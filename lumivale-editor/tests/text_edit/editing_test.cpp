// Opening and closing text edit sessions: what a close commits.
#include "lumivale/editor/text_edit/editing.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "../session/editor_support.hpp"
#include "editing_support.hpp"
#include "lumivale/editor/session/undo.hpp"
#include "lumivale/editor/text_edit/operations.hpp"
#include "text_edit_support.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;
using testing::free_editor;
using testing::shown_text;
using testing::text_context;
using testing::type_at_end;

TEST(TextEditing, opening_closes_and_commits_the_previous_session) {
  struct Case {
    const char* name;
    core::ElementId id;
    bool opens;
  };
  const Case cases[] = {
      {"a text element", element_id(1), true},
      {"a locked text element", element_id(2), false},
      {"an icon", element_id(3), false},
      {"no such element", element_id(9), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = free_editor();
    ASSERT_TRUE(begin_text_edit(state, text_context(), element_id(1)));
    EXPECT_EQ(state.selected_ids, std::vector{element_id(1)});
    EXPECT_EQ(state.text_edit->editor.selection_range(), (text::TextRange{0, 5}));
    type_at_end(state, "!");
    EXPECT_TRUE(open_text_has_changes(state));
    const auto depth = history_depth(state);

    EXPECT_EQ(begin_text_edit(state, text_context(), c.id), c.opens);
    EXPECT_EQ(state.text_edit.has_value(), c.opens);
    EXPECT_EQ(shown_text(state.deck.slides[0], element_id(1)), "Hello!");
    EXPECT_EQ(history_depth(state), depth + 1);
    end_text_edit(state);
    EXPECT_EQ(history_depth(state), depth + 1);
    undo(state);
    EXPECT_EQ(shown_text(state.deck.slides[0], element_id(1)), "Hello");
  }
}

TEST(TextEditing, closing_commits_only_a_change) {
  struct Case {
    const char* name;
    std::function<void(EditorState&)> edit;
    bool commits;
  };
  const Case cases[] = {
      {"nothing typed", [](EditorState&) {}, false},
      {"typed then deleted",
       [](EditorState& s) {
         type_at_end(s, "ab");
         text_edit_backspace(*s.text_edit, text_context());
         text_edit_backspace(*s.text_edit, text_context());
       },
       false},
      {"typed", [](EditorState& s) { type_at_end(s, "ab"); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = free_editor();
    ASSERT_TRUE(begin_text_edit(state, text_context(), element_id(1)));
    c.edit(state);
    const auto depth = history_depth(state);
    end_text_edit(state);
    EXPECT_FALSE(state.text_edit);
    EXPECT_FALSE(open_text_has_changes(state));
    EXPECT_EQ(history_depth(state), c.commits ? depth + 1 : depth);
  }
}

}  // namespace
}  // namespace lumivale::editor
