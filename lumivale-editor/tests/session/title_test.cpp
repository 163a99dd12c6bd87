#include "lumivale/editor/session/title.hpp"
#include "lumivale/editor/commit/commit.hpp"

#include <gtest/gtest.h>

#include "editor_support.hpp"
#include "lumivale/editor/session/undo.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;
using testing::icon;
using testing::slide_id;

EditorState twelve_slides() {
  std::vector<core::Slide> slides;
  for (std::uint64_t n = 1; n <= 12; ++n) slides.push_back(testing::free_slide(n, {icon(n)}));
  return open_editor(testing::deck_of(std::move(slides), "Q3 review"), {});
}

core::Command move(std::uint64_t n, double x) {
  return core::cmd::SetTransform{slide_id(n), element_id(n), {x, 0.0, 10.0, 10.0, 0.0}};
}

TEST(EditorTitle, name_marker_and_slide) {
  EditorState state = twelve_slides();
  EXPECT_EQ(editor_title(state), "Q3 review - Slide 1/12");
  commit_command(state, move(1, 5.0));
  EXPECT_EQ(editor_title(state), "Q3 review \u2022 - Slide 1/12");

  mark_saved(state, "/decks/Q3.deck");
  state.current_slide = 2;
  EXPECT_EQ(editor_title(state), "Q3.deck - Slide 3/12");
  commit_command(state, move(3, 50.0));
  EXPECT_EQ(editor_title(state), "Q3.deck \u2022 - Slide 3/12");
  undo(state);
  EXPECT_EQ(editor_title(state), "Q3.deck - Slide 3/12");

  open_command_batch(state);
  EXPECT_EQ(editor_title(state), "Q3.deck - Slide 3/12");
  commit_command(state, move(3, 70.0));
  EXPECT_EQ(editor_title(state), "Q3.deck \u2022 - Slide 3/12");
}

TEST(EditorTitle, file_names_are_shown_as_text) {
  EditorState state = twelve_slides();
  struct Case {
    std::string path;
    std::string name;
  };
  const Case cases[] = {
      {"/decks/Q3.deck", "Q3.deck"},
      {"relative.deck", "relative.deck"},
      {"/decks/caf\xC3\xA9.deck", "caf\xC3\xA9.deck"},
      {"/decks/bad\xFF.deck", "bad\xEF\xBF\xBD.deck"},
      {"/decks/", "Q3 review"},
  };
  for (const Case& c : cases) {
    state.source_path = c.path;
    EXPECT_EQ(editor_title(state), c.name + " - Slide 1/12") << c.path;
  }
}

TEST(GroupCandidates, selected_elements_in_stacking_order) {
  EditorState state = open_editor(
      testing::deck_of({testing::free_slide(1, {icon(1), icon(2), icon(3)}), testing::free_slide(2, {icon(4)})}), {});
  struct Case {
    const char* name;
    std::vector<core::ElementId> selected;
    std::expected<std::vector<core::ElementId>, GroupCandidatesError> candidates;
  };
  const Case cases[] = {
      {"front selected first", {element_id(3), element_id(1)}, std::vector{element_id(1), element_id(3)}},
      {"one element", {element_id(2)}, std::unexpected(GroupCandidatesError::TooFew)},
      {"off-slide id left out", {element_id(4), element_id(2)}, std::unexpected(GroupCandidatesError::TooFew)},
      {"off-slide id among others",
       {element_id(3), element_id(4), element_id(2)},
       std::vector{element_id(2), element_id(3)}},
  };
  for (const Case& c : cases) {
    state.selected_ids = c.selected;
    EXPECT_EQ(group_candidates(state), c.candidates) << c.name;
  }
  state.pointer_interaction = pointer::Move{};
  EXPECT_EQ(group_candidates(state), std::unexpected(GroupCandidatesError::Busy));
}

}  // namespace
}  // namespace lumivale::editor
