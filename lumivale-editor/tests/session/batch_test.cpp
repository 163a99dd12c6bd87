#include <gtest/gtest.h>

#include "editor_support.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/session/state.hpp"
#include "lumivale/editor/session/undo.hpp"
#include "lumivale/editor/text_edit/session.hpp"

namespace lumivale::editor {
namespace {

using testing::deck_of;
using testing::element_id;
using testing::free_slide;
using testing::icon;
using testing::move_icon;
using testing::slide_id;

class BatchTest : public ::testing::Test {
 protected:
  BatchTest() : state_(open_editor(deck_of({free_slide(1, {icon(1), icon(2)}), free_slide(2)}), {})) {
    subscription_ = *state_.document->doc().observe_update_v1([this](auto, const ydoc::Origin&) { ++updates_; });
  }

  double document_x(std::uint64_t n) {
    return testing::find(crdt::read_document(*state_.document).slides[0], element_id(n))->transform.x;
  }

  EditorState state_;
  ydoc::Subscription subscription_;
  int updates_ = 0;
};

TEST_F(BatchTest, open_batch_changes_only_the_deck_until_it_closes) {
  open_command_batch(state_);
  commit_command(state_, move_icon(1, 300.0));
  commit_command(state_, move_icon(1, 400.0));
  // Fails on the deck (no such element): kept out of the batch, so the
  // document written at the close equals the deck shown.
  commit_command(state_, move_icon(77, 1.0));

  EXPECT_EQ(testing::find(state_.deck.slides[0], element_id(1))->transform.x, 400.0);
  EXPECT_EQ(document_x(1), 10.0);
  EXPECT_EQ(state_.pending_batch->size(), 2u);
  EXPECT_EQ(state_.pending_batch->back(), move_icon(1, 400.0));
  EXPECT_EQ(updates_, 0);
  EXPECT_EQ(state_.deck_generation, 3u);

  close_command_batch(state_);
  EXPECT_FALSE(state_.pending_batch);
  EXPECT_EQ(updates_, 1);
  EXPECT_EQ(history_depth(state_), 1u);
  EXPECT_EQ(document_x(1), 400.0);
  undo(state_);
  EXPECT_EQ(testing::find(state_.deck.slides[0], element_id(1))->transform.x, 10.0);
}

TEST_F(BatchTest, empty_batch_writes_nothing) {
  open_command_batch(state_);
  close_command_batch(state_);
  EXPECT_EQ(updates_, 0);
  EXPECT_EQ(history_depth(state_), 0u);
}

TEST_F(BatchTest, mark_saved_writes_the_open_batch_first) {
  open_command_batch(state_);
  commit_command(state_, move_icon(1, 300.0));
  EXPECT_EQ(mark_saved(state_, "/decks/q3.deck"), 1u);
  EXPECT_FALSE(state_.pending_batch);
  EXPECT_EQ(state_.saved_revision, HistoryDepth{1});
  EXPECT_EQ(state_.source_path, std::filesystem::path("/decks/q3.deck"));
  EXPECT_EQ(document_x(1), 300.0);
}

TEST_F(BatchTest, apply_commands_ignores_empty_lists_and_busy_editors) {
  struct Case {
    const char* name;
    std::vector<core::Command> commands;
    PointerInteraction pointer;
    bool text_edit;
  };
  const Case cases[] = {
      {"empty list", {}, pointer::Idle{}, false},
      {"during a move", {move_icon(1, 300.0)}, pointer::Move{}, false},
      {"during an area selection", {move_icon(1, 300.0)}, pointer::AreaSelect{}, false},
      {"while a text edit is open", {move_icon(1, 300.0)}, pointer::Idle{}, true},
  };
  for (const Case& c : cases) {
    state_.pointer_interaction = c.pointer;
    if (c.text_edit) state_.text_edit = TextEditSession{.target_id = element_id(1), .editor = TextEditor(20.0f)};
    apply_commands(state_, c.commands);
    EXPECT_EQ(state_.deck_generation, 0u) << c.name;
    EXPECT_EQ(updates_, 0) << c.name;
    state_.text_edit.reset();
  }
  state_.pointer_interaction = pointer::Idle{};
  apply_commands(state_, {move_icon(1, 300.0), move_icon(2, 600.0)});
  EXPECT_EQ(updates_, 1);
  EXPECT_EQ(history_depth(state_), 1u);
  EXPECT_EQ(document_x(2), 600.0);
}

TEST_F(BatchTest, checked_batch_refuses_without_writing) {
  struct Case {
    const char* name;
    std::vector<core::Command> commands;
  };
  const Case cases[] = {
      {"deleting every slide", {core::cmd::DeleteSlide{slide_id(1)}, core::cmd::DeleteSlide{slide_id(2)}}},
      {"an unknown slide", {move_icon(1, 300.0), core::cmd::DeleteSlide{slide_id(9)}}},
  };
  for (const Case& c : cases) {
    const std::string before = testing::compact(state_.deck);
    const ydoc::Bytes document_before = state_.document->doc().read()->encode_state_as_update_v1();
    EXPECT_FALSE(commit_command_batch(state_, c.commands)) << c.name;
    EXPECT_EQ(testing::compact(state_.deck), before) << c.name;
    EXPECT_EQ(state_.document->doc().read()->encode_state_as_update_v1(), document_before) << c.name;
    EXPECT_EQ(updates_, 0) << c.name;
    EXPECT_EQ(state_.deck_generation, 0u) << c.name;
  }
}

TEST_F(BatchTest, checked_batch_repairs_slide_and_selection) {
  state_.current_slide = 1;
  state_.guides = {SnapGuide{}};
  EXPECT_TRUE(commit_command_batch(state_, {core::cmd::DeleteSlide{slide_id(2)}}));
  EXPECT_EQ(state_.current_slide, 0u);
  EXPECT_TRUE(state_.guides.empty());

  state_.selected_ids = {element_id(2), element_id(1)};
  EXPECT_TRUE(commit_command_batch(state_, {core::cmd::DeleteElement{slide_id(1), element_id(2)}}));
  EXPECT_EQ(state_.selected_ids, std::vector{element_id(1)});
  EXPECT_EQ(state_.deck_generation, 2u);
}

}  // namespace
}  // namespace lumivale::editor
