#include "lumivale/editor/review/applied_change.hpp"
#include "lumivale/editor/commit/commit.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../session/editor_support.hpp"
#include "lumivale/editor/session/undo.hpp"

namespace lumivale::editor {
namespace {

using namespace testing;

const ProtectedReviewError stale = review_error::StaleSource{};

class AppliedChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto change = begin_applied_change(state_);
    ASSERT_TRUE(change);
    change_ = std::move(*change);
    start_ = compact(state_.deck);
  }

  // The outside change: one committed step, then captured.
  void apply_and_capture(double x = 500) {
    commit_command(state_, move_icon(1, x));
    ASSERT_TRUE(capture_applied_change(state_, change_));
  }

  FollowUpProposal follow_up(AppliedChange& change, double x) {
    auto proposal = prepare_follow_up(state_, change, core::patch_from_commands({move_icon(1, x)}), {});
    EXPECT_TRUE(proposal) << proposal.error().display();
    return proposal ? *proposal : FollowUpProposal{};
  }

  EditorState state_ = open_editor(deck_of({free_slide(1, {icon(1), icon(2)})}), {});
  AppliedChange change_;
  std::string start_;
};

TEST_F(AppliedChangeTest, capture_needs_exactly_one_new_step) {
  commit_command(state_, move_icon(1, 500));
  commit_command(state_, move_icon(2, 600));
  EXPECT_EQ(capture_applied_change(state_, change_).error(), stale);

  auto again = begin_applied_change(state_);
  ASSERT_TRUE(again);
  commit_command(state_, move_icon(1, 50));
  ASSERT_TRUE(capture_applied_change(state_, *again));
  EXPECT_EQ(capture_applied_change(state_, *again).error(), stale);
}

TEST_F(AppliedChangeTest, revert_undoes_only_the_applied_change) {
  apply_and_capture();
  ASSERT_TRUE(revert_applied_change(state_, change_));
  EXPECT_EQ(compact(state_.deck), start_);
  // The record is stale after the revert.
  EXPECT_EQ(revert_applied_change(state_, change_).error(), stale);
}

TEST_F(AppliedChangeTest, user_edit_makes_the_record_stale) {
  apply_and_capture();
  commit_command(state_, move_icon(2, 700));
  const std::string edited = compact(state_.deck);
  EXPECT_EQ(revert_applied_change(state_, change_).error(), stale);
  EXPECT_EQ(compact(state_.deck), edited);
}

TEST_F(AppliedChangeTest, follow_ups_replace_the_applied_change) {
  apply_and_capture();
  const HistoryDepth depth = history_depth(state_);
  for (const double x : {800.0, 900.0}) {
    const FollowUpProposal proposal = follow_up(change_, x);
    auto applied = apply_follow_up(state_, change_, proposal);
    ASSERT_TRUE(applied) << applied.error().display();
    EXPECT_EQ(*applied, FollowUpOutcome::Changed);
    EXPECT_EQ(state_.deck.slides[0].elements[0].transform.x, x);
    EXPECT_EQ(history_depth(state_), depth);
  }
  undo(state_);
  EXPECT_EQ(compact(state_.deck), start_);
}

TEST_F(AppliedChangeTest, follow_up_equal_to_the_deck_changes_nothing) {
  apply_and_capture(500);
  const FollowUpProposal proposal = follow_up(change_, 500);
  const std::uint64_t generation = state_.deck_generation;
  auto applied = apply_follow_up(state_, change_, proposal);
  ASSERT_TRUE(applied);
  EXPECT_EQ(*applied, FollowUpOutcome::Unchanged);
  EXPECT_EQ(state_.deck_generation, generation);
}

TEST_F(AppliedChangeTest, follow_up_of_another_record_is_stale) {
  // Two records over identical decks: tokens are compared by identity.
  EditorState twin = open_editor(state_.deck, {});
  auto other = begin_applied_change(twin);
  ASSERT_TRUE(other);
  commit_command(twin, move_icon(1, 500));
  ASSERT_TRUE(capture_applied_change(twin, *other));
  auto foreign = prepare_follow_up(twin, *other, core::patch_from_commands({move_icon(1, 800)}), {});
  ASSERT_TRUE(foreign);

  apply_and_capture(500);
  EXPECT_EQ(apply_follow_up(state_, change_, *foreign).error(), stale);
  EXPECT_EQ(state_.deck.slides[0].elements[0].transform.x, 500);
}

TEST_F(AppliedChangeTest, follow_up_during_a_gesture_keeps_the_applied_change) {
  apply_and_capture(500);
  const FollowUpProposal proposal = follow_up(change_, 800);
  for (const bool crop : {false, true}) {
    EditorState& state = state_;
    if (crop) {
      state.gesture.mode = GestureMode::CropOpen;
    } else {
      state.pointer_interaction = pointer::Move{};
    }
    const HistoryDepth depth = history_depth(state);
    auto refused = apply_follow_up(state, change_, proposal);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), ProtectedReviewError(review_error::Busy{}));
    EXPECT_EQ(state.deck.slides[0].elements[0].transform.x, 500);
    EXPECT_EQ(history_depth(state), depth);
    state.gesture = Gesture{};
    state.pointer_interaction = pointer::Idle{};
  }
  ASSERT_TRUE(apply_follow_up(state_, change_, proposal));
  EXPECT_EQ(state_.deck.slides[0].elements[0].transform.x, 800);
}

}  // namespace
}  // namespace lumivale::editor
