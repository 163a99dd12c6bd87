#include "lumivale/editor/navigation/navigation.hpp"
#include "lumivale/editor/commit/commit.hpp"

#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "../session/editor_support.hpp"
#include "lumivale/editor/crop/crop.hpp"
#include "lumivale/editor/session/state.hpp"
#include "lumivale/editor/text_edit/session.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;

core::Element photo(std::uint64_t n) {
  core::Element element;
  element.id = element_id(n);
  element.transform = {100, 100, 200, 100, 0};
  element.kind = core::ImageElement{.asset = "assets/photo.png"};
  return element;
}

core::Element table(std::uint64_t n) {
  core::Element element;
  element.id = element_id(n);
  element.transform = {400, 400, 300, 200, 0};
  element.kind = *core::new_table(std::vector<core::Column>(3), {{"a", "b", "c"}, {"d", "e", "f"}});
  return element;
}

// Three slides: icons and a picture, a table, nothing.
EditorState three_slides() {
  return open_editor(testing::deck_of({testing::free_slide(1, {testing::icon(1), photo(2)}),
                                       testing::free_slide(2, {table(3)}), testing::free_slide(3)}),
                     core::AssetMap{{"assets/photo.png", testing::png_of(400, 200)}});
}

TEST(Navigation, moves_table) {
  constexpr std::size_t huge = std::numeric_limits<std::size_t>::max();
  struct Case {
    std::string name;
    std::size_t from;
    void (*step)(EditorState&);
    std::size_t to;
  };
  const Case cases[] = {
      {"next", 0, [](EditorState& s) { next_slide(s); }, 1},
      {"next on the last slide", 2, [](EditorState& s) { next_slide(s); }, 2},
      {"previous", 2, [](EditorState& s) { previous_slide(s); }, 1},
      {"previous on the first slide", 0, [](EditorState& s) { previous_slide(s); }, 0},
      {"go to", 0, [](EditorState& s) { go_to_slide(s, 2); }, 2},
      {"go to the current slide", 1, [](EditorState& s) { go_to_slide(s, 1); }, 1},
      {"past the end goes to the last", 0, [](EditorState& s) { go_to_slide(s, 7); }, 2},
      {"far past the end", 1, [](EditorState& s) { go_to_slide(s, huge); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = three_slides();
    state.current_slide = c.from;
    state.selected_ids = {element_id(1)};
    state.table_cell_selection = TableCellSelection{element_id(3), {0, 0}, {1, 1}};
    state.guides = {SnapGuide{.position = 5}};
    c.step(state);
    EXPECT_EQ(state.current_slide, c.to);
    const bool moved = c.from != c.to;
    EXPECT_EQ(state.selected_ids.empty(), moved);
    EXPECT_EQ(state.table_cell_selection.has_value(), !moved);
    EXPECT_EQ(state.guides.empty(), moved);
  }
}

TEST(Navigation, waits_for_a_text_edit_and_commits_an_open_crop) {
  EditorState state = three_slides();
  state.text_edit = TextEditSession{.target_id = element_id(1), .editor = TextEditor(20.0f)};
  next_slide(state);
  go_to_slide(state, 2);
  EXPECT_EQ(state.current_slide, 0u);
  state.text_edit.reset();

  state.selected_ids = {element_id(2)};
  ASSERT_TRUE(begin_crop_session(state));
  ASSERT_TRUE(set_crop_rect(state, 120, 110, 60, 50));
  next_slide(state);
  EXPECT_TRUE(state.gesture.idle());
  EXPECT_EQ(state.current_slide, 1u);
  const core::Element* cropped = testing::find(state.deck.slides[0], element_id(2));
  ASSERT_TRUE(cropped);
  EXPECT_EQ(cropped->transform, (core::Transform{120, 110, 60, 50, 0}));
  EXPECT_EQ(history_depth(state), 1u);
}

TEST(Navigation, a_deck_without_slides_stays_at_zero) {
  EditorState state = open_editor(testing::deck_of({}), {});
  next_slide(state);
  previous_slide(state);
  go_to_slide(state, 3);
  cancel_interaction(state);
  EXPECT_EQ(state.current_slide, 0u);
  EXPECT_EQ(state.deck_generation, 0u);
}

TEST(Cancel, closes_the_crop_then_the_text_edit) {
  EditorState state = three_slides();
  state.selected_ids = {element_id(2)};
  ASSERT_TRUE(begin_crop_session(state));
  ASSERT_TRUE(set_crop_rect(state, 120, 110, 60, 50));
  state.text_edit = TextEditSession{.target_id = element_id(1), .editor = TextEditor(20.0f)};
  state.text_selecting = true;
  const std::string before = testing::compact(state.deck);

  cancel_interaction(state);  // the crop, nothing committed
  EXPECT_TRUE(state.gesture.idle());
  EXPECT_TRUE(state.text_edit.has_value());
  EXPECT_EQ(testing::compact(state.deck), before);
  EXPECT_EQ(state.deck_generation, 0u);

  cancel_interaction(state);  // the text edit, its text dropped
  EXPECT_FALSE(state.text_edit.has_value());
  EXPECT_FALSE(state.text_selecting);
  EXPECT_EQ(state.selected_ids, std::vector{element_id(2)});
  EXPECT_EQ(history_depth(state), 0u);
}

TEST(Cancel, a_drag_goes_back_to_the_deck_of_the_press) {
  EditorState state = three_slides();
  const std::string before = testing::compact(state.deck);
  state.selected_ids = {element_id(1)};
  open_command_batch(state);
  state.pointer_interaction = pointer::Move{.element = element_id(1)};
  commit_command(state, testing::move_icon(1, 300));
  state.guides = {SnapGuide{.position = 5}};
  const std::uint64_t generation = state.deck_generation;

  cancel_interaction(state);
  EXPECT_TRUE(std::holds_alternative<pointer::Idle>(state.pointer_interaction));
  EXPECT_FALSE(state.pending_batch.has_value());
  EXPECT_TRUE(state.guides.empty());
  EXPECT_EQ(testing::compact(state.deck), before);
  EXPECT_EQ(state.deck_generation, generation + 1);
  EXPECT_EQ(history_depth(state), 0u);
  EXPECT_EQ(state.selected_ids, std::vector{element_id(1)});
}

TEST(Cancel, an_area_selection_restores_the_selection) {
  EditorState state = three_slides();
  state.selected_ids = {element_id(1), element_id(2)};
  state.pointer_interaction = pointer::AreaSelect{.press_point = {0, 0}, .press_selection = {element_id(2)}};
  cancel_interaction(state);
  EXPECT_TRUE(std::holds_alternative<pointer::Idle>(state.pointer_interaction));
  EXPECT_EQ(state.selected_ids, std::vector{element_id(2)});
  EXPECT_EQ(state.deck_generation, 0u);
}

TEST(Cancel, a_cell_range_first_then_the_table) {
  EditorState state = three_slides();
  state.current_slide = 1;
  state.selected_ids = {element_id(3)};
  state.table_cell_selection = TableCellSelection{element_id(3), {0, 0}, {1, 2}};
  cancel_interaction(state);
  EXPECT_FALSE(state.table_cell_selection.has_value());
  EXPECT_EQ(state.selected_ids, std::vector{element_id(3)});
  cancel_interaction(state);
  EXPECT_TRUE(state.selected_ids.empty());

  // A cell selection that no longer fits the table counts as none.
  state.selected_ids = {element_id(3)};
  state.table_cell_selection = TableCellSelection{element_id(3), {0, 0}, {5, 0}};
  cancel_interaction(state);
  EXPECT_FALSE(state.table_cell_selection.has_value());
  EXPECT_TRUE(state.selected_ids.empty());
}

}  // namespace
}  // namespace lumivale::editor
