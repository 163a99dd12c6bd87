// Two editors edit at random through a relay, in process and on the real
// yjs/y-protocols in Node: their decks and state vectors converge, and
// nothing received is sent back.
#include <cstdlib>
#include <memory>
#include <random>

#include <gtest/gtest.h>

#include "lumivale/crdt/reader.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/net/presence.hpp"
#include "lumivale/editor/session/undo.hpp"
#include "lumivale/ydoc/awareness_update.hpp"
#include "lumivale/ydoc/update.hpp"
#include "net_support.hpp"
#include "node_relay.hpp"
#include "relay.hpp"

namespace lumivale::editor {
namespace {

using testing::NodeRelay;
using testing::RelayEnd;

// What an editor answers to one received message, as the application would do it.
std::optional<ydoc::Bytes> receive(EditorState& state, const ydoc::Bytes& message) {
  if (state.sync->initial_sync_pending) {
    auto decoded = decode_sync_message(*state.sync, message);
    auto* reply = std::get_if<Reply>(&decoded);
    return reply ? reply->message : std::nullopt;
  }
  HandledSyncMessage handled = handle_sync_message(*state.document, *state.sync, message);
  if (handled.applied) reread_deck(state);
  return handled.reply;
}

struct Side {
  EditorState state;
  std::size_t connection = 0;
  std::uint64_t next_id = 0;
  std::size_t commits = 0;
  std::size_t sent_updates = 0;
};

class Exchange {
 public:
  Exchange(RelayEnd& relay, unsigned seed) : relay_(relay), random_(seed) {
    a_.state = testing::attached_icons();
    a_.next_id = 1000;
    b_.state = open_editor(testing::deck_of({}), {});
    // The undo manager hooks into its document: it goes before the document it watches.
    b_.state.undo_manager.reset();
    b_.state.document = std::make_shared<crdt::SharedDocument>(*a_.state.document->scratch_copy());
    b_.state.undo_manager = new_undo_manager(*b_.state.document);
    reread_deck(b_.state);
    b_.state.sync = attach_update_observer(*b_.state.document, false);
    b_.next_id = 2000;
    for (Side* side : {&a_, &b_}) side->connection = relay_.connect();
  }

  Side& a() { return a_; }
  Side& b() { return b_; }

  void run(int steps) {
    for (int i = 0; i < steps; ++i) {
      Side& side = pick(0, 1) == 0 ? a_ : b_;
      switch (pick(0, 2)) {
        case 0:
          edit(side);
          break;
        case 1:
          flush(side);
          break;
        default:
          deliver(side);
          break;
      }
    }
    for (int round = 0; round < 3; ++round) {
      for (Side* side : {&a_, &b_}) {
        flush(*side);
        deliver(*side);
      }
    }
  }

  void flush(Side& side) {
    for (const ydoc::Bytes& message : take_outgoing_updates(side.state)) {
      // Only this editor's own changes leave it.
      auto update = ydoc::decode_update_v1(std::get<ydoc::SyncUpdate>(*ydoc::decode_message(message)).update);
      ASSERT_TRUE(update);
      for (const ydoc::ClientStructs& client : update->clients) {
        EXPECT_EQ(client.client, side.state.document->doc().client_id());
      }
      ++side.sent_updates;
      relay_.receive(side.connection, message);
    }
  }

