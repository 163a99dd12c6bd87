// Editors attached to the sync link for the net tests, and a peer document
// whose updates arrive as sync messages.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../session/editor_support.hpp"
#include "lumivale/crdt/adapter.hpp"
#include "lumivale/editor/net/editor_sync.hpp"
#include "lumivale/editor/net/sync_messages.hpp"
#include "lumivale/ydoc/sync_message.hpp"

namespace lumivale::editor::testing {

inline EditorState attached_icons(bool pending = false) {
  EditorState state = open_editor(deck_of({free_slide(1, {icon(1), icon(2)})}), {});
  state.sync = attach_update_observer(*state.document, pending);
  return state;
}

inline ydoc::Bytes encoded(crdt::SharedDocument& document) {
  return document.doc().read()->encode_state_as_update_v1();
}

// What a peer holding the editor's document writes for `command`, as an update.
inline ydoc::Bytes peer_update(EditorState& state, const core::Command& command) {
  auto peer = state.document->scratch_copy();
  EXPECT_TRUE(peer);
  const ydoc::StateVector known = state.document->doc().read()->state_vector();
  EXPECT_TRUE(crdt::apply_command_to_document_plain(*peer, command));
  return peer->doc().read()->encode_state_as_update_v1(known);
}

inline ydoc::Bytes update_message(ydoc::Bytes update) {
  return ydoc::encode_message(ydoc::SyncUpdate{std::move(update)});
}

}  // namespace lumivale::editor::testing
