// The editor's side of the sync link: what the application takes to send,
// and the restart of the initial synchronisation when the link (re)connects.
//
//   start_initial_sync(state);
//   link.send(opening_sync_step1());
//   for (ydoc::Bytes& message : take_outgoing_updates(state)) link.send(message);
#pragma once

#include <vector>

#include "lumivale/editor/net/sync_observer.hpp"
#include "lumivale/editor/session/state.hpp"

namespace lumivale::editor {

// Nothing without an observer or while its initial synchronisation is
// pending (the buffer keeps its updates); otherwise the drained updates.
std::vector<ydoc::Bytes> take_outgoing_updates(EditorState& state);

// Attaches a pending observer, or makes the attached one pending again:
// held messages dropped, queued updates kept, the refusal flags cleared.
void start_initial_sync(EditorState& state);

}  // namespace lumivale::editor
