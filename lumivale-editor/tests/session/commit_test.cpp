#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/session/state.hpp"

#include <gtest/gtest.h>

#include "editor_support.hpp"
#include "lumivale/crdt/adapter.hpp"
#include "lumivale/crdt/element_order.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "lumivale/editor/session/undo.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace lumivale::editor {
namespace {

using testing::deck_of;
using testing::element_id;
using testing::free_slide;
using testing::icon;
using testing::move_icon;
using testing::slide_id;

EditorState two_icons() { return open_editor(deck_of({free_slide(1, {icon(1), icon(2)})}), {}); }

TEST(CommitCommand, one_step_undone_and_redone_byte_for_byte) {
  EditorState state = two_icons();
  const std::string opened = testing::compact(state.deck);

  commit_command(state, move_icon(1, 500.0));
  EXPECT_EQ(history_depth(state), 1u);
  EXPECT_EQ(state.deck_generation, 1u);
  EXPECT_EQ(testing::find(state.deck.slides[0], element_id(1))->transform.x, 500.0);
  const std::string moved = testing::compact(state.deck);

  undo(state);
  EXPECT_EQ(testing::compact(state.deck), opened);
  EXPECT_EQ(history_depth(state), 0u);
  redo(state);
  EXPECT_EQ(testing::compact(state.deck), moved);

  undo(state);
  state.history.redo.push_back({});
  commit_command(state, move_icon(2, 700.0));
  EXPECT_TRUE(state.history.redo.empty());
  EXPECT_TRUE(state.undo_manager->redo_stack().empty());
  const std::string after_commit = testing::compact(state.deck);
  redo(state);
  EXPECT_EQ(testing::compact(state.deck), after_commit);
}

TEST(CommitCommand, new_step_forgets_markers_it_made_unreachable) {
  struct Case {
    const char* name;
    int commits_before_save;
    int undos_after_save;
    std::optional<HistoryDepth> saved_after_commit;
  };
  const Case cases[] = {
      {"saved at 5, two undos, one commit", 5, 2, std::nullopt},
      {"saved at 3, one commit", 3, 0, 3},
  };
  for (const Case& c : cases) {
    EditorState state = two_icons();
    for (int i = 0; i < c.commits_before_save; ++i) commit_command(state, move_icon(1, 100.0 + i));
    EXPECT_EQ(mark_saved(state, "/decks/q3.deck"), static_cast<HistoryDepth>(c.commits_before_save)) << c.name;
    for (int i = 0; i < c.undos_after_save; ++i) undo(state);
    state.selection_snapshots = {{slide_id(1), {}, 1}, {slide_id(1), {}, 9}};
    state.sync_mode.bootstrapped = SyncBootstrap{.bootstrap_position = 9};
    commit_command(state, move_icon(2, 900.0));
    const HistoryDepth depth = history_depth(state);
    EXPECT_EQ(state.saved_revision, c.saved_after_commit) << c.name;
    ASSERT_EQ(state.selection_snapshots.size(), 1u) << c.name;
    EXPECT_LT(state.selection_snapshots[0].revision, depth) << c.name;
    EXPECT_EQ(state.sync_mode.bootstrapped->bootstrap_position, std::nullopt) << c.name;
  }
}

TEST(CommitCommand, no_step_leaves_history_markers_but_rereads) {
  EditorState state = two_icons();
  state.history.redo.push_back({});
  state.selection_snapshots = {{slide_id(1), {element_id(1)}, 0}};
  state.sync_mode.bootstrapped = SyncBootstrap{.bootstrap_position = 0};
  state.deck.title = "edited only in memory";

  // The document lacks the element: the write is a no-op.
  commit_command(state, core::cmd::DeleteElement{slide_id(1), element_id(77)});

  EXPECT_EQ(history_depth(state), 0u);
  EXPECT_EQ(state.history.redo.size(), 1u);
  EXPECT_EQ(state.selection_snapshots.size(), 1u);
  EXPECT_EQ(state.saved_revision, HistoryDepth{0});
  EXPECT_EQ(state.sync_mode.bootstrapped->bootstrap_position, HistoryDepth{0});
  EXPECT_EQ(state.deck.title, "Quarterly");
  EXPECT_EQ(state.deck_generation, 1u);
}

TEST(UndoManager, records_only_local_changes_of_the_deck) {
  struct Case {
    std::string_view origin;
    std::size_t steps;
  };
  const Case cases[] = {
      {"local", 1}, {"initial-history", 1}, {"remote", 0}, {"upload-history", 0}, {"element-order-seed", 0}};
  for (const Case& c : cases) {
    EditorState state = two_icons();
    testing::receive_from_peer(state, core::cmd::SetTitle{"From elsewhere"}, c.origin);
    EXPECT_EQ(state.undo_manager->undo_stack().size(), c.steps) << c.origin;

    if (c.steps == 0) {
      // Nothing to undo, not even the peer's change.
      reread_deck(state);
      const std::uint64_t generation = state.deck_generation;
      undo(state);
      EXPECT_EQ(state.deck.title, "From elsewhere") << c.origin;
      EXPECT_EQ(state.deck_generation, generation) << c.origin;
    }
  }
}

TEST(UndoManager, order_seeding_is_no_step) {
  crdt::SharedDocument document = crdt::seed_document(deck_of({free_slide(1, {icon(1), icon(2)})}));
  const std::string slide = ulid::to_text(slide_id(1).value);
  auto slides = *document.doc().root_map("slides");
  {
    // As a peer that never wrote order keys left it.
    auto txn = *document.doc().write(ydoc::Origin("remote"));
    auto elements = *crdt::slide_elements_array(txn, slides, slide);
    for (std::size_t i = 0; i < elements.len(txn); ++i) {
      (void)crdt::element_map_at(txn, elements, i)->remove(txn, "element_order_base");
    }
  }
  auto manager = new_undo_manager(document);
  EXPECT_TRUE(manager->undo_stack().empty());
  auto txn = *document.doc().read();
  auto elements = *crdt::slide_elements_array(txn, slides, slide);
  EXPECT_TRUE(crdt::read_order_key(txn, *crdt::element_map_at(txn, elements, 1), "element_order_base"));
}

TEST(Undo, nothing_to_undo_changes_nothing) {
  EditorState state = two_icons();
  state.selected_ids = {element_id(1)};
  undo(state);
  EXPECT_EQ(state.deck_generation, 0u);
  EXPECT_EQ(state.selected_ids, std::vector{element_id(1)});
}

TEST(Undo, waits_for_the_interaction_to_end) {
  EditorState state = two_icons();
  commit_command(state, move_icon(1, 500.0));
  state.pointer_interaction = pointer::Rotate{};
  undo(state);
  EXPECT_EQ(history_depth(state), 1u);
  state.pointer_interaction = pointer::Idle{};
  undo(state);
  EXPECT_EQ(history_depth(state), 0u);
}

}  // namespace
}  // namespace lumivale::editor
