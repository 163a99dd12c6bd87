#include "lumivale/editor/text_edit/editing.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "../editor/editor_support.hpp"
#include "lumivale/core/model/text_style.hpp"
#include "lumivale/editor/editor/undo.hpp"
#include "lumivale/editor/text_edit/operations.hpp"
#include "text_edit_support.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;
using testing::keyed;

render::TextContext& context() { return testing::text_context(); }

core::Element text_box(std::uint64_t n, std::string content, bool locked = false) {
  core::Element element;
  element.id = element_id(n);
  element.transform = {100.0, 100.0, 400.0, 80.0, 0.0};
  element.locked = locked;
  element.kind = testing::text_element(std::move(content));
  return element;
}

// Slide 1: text 1 "Hello", locked text 2, icon 3.
EditorState free_editor() {
  return open_editor(testing::deck_of({testing::free_slide(
                         1, {text_box(1, "Hello"), text_box(2, "Fixed", true), testing::icon(3)})}),
                     {});
}

std::string shown_text(const core::Slide& slide, const core::ElementId& id) {
  const auto* element = testing::find(slide, id);
  const auto* text = element ? element->kind.as<core::TextElement>() : nullptr;
  return text ? core::text_plain_text(*text) : "";
}

void type_at_end(EditorState& state, std::string_view typed) {
  auto& session = *state.text_edit;
  const std::size_t end = text_edit_text(session).size();
  ASSERT_TRUE(text_edit_select_byte_range(session, context(), end, end));
  text_edit_commit_input(session, context(), typed);
}

TEST(TextEditing, OpeningClosesAndCommitsThePreviousSession) {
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
    ASSERT_TRUE(begin_text_edit(state, context(), element_id(1)));
    EXPECT_EQ(state.selected_ids, std::vector{element_id(1)});
    EXPECT_EQ(state.text_edit->editor.selection_range(), (text::TextRange{0, 5}));
    type_at_end(state, "!");
    EXPECT_TRUE(open_text_has_changes(state));
    const auto depth = history_depth(state);

    EXPECT_EQ(begin_text_edit(state, context(), c.id), c.opens);
    EXPECT_EQ(state.text_edit.has_value(), c.opens);
    EXPECT_EQ(shown_text(state.deck.slides[0], element_id(1)), "Hello!");
    EXPECT_EQ(history_depth(state), depth + 1);
    end_text_edit(state);
    EXPECT_EQ(history_depth(state), depth + 1);
    undo(state);
    EXPECT_EQ(shown_text(state.deck.slides[0], element_id(1)), "Hello");
  }
}

TEST(TextEditing, ClosingCommitsOnlyAChange) {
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
         text_edit_backspace(*s.text_edit, context());
         text_edit_backspace(*s.text_edit, context());
       },
       false},
      {"typed", [](EditorState& s) { type_at_end(s, "ab"); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = free_editor();
    ASSERT_TRUE(begin_text_edit(state, context(), element_id(1)));
    c.edit(state);
    const auto depth = history_depth(state);
    end_text_edit(state);
    EXPECT_FALSE(state.text_edit);
    EXPECT_FALSE(open_text_has_changes(state));
    EXPECT_EQ(history_depth(state), c.commits ? depth + 1 : depth);
  }
}

TEST(TextEditing, TypingIntoALinkedTitleWritesTheSlot) {
  EditorState state = open_editor(testing::deck_with_cover(), {});
  const core::ElementId title = keyed(state.deck.slides[0], "title")->id;
  ASSERT_TRUE(begin_text_edit(state, context(), title));
  type_at_end(state, " there");
  end_text_edit(state);
  const auto& slide = state.deck.slides[0];
  const auto* binding = slide.template_binding->binding();
  ASSERT_TRUE(binding);
  EXPECT_EQ(binding->slots.at("title"), core::SlotValue(std::string("Hello there")));
  EXPECT_TRUE(binding->overrides.empty());
  EXPECT_EQ(shown_text(slide, keyed(slide, "title")->id), "Hello there");
}

TEST(TextEditing, ClosingWritesToTheSlideHoldingTheElementAfterARemoteInsert) {
  EditorState state = free_editor();
  ASSERT_TRUE(begin_text_edit(state, context(), element_id(1)));
  type_at_end(state, "!");
  testing::receive_from_peer(state, core::cmd::InsertSlide{testing::free_slide(7), 0}, "remote");
  reread_deck(state);
  ASSERT_EQ(state.deck.slides.size(), 2u);
  ASSERT_EQ(state.deck.slides[1].id, testing::slide_id(1));
  end_text_edit(state);
  EXPECT_EQ(shown_text(state.deck.slides[1], element_id(1)), "Hello!");
  EXPECT_TRUE(state.deck.slides[0].elements.empty());
}

}  // namespace
}  // namespace lumivale::editor
