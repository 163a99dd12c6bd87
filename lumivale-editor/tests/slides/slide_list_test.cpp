#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../net/relayed_peer.hpp"
#include "../session/editor_support.hpp"
#include "lumivale/editor/slides/slide_commands.hpp"
#include "lumivale/editor/text_edit/session.hpp"

namespace lumivale::editor {
namespace {

using testing::compact;
using testing::deck_of;
using testing::element_id;
using testing::free_slide;
using testing::icon;
using testing::slide_id;

// Slide k (1-based) holds icon k.
EditorState slides_of(std::size_t count, std::size_t current) {
  std::vector<core::Slide> slides;
  for (std::uint64_t k = 1; k <= count; ++k) slides.push_back(free_slide(k, {icon(k)}));
  EditorState state = open_editor(deck_of(std::move(slides)), {});
  state.current_slide = current;
  return state;
}

// 1-based numbers of the original slides in deck order; 0 for a slide that was added.
std::vector<std::uint64_t> slide_numbers(const EditorState& state) {
  std::vector<std::uint64_t> numbers;
  for (const auto& slide : state.deck.slides) {
    numbers.push_back(slide.id.value.high == 1 ? slide.id.value.low : 0);
  }
  return numbers;
}

TEST(SlideList, actions_act_on_the_given_slide_and_show_the_result) {
  using A = SlideListAction;
  struct Case {
    const char* name;
    std::size_t n;
    A action;
    std::vector<std::uint64_t> order;
    std::size_t current_after;
  };
  const std::vector<Case> cases = {
      {"delete the last of five", 4, A::remove, {1, 2, 3, 4}, 3},
      {"delete the second: the former third is current", 1, A::remove, {1, 3, 4, 5}, 1},
      {"insert before the first", 0, A::insert_before, {0, 1, 2, 3, 4, 5}, 0},
      {"insert after the last", 4, A::insert_after, {1, 2, 3, 4, 5, 0}, 5},
      {"insert after a middle slide", 1, A::insert_after, {1, 2, 0, 3, 4, 5}, 2},
      {"duplicate follows its slide", 2, A::duplicate, {1, 2, 3, 0, 4, 5}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = slides_of(5, 3);
    state.selected_ids = {element_id(4)};
    testing::RelayedPeer peer(state);
    const HistoryDepth depth = history_depth(state);
    slide_list_action(state, c.n, c.action);
    EXPECT_EQ(slide_numbers(state), c.order);
    EXPECT_EQ(state.current_slide, c.current_after);
    EXPECT_EQ(history_depth(state), depth + 1);
    EXPECT_TRUE(state.selected_ids.empty());
    EXPECT_TRUE(state.slide_focus);
    peer.check();
  }
}

TEST(SlideList, duplicate_copies_the_slide_content) {
  EditorState state = slides_of(2, 0);
  slide_list_action(state, 1, SlideListAction::duplicate);
  ASSERT_EQ(state.deck.slides.size(), 3u);
  const core::Slide& copy = state.deck.slides[2];
  EXPECT_NE(copy.id, slide_id(2));
  ASSERT_EQ(copy.elements.size(), 1u);
  EXPECT_NE(copy.elements[0].id, element_id(2));
  EXPECT_EQ(copy.elements[0].transform, state.deck.slides[1].elements[0].transform);
}

TEST(SlideList, the_only_slide_is_not_deleted_but_the_focus_moves) {
  EditorState state = slides_of(1, 0);
  state.selected_ids = {element_id(1)};
  const std::string before = compact(state.deck);
  const HistoryDepth depth = history_depth(state);
  slide_list_action(state, 0, SlideListAction::remove);
  EXPECT_EQ(compact(state.deck), before);
  EXPECT_EQ(history_depth(state), depth);
  EXPECT_TRUE(state.selected_ids.empty());
  EXPECT_TRUE(state.slide_focus);
}

TEST(SlideList, index_past_the_last_or_busy_does_nothing_at_all) {
  struct Case {
    const char* name;
    std::size_t n;
    bool busy;
  };
  const std::vector<Case> cases = {{"index equal to the count", 3, false}, {"busy", 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = slides_of(3, 0);
    state.selected_ids = {element_id(1)};
    if (c.busy) state.text_edit = TextEditSession{.target_id = element_id(1), .editor = TextEditor(20.0f)};
    const std::string before = compact(state.deck);
    slide_list_action(state, c.n, SlideListAction::remove);
    EXPECT_EQ(compact(state.deck), before);
    EXPECT_EQ(state.current_slide, 0u);
    EXPECT_EQ(state.selected_ids, std::vector{element_id(1)});
    EXPECT_FALSE(state.slide_focus);
  }
}

TEST(SlideList, new_slide_command_follows_the_current_slide_in_the_theme_background) {
  EditorState state = slides_of(2, 0);
  state.deck.theme.colors.background = *core::parse_hex_color("#112233");
  insert_slide_after_current(state);
  EXPECT_EQ(slide_numbers(state), (std::vector<std::uint64_t>{1, 0, 2}));
  EXPECT_EQ(state.current_slide, 1u);
  EXPECT_TRUE(state.slide_focus);
  const core::Slide& made = state.deck.slides[1];
  EXPECT_TRUE(made.elements.empty());
  EXPECT_EQ(made.background, core::Background(*core::parse_hex_color("#112233")));
}

TEST(SlideList, new_slides_need_a_slide) {
  for (auto* insert : {insert_slide_after_current, insert_blank_slide}) {
    EditorState state = open_editor(deck_of({}), {});
    const HistoryDepth depth = history_depth(state);
    insert(state);
    EXPECT_TRUE(state.deck.slides.empty());
    EXPECT_EQ(state.current_slide, 0u);
    EXPECT_EQ(history_depth(state), depth);
  }
}

TEST(SlideList, duplicate_command_follows_the_focus) {
  struct Case {
    const char* name;
    bool slide_focus;
    bool selected;
    std::size_t slides_after;
    std::size_t elements_after;  // on the first slide
  };
  const std::vector<Case> cases = {
      {"list focus, nothing selected: the slide", true, false, 3, 1},
      {"list focus, an element selected: the element", true, true, 2, 2},
      {"canvas focus, an element selected: the element", false, true, 2, 2},
      {"canvas focus, nothing selected: nothing", false, false, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = slides_of(2, 0);
    state.slide_focus = c.slide_focus;
    if (c.selected) state.selected_ids = {element_id(1)};
    duplicate_selection_or_slide(state);
    EXPECT_EQ(state.deck.slides.size(), c.slides_after);
    EXPECT_EQ(state.deck.slides[0].elements.size(), c.elements_after);
  }
}

TEST(SlideList, delete_key_takes_the_slide_only_from_the_list_with_nothing_selected) {
  struct Case {
    const char* name;
    std::size_t slides;
    bool slide_focus;
    bool selected;
    std::size_t slides_after;
    std::size_t elements_after;  // on slide 1
  };
  const std::vector<Case> cases = {
      {"list focus, nothing selected: the slide", 3, true, false, 2, 1},
      {"list focus, an element selected: the element", 3, true, true, 3, 0},
      {"canvas focus: the selected element", 3, false, true, 3, 0},
      {"canvas focus, nothing selected: nothing", 3, false, false, 3, 1},
      {"the only slide stays", 1, true, false, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = slides_of(c.slides, 0);
    state.slide_focus = c.slide_focus;
    if (c.selected) state.selected_ids = {element_id(1)};
    delete_slide_or_selection(state);
    EXPECT_EQ(state.deck.slides.size(), c.slides_after);
    const core::Slide* first = &state.deck.slides[0];
    if (first->id != slide_id(1)) continue;
    EXPECT_EQ(first->elements.size(), c.elements_after);
  }
}

TEST(SlideList, moving_keeps_the_same_slide_current) {
  struct Case {
    const char* name;
    std::size_t current;
    std::size_t source;
    std::size_t target;
    std::vector<std::uint64_t> order;
    std::size_t current_after;
  };
  const std::vector<Case> cases = {
      {"the current slide moves down", 1, 1, 3, {1, 3, 4, 2, 5}, 3},
      {"the current slide moves to the front", 3, 3, 0, {4, 1, 2, 3, 5}, 0},
      {"another slide moves down across it", 2, 0, 4, {2, 3, 4, 5, 1}, 1},
      {"another slide moves up across it", 2, 4, 0, {5, 1, 2, 3, 4}, 3},
      {"a move behind it leaves it", 1, 3, 4, {1, 2, 3, 5, 4}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = slides_of(5, c.current);
    testing::RelayedPeer peer(state);
    const HistoryDepth depth = history_depth(state);
    move_slide_to_index(state, c.source, c.target);
    EXPECT_EQ(slide_numbers(state), c.order);
    EXPECT_EQ(state.current_slide, c.current_after);
    EXPECT_EQ(history_depth(state), depth + 1);
    EXPECT_TRUE(state.slide_focus);
    peer.check();
  }
}

core::PathData triangle() {
  return core::PathData{{core::MoveTo{0.0, 0.0}, core::LineTo{1.0, 0.0}, core::LineTo{0.5, 1.0}, core::Close{}}};
}

TEST(SlideList, clip_is_removed_from_the_one_selected_element) {
  core::Element clipped = icon(1);
  clipped.clip = triangle();
  EditorState state = open_editor(deck_of({free_slide(1, {clipped, icon(2)})}), {});
  state.selected_ids = {element_id(1)};
  testing::RelayedPeer peer(state);
  const HistoryDepth depth = history_depth(state);
  remove_selection_clip(state);
  EXPECT_FALSE(state.deck.slides[0].elements[0].clip);
  EXPECT_EQ(history_depth(state), depth + 1);
  peer.check();
}

TEST(SlideList, refused_moves_and_clip_removals_commit_nothing) {
  struct Case {
    const char* name;
    std::vector<core::ElementId> selected;
    bool busy;
    std::function<void(EditorState&)> run;
  };
  const auto move = [](std::size_t source, std::size_t target) {
    return [=](EditorState& s) { move_slide_to_index(s, source, target); };
  };
  const std::vector<Case> cases = {
      {"move onto its own index", {}, false, move(1, 1)},
      {"target equal to the count", {}, false, move(0, 3)},
      {"source equal to the count", {}, false, move(3, 0)},
      {"move while busy", {}, true, move(0, 2)},
      {"no clip to remove", {element_id(2)}, false, remove_selection_clip},
      {"two selected", {element_id(1), element_id(2)}, false, remove_selection_clip},
      {"selected element missing", {element_id(9)}, false, remove_selection_clip},
      {"clip removal while busy", {element_id(1)}, true, remove_selection_clip},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core::Element clipped = icon(1);
    clipped.clip = triangle();
    EditorState state = open_editor(deck_of({free_slide(1, {clipped, icon(2)}), free_slide(2), free_slide(3)}), {});
    state.selected_ids = c.selected;
    if (c.busy) state.text_edit = TextEditSession{.target_id = element_id(1), .editor = TextEditor(20.0f)};
    const std::string before = compact(state.deck);
    const HistoryDepth depth = history_depth(state);
    c.run(state);
    EXPECT_EQ(compact(state.deck), before);
    EXPECT_EQ(history_depth(state), depth);
    EXPECT_EQ(state.current_slide, 0u);
  }
}

}  // namespace
}  // namespace lumivale::editor
