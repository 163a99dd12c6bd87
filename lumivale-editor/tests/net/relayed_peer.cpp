#include "relayed_peer.hpp"

#include <optional>

#include <gtest/gtest.h>

#include "lumivale/editor/net/editor_sync.hpp"
#include "lumivale/editor/net/sync_messages.hpp"
#include "lumivale/editor/net/sync_observer.hpp"
#include "lumivale/editor/session/undo.hpp"
#include "relay.hpp"

namespace lumivale::editor::testing {

struct RelayedPeer::Parts {
  Relay relay;
  std::optional<EditorState> peer;
  std::size_t from = 0;
  std::size_t to = 0;
};

RelayedPeer::RelayedPeer(EditorState& state) : state_(state), parts_(std::make_unique<Parts>()) {
  Parts& p = *parts_;
  if (!state_.sync) state_.sync = attach_update_observer(*state_.document, false);
  (void)take_outgoing_updates(state_);
  auto copy = state_.document->scratch_copy();
  EXPECT_TRUE(copy);
  if (!copy) return;
  p.peer.emplace(open_editor(deck_of({}), {}));
  p.peer->undo_manager.reset();  // it hooks into the document it replaces
  p.peer->document = std::make_shared<crdt::SharedDocument>(std::move(*copy));
  p.peer->undo_manager = new_undo_manager(*p.peer->document);
  reread_deck(*p.peer);
  p.peer->sync = attach_update_observer(*p.peer->document, false);
  EXPECT_TRUE(p.relay.doc.apply_update_v1(state_.document->doc().read()->encode_state_as_update_v1()));
  p.from = p.relay.connect();
  p.to = p.relay.connect();
  (void)p.relay.take(p.from);
  (void)p.relay.take(p.to);
}

RelayedPeer::~RelayedPeer() = default;

void RelayedPeer::check(std::size_t updates) {
  Parts& p = *parts_;
  ASSERT_TRUE(p.peer);
  const auto sent = take_outgoing_updates(state_);
  EXPECT_EQ(sent.size(), updates);
  for (const ydoc::Bytes& message : sent) p.relay.receive(p.from, message);
  for (const ydoc::Bytes& message : p.relay.take(p.to)) {
    HandledSyncMessage handled = handle_sync_message(*p.peer->document, *p.peer->sync, message);
    if (handled.applied) reread_deck(*p.peer);
  }
  core::Deck deck = p.peer->deck;
  deck.templates = state_.deck.templates;  // the store stays out of the shared document
  EXPECT_EQ(compact(deck), compact(state_.deck));
}

}  // namespace lumivale::editor::testing
