#include "lumivale/editor/net/editor_sync.hpp"

#include "lumivale/crdt/document.hpp"
#include "lumivale/editor/net/sync_observer.hpp"

namespace lumivale::editor {

std::vector<ydoc::Bytes> take_outgoing_updates(EditorState& state) {
  if (!state.sync || state.sync->initial_sync_pending) return {};
  return drain_outgoing_updates(*state.sync);
}

void start_initial_sync(EditorState& state) {
  if (!state.sync) {
    state.sync = attach_update_observer(*state.document, true);
    return;
  }
  SyncObserver& observer = *state.sync;
  // A first exchange that never completed has nothing to verify against.
  if (state.sync_mode.plain() && !(!state.sync_baseline && observer.initial_sync_pending)) state.resync = true;
  observer.initial_sync_pending = true;
  observer.held_messages.clear();
  state.merge_refused = false;
  if (!state.sync_mode.plain()) state.sync_mode.bootstrapped->bootstrap_refused = false;
}

}  // namespace lumivale::editor
