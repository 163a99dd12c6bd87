#include "lumivale/editor/initial_sync/receive.hpp"
#include "lumivale/editor/commit/commit.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../net/net_support.hpp"
#include "../net/node_relay.hpp"
#include "../net/relay.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/editor/session/undo.hpp"

namespace lumivale::editor {
namespace {

using namespace testing;

ydoc::Bytes step2_message(ydoc::Bytes update) { return ydoc::encode_message(ydoc::SyncStep2{std::move(update)}); }

// The relay's copy of the editor's document, with the bootstrap keys written by the relay.
crdt::SharedDocument relay_copy(EditorState& state, std::vector<std::pair<std::string, std::string>> bootstrap = {}) {
  auto relay = state.document->scratch_copy();
  EXPECT_TRUE(relay);
  if (!bootstrap.empty()) {
    ydoc::MapRef map = *relay->doc().root_map(crdt::roots::bundle_bootstrap);
    ydoc::WriteTxn txn = *relay->doc().write(ydoc::Origin("relay"));
    for (const auto& [key, value] : bootstrap) EXPECT_TRUE(map.insert(txn, key, ydoc::Any(value)));
  }
  return std::move(*relay);
}

TEST(ReceiveSyncMessage, first_message_and_ignored_input) {
  EditorState detached = open_editor(deck_of({free_slide(1, {icon(1)})}), {});
  const std::string before = compact(detached.deck);
  EXPECT_FALSE(receive_sync_message(detached, update_message(peer_update(detached, move_icon(1, 400)))));
  EXPECT_EQ(compact(detached.deck), before);
  EXPECT_EQ(first_sync_message(detached), encode_sync_step1(*detached.document));

  EditorState state = attached_icons(true);
  EXPECT_EQ(first_sync_message(state), (ydoc::Bytes{0x00, 0x00, 0x01, 0x00}));
  // A step 1 while pending gets no reply; malformed bytes nothing at all.
  EXPECT_FALSE(receive_sync_message(state, encode_sync_step1(*state.document)));
  for (const ydoc::Bytes& junk : {ydoc::Bytes{}, ydoc::Bytes{0x00, 0x02, 0x05, 0x01}, ydoc::Bytes{0x07}}) {
    EditorState steady = attached_icons();
    const std::uint64_t generation = steady.deck_generation;
    EXPECT_FALSE(receive_sync_message(steady, junk));
    EXPECT_EQ(steady.deck_generation, generation);
  }
  attach_sync_observer(state);
  EXPECT_TRUE(state.sync->initial_sync_pending) << "an attachment is kept";
}

TEST(ReceiveSyncMessage, held_updates_follow_the_step2_in_arrival_order) {
  EditorState state = attached_icons();
  crdt::SharedDocument relay = relay_copy(state);
  state.sync_baseline = relay.doc().read()->state_vector();
  start_initial_sync(state);  // a resync: verified, then taken as it is
  ASSERT_TRUE(state.resync);

  // Two relay changes to one icon: the later one must win.
  const ydoc::Bytes base = encoded(relay);
  const ydoc::StateVector known = relay.doc().read()->state_vector();
  ASSERT_TRUE(crdt::apply_command_to_document_plain(relay, move_icon(1, 300)));
  const ydoc::Bytes first = relay.doc().read()->encode_state_as_update_v1(known);
  const ydoc::StateVector middle = relay.doc().read()->state_vector();
  ASSERT_TRUE(crdt::apply_command_to_document_plain(relay, move_icon(1, 600)));
  const ydoc::Bytes second = relay.doc().read()->encode_state_as_update_v1(middle);

  EXPECT_FALSE(receive_sync_message(state, update_message(first)));
  EXPECT_FALSE(receive_sync_message(state, update_message(second)));
  EXPECT_EQ(state.deck.slides[0].elements[0].transform.x, 10) << "held, not applied";

  auto reply = receive_sync_message(state, step2_message(base));
  ASSERT_TRUE(reply);
  EXPECT_FALSE(state.sync->initial_sync_pending);
  EXPECT_FALSE(state.resync);
  EXPECT_EQ(state.deck.slides[0].elements[0].transform.x, 600);
  auto decoded = ydoc::decode_message(*reply);
  ASSERT_TRUE(decoded);
  EXPECT_TRUE(std::holds_alternative<ydoc::SyncStep2>(*decoded));
}

TEST(ReceiveSyncMessage, resync_refuses_a_relay_that_lost_updates) {
  EditorState state = attached_icons();
  crdt::SharedDocument lost = relay_copy(state);  // before the editor's last change
  commit_command(state, move_icon(2, 77));
  state.sync_baseline = state.document->doc().read()->state_vector();
  start_initial_sync(state);
  EXPECT_FALSE(receive_sync_message(state, step2_message(encoded(lost))));
  EXPECT_TRUE(state.merge_refused);
  EXPECT_TRUE(state.sync->initial_sync_pending);
  EXPECT_EQ(state.deck.slides[0].elements[1].transform.x, 77);
}

TEST(ReceiveSyncMessage, cloud_seeded_editor_verifies_the_relay_identity) {
  EditorState state = attached_icons();
  state.sync_mode.bootstrapped = SyncBootstrap{.bootstrap_position = history_depth(state),
                                               .bootstrap_identity = "deck-a",
                                               .bootstrap_generation = "g7",
                                               .bootstrap_state = state.document->doc().read()->state_vector()};
  start_initial_sync(state);

  crdt::SharedDocument other = relay_copy(state, {{"identity", "deck-b"}, {"cloud_generation", "g7"}});
  EXPECT_FALSE(receive_sync_message(state, step2_message(encoded(other))));
  ASSERT_TRUE(state.sync_mode.bootstrapped);
  EXPECT_TRUE(state.sync_mode.bootstrapped->bootstrap_refused);
  EXPECT_TRUE(state.sync->initial_sync_pending);

  crdt::SharedDocument relay = relay_copy(state, {{"identity", "deck-a"}, {"cloud_generation", "g7"}});
  const ydoc::StateVector relay_state = relay.doc().read()->state_vector();
  auto reply = receive_sync_message(state, step2_message(encoded(relay)));
  ASSERT_TRUE(reply);
  EXPECT_FALSE(state.sync_mode.bootstrapped);
  EXPECT_FALSE(state.sync->initial_sync_pending);
  ASSERT_TRUE(state.sync_baseline);
  EXPECT_EQ(*state.sync_baseline, relay_state);
  EXPECT_EQ(*reply, step2_message(state.document->doc().read()->encode_state_as_update_v1(relay_state)));
}

TEST(ReceiveSyncMessage, remote_changes_show_at_once) {
  // During a drag the remote change shows with the drag on top.
  EditorState state = attached_icons();
  open_command_batch(state);
  commit_command(state, move_icon(1, 900));
  ASSERT_FALSE(receive_sync_message(state, update_message(peer_update(state, move_icon(2, 500)))));
  EXPECT_EQ(state.deck.slides[0].elements[0].transform.x, 900);
  EXPECT_EQ(state.deck.slides[0].elements[1].transform.x, 500);

  // A remote deletion of the current last slide moves to the new last one.
  EditorState many = open_editor(deck_of({free_slide(1), free_slide(2), free_slide(3)}), {});
  attach_sync_observer(many);
  many.current_slide = 2;
  const std::uint64_t generation = many.deck_generation;
  (void)receive_sync_message(many, update_message(peer_update(many, core::cmd::DeleteSlide{slide_id(3)})));
  EXPECT_EQ(many.deck.slides.size(), 2u);
  EXPECT_EQ(many.current_slide, 1u);
  EXPECT_EQ(many.deck_generation, generation + 1);
}

// Two steady editors through the relay on the real yjs and y-protocols.
TEST(ReceiveSyncMessage, steady_exchange_through_y_protocols) {
  std::string why;
  auto relay = NodeRelay::start(why);
  if (!relay) GTEST_SKIP() << why;
  EditorState a = attached_icons();
  EditorState b = open_editor(deck_of({}), {});
  b.undo_manager.reset();  // it refers to the document it goes with
  b.document = std::make_shared<crdt::SharedDocument>(*a.document->scratch_copy());
  b.undo_manager = new_undo_manager(*b.document);
  reread_deck(b);
  attach_sync_observer(b);
  // The relay starts with the shared content.
  const std::size_t ca = relay->connect(), cb = relay->connect();
  relay->receive(ca, step2_message(encoded(*a.document)));

  const auto deliver = [&](EditorState& state, std::size_t connection) {
    for (const ydoc::Bytes& message : relay->take(connection)) {
      if (auto reply = receive_sync_message(state, message)) relay->receive(connection, *reply);
    }
  };
  const auto flush = [&](EditorState& state, std::size_t connection) {
    for (const ydoc::Bytes& message : take_outgoing_updates(state)) relay->receive(connection, message);
  };
  commit_command(a, move_icon(1, 111));
  commit_command(b, move_icon(2, 222));
  for (int round = 0; round < 3; ++round) {
    flush(a, ca);
    flush(b, cb);
    deliver(a, ca);
    deliver(b, cb);
  }
  EXPECT_EQ(compact(a.deck), compact(b.deck));
  EXPECT_EQ(a.deck.slides[0].elements[0].transform.x, 111);
  EXPECT_EQ(a.deck.slides[0].elements[1].transform.x, 222);
  EXPECT_EQ(a.document->doc().read()->state_vector(), relay->state_vector());
}

}  // namespace
}  // namespace lumivale::editor
