// The outgoing update buffer: what local commits queue, what leaves it and
// when, and how a (re)connection restarts the initial synchronisation.
#include <gtest/gtest.h>

#include "lumivale/crdt/reader.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/ydoc/update.hpp"
#include "net_support.hpp"

namespace lumivale::editor {
namespace {

using testing::attached_icons;
using testing::element_id;
using testing::move_icon;

// Every update the document commits, whatever the origin.
struct Recorder {
  std::vector<ydoc::Bytes> updates;
  ydoc::Subscription subscription;
  explicit Recorder(crdt::SharedDocument& document)
      : subscription(*document.doc().observe_update_v1([this](std::span<const std::uint8_t> update, const auto&) {
          updates.emplace_back(update.begin(), update.end());
        })) {}
};

ydoc::Bytes unwrap(const ydoc::Bytes& message) {
  auto decoded = ydoc::decode_message(message);
  EXPECT_TRUE(decoded && std::holds_alternative<ydoc::SyncUpdate>(*decoded));
  return decoded ? std::get<ydoc::SyncUpdate>(*decoded).update : ydoc::Bytes{};
}

TEST(OutgoingBuffer, past_the_limit_the_oldest_merge_so_no_change_is_lost) {
  EditorState state = attached_icons();
  auto before = state.document->scratch_copy(ydoc::DocOptions{.client_id = 99});
  ASSERT_TRUE(before);
  Recorder recorder(*state.document);
  for (int i = 0; i < 1025; ++i) commit_command(state, move_icon(1, 100.0 + i));
  ASSERT_EQ(recorder.updates.size(), 1025u);
  EXPECT_EQ(state.sync->outgoing->size(), outgoing_update_limit);

  const std::vector<ydoc::Bytes> messages = take_outgoing_updates(state);
  ASSERT_EQ(messages.size(), 1024u);
  // The first two are one; the rest are the committed updates as they were.
  for (std::size_t i = 1; i < messages.size(); ++i) ASSERT_EQ(unwrap(messages[i]), recorder.updates[i + 1]) << i;
  const ydoc::Update first_two[] = {*ydoc::decode_update_v1(recorder.updates[0]),
                                    *ydoc::decode_update_v1(recorder.updates[1])};
  EXPECT_EQ(unwrap(messages[0]), ydoc::encode_update_v1(ydoc::merge_updates(first_two)));
  // A peer given every message holds the whole state.
  for (const ydoc::Bytes& message : messages) ASSERT_TRUE(before->doc().apply_update_v1(unwrap(message)));
  EXPECT_EQ(before->doc().read()->state_vector(), state.document->doc().read()->state_vector());
  EXPECT_EQ(testing::compact(crdt::read_document(*before)), testing::compact(state.deck));
}

TEST(OutgoingBuffer, push_goes_past_the_limit_until_the_next_queued_update) {
  EditorState state = attached_icons();
  for (int i = 0; i < 1024; ++i) commit_command(state, move_icon(1, 100.0 + i));
  push_outgoing_update(*state.sync, {0, 0});
  EXPECT_EQ(state.sync->outgoing->size(), 1025u);
  commit_command(state, move_icon(2, 7.0));
  EXPECT_EQ(state.sync->outgoing->size(), 1024u);
}

TEST(OutgoingBuffer, nothing_is_queued_while_paused_or_from_another_observer) {
  EditorState state = attached_icons();
  state.sync->paused->store(true);
  commit_command(state, move_icon(1, 300.0));
  EXPECT_EQ(state.sync->outgoing->size(), 0u);
  state.sync->paused->store(false);
  // A replaced observer stops collecting with its subscription.
  SyncObserver old = std::move(*state.sync);
  state.sync = attach_update_observer(*state.document, false);
  old.subscription.reset();
  commit_command(state, move_icon(1, 400.0));
  EXPECT_EQ(old.outgoing->size(), 0u);
  EXPECT_EQ(state.sync->outgoing->size(), 1u);
}

TEST(TakeOutgoingUpdates, nothing_leaves_without_an_observer_or_while_pending) {
  EditorState detached = testing::attached_icons();
  detached.sync.reset();
  commit_command(detached, move_icon(1, 1.0));
  EXPECT_TRUE(take_outgoing_updates(detached).empty());

  EditorState state = attached_icons(true);
  Recorder recorder(*state.document);
  commit_command(state, move_icon(1, 200.0));
  commit_command(state, move_icon(2, 300.0));
  EXPECT_TRUE(take_outgoing_updates(state).empty());
  EXPECT_EQ(state.sync->outgoing->size(), 2u);

  state.sync->initial_sync_pending = false;
  const std::vector<ydoc::Bytes> messages = take_outgoing_updates(state);
  ASSERT_EQ(messages.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    // 0 (sync), 2 (update), the length, the update.
    const ydoc::Bytes& update = recorder.updates[i];
    ASSERT_LT(update.size(), 128u);
    ydoc::Bytes expected{0, 2, static_cast<std::uint8_t>(update.size())};
    expected.insert(expected.end(), update.begin(), update.end());
    EXPECT_EQ(messages[i], expected);
  }
  EXPECT_TRUE(take_outgoing_updates(state).empty());
}

TEST(StartInitialSync, attaches_or_restarts_keeping_queued_updates) {
  EditorState fresh = testing::attached_icons();
  fresh.sync.reset();
  start_initial_sync(fresh);
  ASSERT_TRUE(fresh.sync);
  EXPECT_TRUE(fresh.sync->initial_sync_pending);
  EXPECT_FALSE(fresh.resync);

  struct Case {
    const char* name;
    bool pending;
    bool baseline;
    bool bootstrapped;
    bool resync_after;
  };
  const Case cases[] = {
      {"plain, first exchange completed", false, true, false, true},
      {"plain, synchronised without a baseline", false, false, false, true},
      {"plain, pending with a baseline", true, true, false, true},
      {"plain, never completed, no baseline", true, false, false, false},
      {"bootstrapped", false, true, true, false},
  };
  for (const Case& c : cases) {
    EditorState state = attached_icons(c.pending);
    if (c.baseline) state.sync_baseline = ydoc::StateVector{};
    if (c.bootstrapped) state.sync_mode.bootstrapped = SyncBootstrap{.bootstrap_refused = true};
    state.merge_refused = true;
    state.sync->held_messages.push_back({0, 2, 0});
    commit_command(state, move_icon(1, 250.0));
    start_initial_sync(state);
    EXPECT_EQ(state.resync, c.resync_after) << c.name;
    EXPECT_TRUE(state.sync->initial_sync_pending) << c.name;
    EXPECT_TRUE(state.sync->held_messages.empty()) << c.name;
    EXPECT_EQ(state.sync->outgoing->size(), 1u) << c.name;
    EXPECT_FALSE(state.merge_refused) << c.name;
    if (c.bootstrapped) {
      EXPECT_FALSE(state.sync_mode.bootstrapped->bootstrap_refused) << c.name;
    }
  }
}

}  // namespace
}  // namespace lumivale::editor
