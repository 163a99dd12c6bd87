#include "lumivale/editor/initial_sync/seeding.hpp"

#include <iterator>
#include <memory>
#include <utility>

#include "lumivale/core/bundle/bundle.hpp"
#include "lumivale/crdt/bundle_bootstrap.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/net/sync_observer.hpp"
#include "lumivale/editor/session/undo.hpp"
#include "lumivale/editor/text_edit/editing.hpp"

namespace lumivale::editor {

std::string CloudUploadError::display() const {
  return bundle ? bundle->display() : std::string("cannot preserve local upload history");
}

std::expected<std::string, CloudUploadError> bootstrap_for_cloud_upload(EditorState& state, std::uint64_t saved_at) {
  end_text_edit(state);
  close_command_batch(state);
  auto bytes = core::write_bundle({state.deck, state.assets, {}}, saved_at);
  if (!bytes) return std::unexpected(CloudUploadError{bytes.error()});
  auto boot = crdt::bootstrap_from_bundle(*bytes);
  if (!boot) return std::unexpected(CloudUploadError{boot.error()});
  auto converted = history_to_entries(state);
  if (!converted) return std::unexpected(CloudUploadError{});

  EditorHistory history = state.history;
  history.undo.insert(history.undo.end(), std::make_move_iterator(converted->undo.begin()),
                      std::make_move_iterator(converted->undo.end()));
  history.redo.insert(history.redo.end(), std::make_move_iterator(converted->redo.begin()),
                      std::make_move_iterator(converted->redo.end()));

  // Held until the end: the old undo manager refers to it.
  std::shared_ptr<crdt::SharedDocument> old_document = state.document;
  state.sync.reset();
  state.sync_baseline.reset();
  state.resync = false;
  state.merge_refused = false;
  auto document = std::make_shared<crdt::SharedDocument>(std::move(boot->document));
  state.undo_manager = new_undo_manager(*document);
  state.document = std::move(document);
  state.deck = std::move(boot->deck);
  state.assets = std::move(boot->assets);
  state.history = std::move(history);
  state.selection_snapshots.clear();
  state.pointer_interaction = pointer::Idle{};
  state.guides.clear();
  state.sync = attach_update_observer(*state.document, true);
  state.sync_mode.bootstrapped = SyncBootstrap{
      .bootstrap_position = state.undo_manager->undo_stack().size() + state.history.undo.size(),
      .bootstrap_identity = std::move(boot->identity),
      .bootstrap_generation = std::nullopt,
      .bootstrap_state = std::move(boot->state_vector),
      .bootstrap_refused = false,
      .check_generation = true,
  };
  ++state.deck_generation;
  return std::move(*bytes);
}

}  // namespace lumivale::editor
