// Replacing the document, and marking a seeded deck once the cloud holds it;
// apart from the seeding itself.
#include <utility>

#include "lumivale/crdt/bundle_bootstrap.hpp"
#include "lumivale/editor/initial_sync/seeding.hpp"

namespace lumivale::editor {

void replace_document(EditorState& state, core::Deck deck, core::AssetMap assets,
                      std::optional<std::filesystem::path> file_path) {
  EditorState fresh = new_editor_state(std::move(deck), std::move(assets));
  fresh.source_path = std::move(file_path);
  fresh.deck_generation = state.deck_generation + 1;
  // The old state goes whole, its undo manager before its document.
  EditorState old = std::exchange(state, std::move(fresh));
}

bool mark_cloud_uploaded(EditorState& state) {
  state.source_path.reset();
  const auto& bootstrap = state.sync_mode.bootstrapped;
  if (bootstrap && bootstrap->bootstrap_position) {
    state.saved_revision = *bootstrap->bootstrap_position;
  } else {
    state.saved_revision.reset();
  }
  return !state.sync_mode.plain();
}

bool record_cloud_generation(EditorState& state, std::string_view deck_id, std::int64_t generation) {
  auto text = crdt::cloud_bootstrap_identity(deck_id, generation);
  return text && set_bootstrap_generation(state, *text);
}

bool set_bootstrap_generation(EditorState& state, std::string_view generation) {
  auto& bootstrap = state.sync_mode.bootstrapped;
  if (!bootstrap || generation.empty() || !bootstrap->check_generation) return false;
  if (bootstrap->bootstrap_generation && *bootstrap->bootstrap_generation != generation) return false;
  bootstrap->bootstrap_generation = std::string(generation);
  bootstrap->bootstrap_refused = false;
  return true;
}

}  // namespace lumivale::editor
