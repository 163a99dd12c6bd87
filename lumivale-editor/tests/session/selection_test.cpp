#include <gtest/gtest.h>

#include "editor_support.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/session/state.hpp"
#include "lumivale/editor/session/undo.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;
using testing::free_slide;
using testing::icon;
using testing::slide_id;

TEST(SelectionSnapshot, undo_selects_deleted_elements_again_on_their_slide) {
  struct Case {
    const char* name;
    std::size_t slide_at_undo;
    std::vector<core::ElementId> selected_at_undo;
    std::vector<core::ElementId> selected_after_undo;
  };
  const Case cases[] = {
      {"same slide", 0, {element_id(2)}, {element_id(3), element_id(1)}},
      {"another slide", 1, {element_id(4), element_id(1)}, {element_id(4)}},
  };
  for (const Case& c : cases) {
    EditorState state =
        open_editor(testing::deck_of({free_slide(1, {icon(1), icon(2), icon(3)}), free_slide(2, {icon(4)})}), {});
    state.selected_ids = {element_id(3), element_id(1)};
    delete_selected_elements(state);
    ASSERT_EQ(state.deck.slides[0].elements.size(), 1u) << c.name;
    const SelectionSnapshot recorded{slide_id(1), {element_id(3), element_id(1)}, 1};
    EXPECT_EQ(state.selection_snapshots, std::vector{recorded}) << c.name;

    state.current_slide = c.slide_at_undo;
    state.selected_ids = c.selected_at_undo;
    undo(state);
    EXPECT_EQ(state.deck.slides[0].elements.size(), 3u) << c.name;
    EXPECT_EQ(state.selected_ids, c.selected_after_undo) << c.name;
  }
}

TEST(SelectionSnapshot, deleted_template_element_comes_back_through_its_override) {
  core::Deck deck = testing::deck_with_cover();
  EditorState state = open_editor(std::move(deck), {});
  const core::ElementId title = testing::keyed(state.deck.slides[0], "title")->id;
  state.selected_ids = {title, element_id(90)};
  delete_selected_elements(state);
  EXPECT_FALSE(testing::keyed(state.deck.slides[0], "title"));
  EXPECT_FALSE(testing::find(state.deck.slides[0], element_id(90)));
  EXPECT_EQ(history_depth(state), 1u);
  undo(state);
  EXPECT_EQ(state.selected_ids, (std::vector{title, element_id(90)}));
}

// With no slides left nothing reads a current slide; an undo brings the slide back.
TEST(NoSlides, current_slide_stays_zero_and_edits_do_nothing) {
  EditorState state = open_editor(testing::deck_of({free_slide(1, {icon(1)})}), {});
  commit_command(state, core::cmd::DeleteSlide{slide_id(1)});
  EXPECT_TRUE(state.deck.slides.empty());
  EXPECT_EQ(state.current_slide, 0u);
  EXPECT_EQ(current_slide_id(state), std::nullopt);

  const std::uint64_t generation = state.deck_generation;
  state.selected_ids = {element_id(1)};
  insert_element_and_select(state, icon(5));
  EXPECT_FALSE(set_element_transforms(state, {{element_id(1), {1.0, 2.0, 3.0, 4.0, 0.0}}}));
  delete_selected_elements(state);
  commit_gesture_transforms(state, {element_id(1)});
  EXPECT_EQ(state.deck_generation, generation);
  EXPECT_EQ(state.selected_ids, std::vector{element_id(1)});
  EXPECT_EQ(history_depth(state), 1u);

  undo(state);
  ASSERT_EQ(state.deck.slides.size(), 1u);
  EXPECT_EQ(current_slide_id(state), slide_id(1));
}

TEST(CurrentSlide, clamped_after_every_reread) {
  EditorState state = open_editor(testing::deck_of({free_slide(1), free_slide(2), free_slide(3)}), {});
  state.current_slide = 2;
  commit_command(state, core::cmd::DeleteSlide{slide_id(3)});
  EXPECT_EQ(state.current_slide, 1u);
  undo(state);
  EXPECT_EQ(state.current_slide, 1u);
  state.current_slide = 2;
  commit_command(state, core::cmd::DeleteSlide{slide_id(2)});
  commit_command(state, core::cmd::DeleteSlide{slide_id(3)});
  EXPECT_EQ(state.current_slide, 0u);
}

TEST(InsertElementAndSelect, selects_the_new_element_alone) {
  EditorState state = open_editor(testing::deck_of({free_slide(1, {icon(1)})}), {});
  state.selected_ids = {element_id(1)};
  state.table_cell_selection = TableCellSelection{element_id(1), {}, {}};
  insert_element_and_select(state, icon(5));
  EXPECT_EQ(state.deck.slides[0].elements.back().id, element_id(5));
  EXPECT_EQ(state.selected_ids, std::vector{element_id(5)});
  EXPECT_FALSE(state.table_cell_selection);
  EXPECT_EQ(history_depth(state), 1u);
}

}  // namespace
}  // namespace lumivale::editor
