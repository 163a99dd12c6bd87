#include <gtest/gtest.h>

#include "../session/editor_support.hpp"
#include "lumivale/crdt/bundle_bootstrap.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/initial_sync/first_exchange.hpp"
#include "lumivale/editor/initial_sync/seeding.hpp"
#include "lumivale/editor/net/editor_sync.hpp"
#include "lumivale/editor/net/sync_observer.hpp"
#include "lumivale/editor/session/undo.hpp"

namespace lumivale::editor {
namespace {

using testing::move_icon;

core::Deck icons() { return testing::deck_of({testing::free_slide(1, {testing::icon(1), testing::icon(2)})}); }

constexpr std::string_view cloud_id = "0A1B2C3D-0000-4000-8000-00000000ABCD";

TEST(Seeding, new_and_replaced_editors) {
  EditorState state = new_editor_state(icons(), {});
  EXPECT_EQ(state.deck_generation, 0u);
  EXPECT_EQ(state.saved_revision, std::optional<HistoryDepth>(0));
  EXPECT_FALSE(state.sync);
  start_initial_sync(state);

  replace_document(state, icons(), {}, std::nullopt);
  EXPECT_FALSE(state.source_path);
  replace_document(state, icons(), {}, "talk.deck");
  EXPECT_EQ(state.deck_generation, 2u);
  EXPECT_EQ(state.source_path, std::optional<std::filesystem::path>("talk.deck"));
  EXPECT_FALSE(state.sync);
  EXPECT_TRUE(state.sync_mode.plain());
  EXPECT_TRUE(state.undo_manager->undo_stack().empty());
}

TEST(Seeding, generations_and_upload_marks_in_plain_mode) {
  EditorState state = new_editor_state(icons(), {});
  state.source_path = "talk.deck";
  EXPECT_FALSE(mark_cloud_uploaded(state));
  EXPECT_FALSE(state.source_path);
  EXPECT_FALSE(state.saved_revision);
  EXPECT_FALSE(set_bootstrap_generation(state, "cloud:x:1"));
  EXPECT_FALSE(record_cloud_generation(state, cloud_id, 1));
}

class CloudUpload : public ::testing::Test {
 protected:
  CloudUpload() : state_(new_editor_state(icons(), {{"assets/a.png", "png"}})) {
    commit_command(state_, move_icon(1, 100));
    commit_command(state_, move_icon(2, 200));
    commit_command(state_, move_icon(1, 300));
    undo(state_);
  }
  EditorState state_;
};

TEST_F(CloudUpload, history_lives_on_and_the_bootstrap_is_recorded) {
  const std::string deck = testing::compact(state_.deck);
  const std::uint64_t generation = state_.deck_generation;
  auto bytes = bootstrap_for_cloud_upload(state_, 1700000000);
  ASSERT_TRUE(bytes) << bytes.error().display();

  EXPECT_EQ(testing::compact(state_.deck), deck);
  EXPECT_EQ(state_.assets.at("assets/a.png"), "png");
  EXPECT_EQ(state_.deck_generation, generation + 1);
  EXPECT_TRUE(state_.undo_manager->undo_stack().empty());
  ASSERT_EQ(state_.history.undo.size(), 2u);
  ASSERT_EQ(state_.history.redo.size(), 1u);
  ASSERT_TRUE(state_.sync);
  EXPECT_TRUE(state_.sync->initial_sync_pending);
  ASSERT_FALSE(state_.sync_mode.plain());
  const SyncBootstrap& boot = *state_.sync_mode.bootstrapped;
  EXPECT_EQ(boot.bootstrap_position, std::optional<HistoryDepth>(2));
  EXPECT_EQ(bootstrap_value(*state_.document, "identity"), boot.bootstrap_identity);
  const ydoc::StateVector now = state_.document->doc().read()->state_vector();
  for (const auto& [client, clock] : boot.bootstrap_state.clocks()) EXPECT_EQ(now.get(client), clock);
  EXPECT_TRUE(boot.check_generation);
  EXPECT_FALSE(boot.bootstrap_generation);

  // A relay bootstrapped from the uploaded bytes passes the verification.
  auto relay = crdt::bootstrap_from_bundle(*bytes);
  ASSERT_TRUE(relay);
  EXPECT_EQ(bootstrap_value(relay->document, "identity"), boot.bootstrap_identity);
  EXPECT_EQ(relay->document.doc().read()->state_vector(), boot.bootstrap_state);

  // The kept entries step the deck through the old history.
  redo(state_);
  EXPECT_EQ(state_.deck.slides[0].elements[0].transform.x, 300.0);
  undo(state_);
  undo(state_);
  EXPECT_EQ(state_.deck.slides[0].elements[1].transform.x, testing::icon(2).transform.x);
  EXPECT_EQ(state_.deck.slides[0].elements[0].transform.x, 100.0);

  EXPECT_TRUE(mark_cloud_uploaded(state_));
  EXPECT_EQ(state_.saved_revision, boot.bootstrap_position);
}

TEST_F(CloudUpload, generation_table) {
  ASSERT_TRUE(bootstrap_for_cloud_upload(state_, 1));
  EXPECT_FALSE(record_cloud_generation(state_, cloud_id, 0));
  EXPECT_FALSE(set_bootstrap_generation(state_, ""));
  EXPECT_TRUE(record_cloud_generation(state_, cloud_id, 3));
  const std::string text = "cloud:0a1b2c3d-0000-4000-8000-00000000abcd:3";
  EXPECT_EQ(state_.sync_mode.bootstrapped->bootstrap_generation, text);
  state_.sync_mode.bootstrapped->bootstrap_refused = true;
  EXPECT_TRUE(set_bootstrap_generation(state_, text));
  EXPECT_FALSE(state_.sync_mode.bootstrapped->bootstrap_refused);
  EXPECT_FALSE(set_bootstrap_generation(state_, "cloud:other:4"));
  EXPECT_EQ(state_.sync_mode.bootstrapped->bootstrap_generation, text);
  state_.sync_mode.bootstrapped->check_generation = false;
  EXPECT_FALSE(set_bootstrap_generation(state_, text));
}

TEST_F(CloudUpload, history_that_cannot_be_kept_refuses) {
  state_.history_services = std::make_shared<HistoryServices>();
  const auto document = state_.document;
  const std::uint64_t generation = state_.deck_generation;
  auto bytes = bootstrap_for_cloud_upload(state_, 1);
  ASSERT_FALSE(bytes);
  EXPECT_EQ(bytes.error().display(), "cannot preserve local upload history");
  EXPECT_EQ(state_.document, document);
  EXPECT_EQ(state_.deck_generation, generation);
  EXPECT_TRUE(state_.sync_mode.plain());
}

}  // namespace
}  // namespace lumivale::editor
