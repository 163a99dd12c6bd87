// Text edits and slides: a close commits to the slide now holding the element
// after a remote insert; focusing a slide.
#include "lumivale/editor/navigation/navigation.hpp"
#include "lumivale/editor/text_edit/editing.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "../session/editor_support.hpp"
#include "editing_support.hpp"
#include "lumivale/editor/text_edit/operations.hpp"
#include "text_edit_support.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;
using testing::free_editor;
using testing::shown_text;
using testing::text_box;
using testing::text_context;
using testing::type_at_end;

TEST(TextEditing, commits_go_to_the_slide_holding_the_element_after_a_remote_insert) {
  struct Case {
    const char* name;
    std::function<void(EditorState&)> commit;
    std::optional<float> tracking;
  };
  const Case cases[] = {
      {"closing the session", [](EditorState& s) { end_text_edit(s); }, std::nullopt},
      {"setting the letter spacing", [](EditorState& s) { EXPECT_TRUE(set_text_tracking(s, 3.0f)); }, 3.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = free_editor();
    ASSERT_TRUE(begin_text_edit(state, text_context(), element_id(1)));
    type_at_end(state, "!");
    testing::receive_from_peer(state, core::cmd::InsertSlide{testing::free_slide(7), 0}, "remote");
    reread_deck(state);
    ASSERT_EQ(state.deck.slides.size(), 2u);
    ASSERT_EQ(state.deck.slides[1].id, testing::slide_id(1));
    c.commit(state);
    EXPECT_EQ(shown_text(state.deck.slides[1], element_id(1)), "Hello!");
    EXPECT_EQ(testing::find(state.deck.slides[1], element_id(1))->kind.as<core::TextElement>()->tracking, c.tracking);
    EXPECT_TRUE(state.deck.slides[0].elements.empty());
  }
}

TEST(TextEditing, focusing_a_slide) {
  struct Case {
    const char* name;
    bool editing;
    std::size_t index;
    std::size_t current;
    bool focused;
  };
  const Case cases[] = {
      {"the second slide", false, 1, 1, true},
      {"past the end", false, 9, 2, true},
      {"while a text is open", true, 2, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = open_editor(testing::deck_of({testing::free_slide(1, {text_box(1, "Hello")}),
                                                      testing::free_slide(2), testing::free_slide(3)}),
                                    {});
    state.selected_ids = {element_id(1)};
    if (c.editing) {
      ASSERT_TRUE(begin_text_edit(state, text_context(), element_id(1)));
    }
    focus_slide_at(state, c.index);
    EXPECT_EQ(state.current_slide, c.current);
    EXPECT_EQ(state.slide_focus, c.focused);
    EXPECT_EQ(state.selected_ids.empty(), c.focused);
    EXPECT_EQ(current_slide_id(state), testing::slide_id(c.current + 1));
  }
}

}  // namespace
}  // namespace lumivale::editor
