#include <gtest/gtest.h>

#include "editor_support.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/session/state.hpp"
#include "lumivale/editor/session/undo.hpp"

namespace lumivale::editor {
namespace {

using testing::free_slide;
using testing::icon;

core::Deck titled(const std::string& title) { return testing::deck_of({free_slide(1, {icon(1)})}, title); }

HistoryEntry entry(const std::string& before, const std::string& after) {
  return {{titled(before), {}}, {titled(after), {}}};
}

std::vector<std::string> titles(const std::vector<HistoryEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.before.deck.title + ">" + e.after.deck.title);
  return out;
}

// Opened at t3 with the entries t0>t1, t1>t2, t2>t3 beneath, then t4 and t5 committed.
class HistoryTest : public ::testing::Test {
 protected:
  HistoryTest() : state_(open_editor(titled("t3"), {})) {
    state_.history_services = services_;
    state_.history.undo = {entry("t0", "t1"), entry("t1", "t2"), entry("t2", "t3")};
    commit_command(state_, core::cmd::SetTitle{"t4"});
    commit_command(state_, core::cmd::SetTitle{"t5"});
  }

  std::shared_ptr<testing::WholeDeckServices> services_ = std::make_shared<testing::WholeDeckServices>();
  EditorState state_;
};

TEST_F(HistoryTest, manager_steps_first_then_entries_and_back) {
  EXPECT_EQ(history_depth(state_), 5u);
  std::vector<std::string> seen;
  for (int i = 0; i < 5; ++i) {
    undo(state_);
    seen.push_back(state_.deck.title);
    EXPECT_EQ(history_depth(state_), static_cast<HistoryDepth>(4 - i));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"t4", "t3", "t2", "t1", "t0"}));
  EXPECT_EQ(state_.deck_generation, 7u);

  seen.clear();
  for (int i = 0; i < 5; ++i) {
    redo(state_);
    seen.push_back(state_.deck.title);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"t1", "t2", "t3", "t4", "t5"}));
  EXPECT_EQ(history_depth(state_), 5u);
  EXPECT_TRUE(state_.history.redo.empty());
}

TEST_F(HistoryTest, conflicting_entry_is_refused_and_stays) {
  undo(state_);
  undo(state_);
  // A peer renames the deck: the entry t2>t3 no longer applies cleanly.
  testing::receive_from_peer(state_, core::cmd::SetTitle{"renamed"}, "remote");
  reread_deck(state_);
  const std::uint64_t generation = state_.deck_generation;

  undo(state_);
  EXPECT_EQ(state_.deck.title, "renamed");
  EXPECT_EQ(state_.deck_generation, generation);
  EXPECT_EQ(titles(state_.history.undo), (std::vector<std::string>{"t0>t1", "t1>t2", "t2>t3"}));
  EXPECT_EQ(state_.undo_manager->redo_stack().size(), 2u);
}

TEST_F(HistoryTest, default_services_refuse_every_entry) {
  state_.history_services = std::make_shared<HistoryServices>();
  undo(state_);
  undo(state_);
  const std::uint64_t generation = state_.deck_generation;
  undo(state_);
  EXPECT_EQ(state_.deck.title, "t3");
  EXPECT_EQ(state_.deck_generation, generation);
  EXPECT_EQ(state_.history.undo.size(), 3u);
  EXPECT_FALSE(history_to_entries(state_));
}

TEST_F(HistoryTest, manager_items_convert_with_redo_snapshots_swapped) {
  undo(state_);
  const auto converted = history_to_entries(state_);
  ASSERT_TRUE(converted);
  EXPECT_EQ(titles(converted->undo), (std::vector<std::string>{"t3>t4"}));
  EXPECT_EQ(titles(converted->redo), (std::vector<std::string>{"t4>t5"}));
  EXPECT_EQ(services_->forks, 1);
  // Converting leaves the editor as it was.
  EXPECT_EQ(state_.undo_manager->undo_stack().size(), 1u);
  EXPECT_EQ(state_.undo_manager->redo_stack().size(), 1u);
}

TEST_F(HistoryTest, entry_step_moves_manager_redo_steps_behind_it) {
  undo(state_);
  undo(state_);
  undo(state_);
  EXPECT_EQ(state_.deck.title, "t2");
  EXPECT_TRUE(state_.undo_manager->redo_stack().empty());
  EXPECT_EQ(titles(state_.history.redo), (std::vector<std::string>{"t4>t5", "t3>t4", "t2>t3"}));
  // A new change drops every way forward.
  commit_command(state_, core::cmd::SetTitle{"other"});
  EXPECT_TRUE(state_.history.redo.empty());
  EXPECT_EQ(history_depth(state_), 3u);
}

}  // namespace
}  // namespace lumivale::editor
