// Sync messages while the initial synchronisation is pending and afterwards:
// what is held, answered, applied and refused.
#include <gtest/gtest.h>

#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/ydoc/awareness_update.hpp"
#include "net_support.hpp"

namespace lumivale::editor {
namespace {

using testing::attached_icons;
using testing::encoded;
using testing::move_icon;
using testing::peer_update;
using testing::update_message;

ydoc::Bytes awareness_message(std::vector<ydoc::AwarenessEntry> entries) {
  return ydoc::encode_message(ydoc::AwarenessMessage{ydoc::AwarenessUpdate{std::move(entries)}.encode()});
}

TEST(DecodeSyncMessage, while_pending_updates_are_held_and_only_queries_answered) {
  EditorState state = attached_icons(true);
  const ydoc::Bytes update = update_message(peer_update(state, move_icon(1, 640.0)));
  const ydoc::Bytes before = encoded(*state.document);

  EXPECT_TRUE(std::holds_alternative<Held>(decode_sync_message(*state.sync, update)));
  EXPECT_EQ(state.sync->held_messages, std::vector<ydoc::Bytes>{update});

  struct Case {
    const char* name;
    ydoc::Bytes message;
    bool answered;
  };
  const Case cases[] = {
      {"step 1", encode_sync_step1(*state.document), false},
      {"auth", ydoc::encode_message(ydoc::AuthMessage{}), false},
      {"other tag", ydoc::encode_message(ydoc::OtherMessage{9, {1}}), false},
      {"malformed", {0, 7}, false},
      {"truncated update", {0, 2, 5, 1}, false},
      {"awareness query", ydoc::encode_message(ydoc::QueryAwarenessMessage{}), true},
  };
  for (const Case& c : cases) {
    const DecodedSyncMessage decoded = decode_sync_message(*state.sync, c.message);
    ASSERT_TRUE(std::holds_alternative<Reply>(decoded)) << c.name;
    EXPECT_EQ(std::get<Reply>(decoded).message.has_value(), c.answered) << c.name;
  }
  EXPECT_EQ(state.sync->held_messages.size(), 1u);
  EXPECT_EQ(encoded(*state.document), before);

  const ydoc::Bytes step2 = ydoc::encode_message(ydoc::SyncStep2{{1, 2, 3}});
  const DecodedSyncMessage first = decode_sync_message(*state.sync, step2);
  ASSERT_TRUE(std::holds_alternative<FirstStep2>(first));
  EXPECT_EQ(std::get<FirstStep2>(first).payload, (ydoc::Bytes{1, 2, 3}));
}

TEST(DecodeSyncMessage, past_the_held_bound_everything_is_asked_for_again) {
  struct Case {
    const char* name;
    std::size_t held;          // messages already held
    std::size_t payload_size;  // of each message, the last one included
  };
  const Case cases[] = {
      {"one message too many", held_message_limit, 2},
      {"too many bytes", 2, 30u << 20},
  };
  for (const Case& c : cases) {
    EditorState state = attached_icons(true);
    const ydoc::Bytes message = update_message(ydoc::Bytes(c.payload_size, 0));
    for (std::size_t i = 0; i < c.held; ++i) {
      ASSERT_TRUE(std::holds_alternative<Held>(decode_sync_message(*state.sync, message))) << c.name;
    }
    const DecodedSyncMessage decoded = decode_sync_message(*state.sync, message);
    ASSERT_TRUE(std::holds_alternative<Reply>(decoded)) << c.name;
    EXPECT_EQ(std::get<Reply>(decoded).message, (ydoc::Bytes{0, 0, 1, 0})) << c.name;
    EXPECT_TRUE(state.sync->held_messages.empty()) << c.name;
    EXPECT_TRUE(std::holds_alternative<Held>(decode_sync_message(*state.sync, message))) << c.name;
  }
}

TEST(HandleSyncMessage, remote_payloads_apply_unqueued_and_bad_ones_change_nothing) {
  EditorState state = attached_icons();
  std::vector<std::string> origins;
  auto watch = state.document->doc().observe_update_v1(
      [&](auto, const ydoc::Origin& origin) { origins.push_back(origin.text() ? *origin.text() : ""); });
  const ydoc::Bytes payload = peer_update(state, move_icon(1, 640.0));
  const ydoc::Bytes before = encoded(*state.document);

  const ydoc::Bytes bad[] = {
      {0, 9, 0},                                      // unknown sync type
      {0, 2, 3, 1, 2},                                // truncated buffer
      update_message({1, 200, 1, 0, 0}),              // not an update
      ydoc::encode_message(ydoc::SyncStep2{{0, 1}}),  // truncated update
      ydoc::encode_message(ydoc::SyncStep1{{5}}),     // not a state vector
      ydoc::encode_message(ydoc::AuthMessage{"no"}),
      ydoc::encode_message(ydoc::OtherMessage{4, payload}),
  };
  for (const ydoc::Bytes& message : bad) {
    const HandledSyncMessage handled = handle_sync_message(*state.document, *state.sync, message);
    EXPECT_FALSE(handled.reply);
    EXPECT_FALSE(handled.applied);
    EXPECT_EQ(encoded(*state.document), before);
  }

  for (ydoc::Message message : {ydoc::Message(ydoc::SyncStep2{payload}), ydoc::Message(ydoc::SyncUpdate{payload})}) {
    const HandledSyncMessage handled = handle_sync_message(*state.document, *state.sync, ydoc::encode_message(message));
    EXPECT_FALSE(handled.reply);
    EXPECT_TRUE(handled.applied);
  }
  EXPECT_EQ(origins, std::vector<std::string>{"remote"});  // the second changed nothing
  EXPECT_EQ(state.sync->outgoing->size(), 0u);
  EXPECT_FALSE(state.sync->paused->load());
  reread_deck(state);
  EXPECT_EQ(testing::find(state.deck.slides[0], testing::element_id(1))->transform.x, 640.0);
}

TEST(HandleSyncMessage, a_step1_is_answered_with_exactly_what_the_sender_lacks) {
  EditorState state = attached_icons();
  auto peer = state.document->scratch_copy();
  ASSERT_TRUE(peer);
  commit_command(state, move_icon(2, 77.0));
  const ydoc::StateVector peer_state = peer->doc().read()->state_vector();

  struct Case {
    const char* name;
    ydoc::StateVector known;
  };
  const Case cases[] = {
      {"lacks the last commit", peer_state},
      {"lacks nothing", state.document->doc().read()->state_vector()},
      {"lacks everything", {}},
  };
  for (const Case& c : cases) {
    const HandledSyncMessage handled =
        handle_sync_message(*state.document, *state.sync, ydoc::encode_message(ydoc::SyncStep1{c.known.encode_v1()}));
    ASSERT_TRUE(handled.reply) << c.name;
    EXPECT_FALSE(handled.applied) << c.name;
    EXPECT_EQ(*handled.reply,
              ydoc::encode_message(ydoc::SyncStep2{state.document->doc().read()->encode_state_as_update_v1(c.known)}))
        << c.name;
  }
}

TEST(Awareness, a_peer_cannot_speak_for_us_and_oversized_states_are_dropped) {
  EditorState state = attached_icons();
  SyncObserver& observer = *state.sync;
  const ydoc::ClientId self = observer.awareness.client_id();
  ASSERT_TRUE(observer.awareness.set_local_state(R"({"n":"me"})"));
  const std::string big = "\"" + std::string(64 * 1024, 'x') + "\"";

  (void)handle_sync_message(
      *state.document, observer,
      awareness_message({{self, 9, R"({"n":"impostor"})"}, {self + 1, 1, R"({"n":"peer"})"}, {self + 2, 1, big}}));
  EXPECT_EQ(observer.awareness.local_state(), R"({"n":"me"})");
  EXPECT_EQ(observer.awareness.state(self + 1), R"({"n":"peer"})");
  EXPECT_EQ(observer.awareness.state(self + 2), std::nullopt);

  // A null for our own id keeps the protocol's rule: our state stays, its clock moves on.
  const std::uint64_t clock = observer.awareness.meta(self)->clock;
  (void)decode_sync_message(observer, awareness_message({{self, clock, "null"}}));
  EXPECT_EQ(observer.awareness.local_state(), R"({"n":"me"})");
  EXPECT_GT(observer.awareness.meta(self)->clock, clock);
}

}  // namespace
}  // namespace lumivale::editor