  void deliver(Side& side) {
    for (const ydoc::Bytes& message : relay_.take(side.connection)) {
      if (auto reply = receive(side.state, message)) relay_.receive(side.connection, *reply);
    }
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  void edit(Side& side) {
    core::Slide& slide = side.state.deck.slides[0];
    const std::uint64_t before = side.state.deck_generation;
    const std::size_t steps = side.state.undo_manager->undo_stack().size();
    const int what = slide.elements.empty() ? 0 : pick(0, 3);
    if (what == 0) {
      commit_command(side.state, core::cmd::InsertElement{slide.id, std::nullopt, testing::icon(side.next_id++)});
    } else {
      const core::Element& element = slide.elements[static_cast<std::size_t>(pick(0, 99)) % slide.elements.size()];
      if (what == 1) {
        commit_command(side.state, core::cmd::DeleteElement{slide.id, element.id});
      } else {
        commit_command(side.state, testing::move_icon(element.id.value.low, pick(0, 1000)));
      }
    }
    ASSERT_GT(side.state.deck_generation, before);
    side.commits += side.state.undo_manager->undo_stack().size() > steps;
  }

  RelayEnd& relay_;
  std::mt19937 random_;
  Side a_;
  Side b_;
};

void expect_converged(Exchange& exchange, RelayEnd& relay, unsigned seed) {
  Side& a = exchange.a();
  Side& b = exchange.b();
  EXPECT_EQ(testing::compact(a.state.deck), testing::compact(b.state.deck)) << seed;
  EXPECT_EQ(testing::compact(a.state.deck), testing::compact(crdt::read_document(*a.state.document))) << seed;
  const ydoc::StateVector state = a.state.document->doc().read()->state_vector();
  EXPECT_EQ(b.state.document->doc().read()->state_vector(), state) << seed;
  EXPECT_EQ(relay.state_vector(), state) << seed;
  // Both sides edited and sent.
  EXPECT_GT(a.commits * b.commits * a.sent_updates * b.sent_updates, 0u) << seed;
}

TEST(Relay, two_editors_converge_in_process) {
  for (unsigned seed = 0; seed < 40; ++seed) {
    testing::Relay relay;
    Exchange exchange(relay, seed);
    exchange.run(60);
    expect_converged(exchange, relay, seed);
  }
}

TEST(Relay, two_editors_converge_through_yjs) {
  std::string why;
  auto relay = NodeRelay::start(why);
  if (!relay) {
    if (std::getenv("CI") != nullptr) FAIL() << why;
    GTEST_SKIP() << why;
  }
  Exchange exchange(*relay, 7);
  exchange.run(80);
  expect_converged(exchange, *relay, 7);
  EditorState& a = exchange.a().state;

  // A fresh yjs document given our answer to its step 1 holds what we hold.
  const ydoc::Bytes step1 = *base::from_hex(relay->ask("fresh-step1"));
  const HandledSyncMessage answer = handle_sync_message(*a.document, *a.sync, step1);
  ASSERT_TRUE(answer.reply);
  const std::string fresh = relay->ask("fresh " + base::to_hex(*answer.reply));
  const std::string relay_json = relay->ask("json");
  EXPECT_EQ(fresh, base::to_hex(a.document->doc().read()->state_vector().encode_v1()) + " " + relay_json);

  // y-protocols frames an update as we do.
  commit_command(a, core::cmd::InsertElement{testing::slide_id(1), std::nullopt, testing::icon(4242)});
  exchange.flush(exchange.a());
  const std::vector<ydoc::Bytes> broadcast = relay->take(exchange.b().connection);
  ASSERT_EQ(broadcast.size(), 1u);
  auto message = ydoc::decode_message(broadcast[0]);
  ASSERT_TRUE(message && std::holds_alternative<ydoc::SyncUpdate>(*message));
  EXPECT_EQ(ydoc::encode_message(*message), broadcast[0]);

  // Our presence reads in y-protocols as our JSON text, byte for byte.
  const ydoc::Bytes presence = *encode_presence_update(a, "u1", "Ada", "#E6194B");
  relay->receive(exchange.a().connection, presence);
  const auto entries =
      ydoc::AwarenessUpdate::decode(std::get<ydoc::AwarenessMessage>(*ydoc::decode_message(presence)).update);
  EXPECT_EQ(relay->ask("awareness " + std::to_string(a.document->doc().client_id())), entries->entries[0].state_json);
  const Presence slideless{"u9", "Zed", "#3CB44B", std::nullopt, {}};
  const ydoc::Bytes scratch = *encode_scratch_presence_update(slideless);
  relay->receive(exchange.a().connection, scratch);
  const auto scratch_entries =
      ydoc::AwarenessUpdate::decode(std::get<ydoc::AwarenessMessage>(*ydoc::decode_message(scratch)).update);
  EXPECT_EQ(relay->ask("awareness " + std::to_string(scratch_entries->entries[0].client)),
            presence_json_text(slideless));

  // yjs peers' states are listed by user id.
  for (const char* state : {R"({"user_id":"ab","name":"B","color":"#000000","slide":null,"selection":[]})",
                            R"({"user_id":"a","name":"A","color":"#000000","selection":["E"]})"}) {
    relay->receive(exchange.b().connection, *base::from_hex(relay->ask(std::string("peer-awareness ") + state)));
  }
  exchange.deliver(exchange.a());
  std::vector<std::string> users;
  for (const Presence& peer : collaborator_presences(a)) users.push_back(peer.user_id);
  EXPECT_EQ(users, (std::vector<std::string>{"a", "ab", "u9"}));
}

}  // namespace
}  // namespace lumivale::editor
