// Editors joining a relay's document: a relay seeded with a deck, editors
// with a local history on the same deck, and the first exchange run as the
// application runs it.
#pragma once

#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "../editor/editor_support.hpp"
#include "../net/relay.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "lumivale/editor/editor/undo.hpp"
#include "lumivale/editor/initial_sync/first_exchange.hpp"
#include "lumivale/editor/net/editor_sync.hpp"
#include "lumivale/editor/net/sync_messages.hpp"
#include "lumivale/ydoc/sync_message.hpp"

namespace lumivale::editor::testing {

// Two slides of icons: 1, 2, 3 on slide 1 and 4 on slide 2.
inline core::Deck shared_deck() {
  return deck_of({free_slide(1, {icon(1), icon(2), icon(3)}), free_slide(2, {icon(4)})});
}

inline ydoc::Bytes whole_state(crdt::SharedDocument& document) {
  return document.doc().read()->encode_state_as_update_v1();
}

// A peer's document holding the deck, sent to the relay as one update.
inline void seed_relay(RelayEnd& relay, const core::Deck& deck) {
  crdt::SharedDocument peer = crdt::seed_document(deck);
  const std::size_t connection = relay.connect();
  relay.receive(connection, ydoc::encode_message(ydoc::SyncUpdate{whole_state(peer)}));
  (void)relay.take(connection);
}

// The relay's document as a fresh peer receives it.
inline std::optional<crdt::SharedDocument> relay_copy(RelayEnd& relay) {
  const std::size_t connection = relay.connect();
  relay.receive(connection, opening_sync_step1());
  for (const ydoc::Bytes& message : relay.take(connection)) {
    auto decoded = ydoc::decode_message(message);
    if (!decoded) continue;
    if (auto* step2 = std::get_if<ydoc::SyncStep2>(&*decoded)) {
      crdt::SharedDocument copy;
      if (!copy.doc().apply_update_v1(step2->update)) return std::nullopt;
      return copy;
    }
  }
  return std::nullopt;
}

// An editor on the deck that committed `steps`, then undid the last `undone`.
inline EditorState editor_with_history(const core::Deck& deck, const std::vector<core::Command>& steps,
                                       int undone = 0) {
  EditorState state = open_editor(deck, {});
  for (const core::Command& step : steps) commit_command(state, step);
  for (int i = 0; i < undone; ++i) undo(state);
  return state;
}

// What an editor does with one message while pending and after.
inline void receive(EditorState& state, const ydoc::Bytes& message) {
  if (state.sync->initial_sync_pending) {
    auto decoded = decode_sync_message(*state.sync, message);
    if (auto* first = std::get_if<FirstStep2>(&decoded)) apply_sync_payload(state, first->payload);
    return;
  }
  if (handle_sync_message(*state.document, *state.sync, message).applied) reread_deck(state);
}

struct Joined {
  std::size_t connection = 0;
  std::vector<ydoc::Bytes> sent;  // the updates sent after the first exchange
};

// Connects, asks for the whole document, takes the relay's answers and sends what comes out.
inline Joined join(EditorState& state, RelayEnd& relay) {
  Joined joined{relay.connect(), {}};
  start_initial_sync(state);
  relay.receive(joined.connection, opening_sync_step1());
  for (const ydoc::Bytes& message : relay.take(joined.connection)) receive(state, message);
  joined.sent = take_outgoing_updates(state);
  for (const ydoc::Bytes& message : joined.sent) relay.receive(joined.connection, message);
  return joined;
}

inline void deliver(EditorState& state, RelayEnd& relay, std::size_t connection) {
  for (const ydoc::Bytes& message : relay.take(connection)) receive(state, message);
}

}  // namespace lumivale::editor::testing
