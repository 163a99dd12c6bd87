// Editors joining a relay's document: a relay seeded with a deck, editors
// with a local history on the same deck, and the first exchange run as the
// application runs it.
#pragma once

#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "../net/relay.hpp"
#include "../session/editor_support.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "lumivale/editor/initial_sync/first_exchange.hpp"
#include "lumivale/editor/net/editor_sync.hpp"
#include "lumivale/editor/net/sync_messages.hpp"
#include "lumivale/editor/session/undo.hpp"
#include "lumivale/ydoc/sync_message.hpp"

namespace lumivale::editor::testing {

// Two slides of icons: 1, 2, 3 on slide 1 and 4 on slide 2.
core::Deck shared_deck();
ydoc::Bytes whole_state(crdt::SharedDocument& document);
// A peer's document holding the deck, sent to the relay as one update.
void seed_relay(RelayEnd& relay, const core::Deck& deck);
// The relay's document as a fresh peer receives it.
std::optional<crdt::SharedDocument> relay_copy(RelayEnd& relay);
// An editor on the deck that committed `steps`, then undid the last `undone`.
EditorState editor_with_history(const core::Deck& deck, const std::vector<core::Command>& steps, int undone = 0);
// What an editor does with one message while pending and after.
void receive(EditorState& state, const ydoc::Bytes& message);

struct Joined {
  std::size_t connection = 0;
  std::vector<ydoc::Bytes> sent;  // the updates sent after the first exchange
};

// Connects, asks for the whole document, takes the relay's answers and sends what comes out.
Joined join(EditorState& state, RelayEnd& relay);
void deliver(EditorState& state, RelayEnd& relay, std::size_t connection);
// The x of element `element` on slide `slide`, -1 when it is not there.
double x_of(const EditorState& state, std::uint64_t slide, std::uint64_t element);

}  // namespace lumivale::editor::testing
