#include "first_exchange_support.hpp"

#include <variant>
#include "lumivale/editor/commit/commit.hpp"

namespace lumivale::editor::testing {

core::Deck shared_deck() { return deck_of({free_slide(1, {icon(1), icon(2), icon(3)}), free_slide(2, {icon(4)})}); }

ydoc::Bytes whole_state(crdt::SharedDocument& document) { return document.doc().read()->encode_state_as_update_v1(); }

void seed_relay(RelayEnd& relay, const core::Deck& deck) {
  crdt::SharedDocument peer = crdt::seed_document(deck);
  const std::size_t connection = relay.connect();
  relay.receive(connection, ydoc::encode_message(ydoc::SyncUpdate{whole_state(peer)}));
  (void)relay.take(connection);
}

std::optional<crdt::SharedDocument> relay_copy(RelayEnd& relay) {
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

EditorState editor_with_history(const core::Deck& deck, const std::vector<core::Command>& steps, int undone) {
  EditorState state = open_editor(deck, {});
  for (const core::Command& step : steps) commit_command(state, step);
  for (int i = 0; i < undone; ++i) undo(state);
  return state;
}

void receive(EditorState& state, const ydoc::Bytes& message) {
  if (state.sync->initial_sync_pending) {
    auto decoded = decode_sync_message(*state.sync, message);
    if (auto* first = std::get_if<FirstStep2>(&decoded)) apply_sync_payload(state, first->payload);
    return;
  }
  if (handle_sync_message(*state.document, *state.sync, message).applied) reread_deck(state);
}

Joined join(EditorState& state, RelayEnd& relay) {
  Joined joined{relay.connect(), {}};
  start_initial_sync(state);
  relay.receive(joined.connection, opening_sync_step1());
  for (const ydoc::Bytes& message : relay.take(joined.connection)) receive(state, message);
  joined.sent = take_outgoing_updates(state);
  for (const ydoc::Bytes& message : joined.sent) relay.receive(joined.connection, message);
  return joined;
}

void deliver(EditorState& state, RelayEnd& relay, std::size_t connection) {
  for (const ydoc::Bytes& message : relay.take(connection)) receive(state, message);
}

double x_of(const EditorState& state, std::uint64_t slide, std::uint64_t element) {
  for (const core::Slide& s : state.deck.slides) {
    if (s.id != slide_id(slide)) continue;
    if (const core::Element* e = find(s, element_id(element))) return e->transform.x;
  }
  return -1.0;
}

}  // namespace lumivale::editor::testing
