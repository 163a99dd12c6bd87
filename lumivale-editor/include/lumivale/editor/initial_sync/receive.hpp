// The editor's side of receiving sync messages. While the initial
// synchronisation is pending, updates wait and the first step 2 joins the
// relay's document: merged (a first join), or verified (a resync, or a deck
// seeded from the cloud) and then taken as it is. Afterwards remote updates
// are applied, the deck is re-read and an open batch is put back on top.
//
//   attach_sync_observer(state);
//   link.send(first_sync_message(state));
//   if (auto reply = receive_sync_message(state, bytes)) link.send(*reply);
#pragma once

#include <optional>
#include <span>

#include "lumivale/editor/net/presence.hpp"
#include "lumivale/editor/session/state.hpp"
#include "lumivale/ydoc/doc.hpp"

namespace lumivale::editor {

// The reply to send, if any. Ignored without a sync attachment; a malformed
// message changes nothing and gets no reply.
std::optional<ydoc::Bytes> receive_sync_message(EditorState& state, std::span<const std::uint8_t> message);
// While pending, a step 1 asking for the whole document; otherwise a step 1
// with the document's state vector.
ydoc::Bytes first_sync_message(EditorState& state);
// A steady (not pending) attachment, unless there is one already.
void attach_sync_observer(EditorState& state);
// Shows a collaborator in the snapshot mode, as if the relay had sent it.
void receive_presence_snapshot(EditorState& state, const Presence& presence);
// Root map "bundle_bootstrap", when the document has it.
std::optional<ydoc::MapRef> bootstrap_map(const ydoc::ReadTxn& txn);

}  // namespace lumivale::editor
