// The open deck replaced by another, and re-seeded for an upload as a cloud
// deck: the editor then works on a document bootstrapped from its own deck
// written as a bundle, keeps its undo history as `EditorHistory` entries, and
// verifies its first exchange against the bootstrap rather than merging.
//
//   auto bytes = bootstrap_for_cloud_upload(state, now);   // upload them
//   if (bytes && mark_cloud_uploaded(state)) record_cloud_generation(state, deck_id, generation);
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "lumivale/core/bundle/asset_map.hpp"
#include "lumivale/core/bundle/deck_document.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/editor/session/state.hpp"

namespace lumivale::editor {

// The bundle writer's or the bootstrap's error, or the history that could not be kept.
struct CloudUploadError {
  std::optional<core::BundleError> bundle;  // none: "cannot preserve local upload history"
  std::string display() const;
};

// A new editor state for the deck, one deck generation past the old one, without sync state.
void replace_document(EditorState& state, core::Deck deck, core::AssetMap assets,
                      std::optional<std::filesystem::path> file_path);

// Ends a text edit and closes a batch, then re-seeds the editor from its deck
// written as a bundle (`saved_at`); on an error only those first two happened.
[[nodiscard]] std::expected<std::string, CloudUploadError> bootstrap_for_cloud_upload(EditorState& state,
                                                                                      std::uint64_t saved_at);

// Forgets the file; the saved position is the bootstrap's when it is still in
// the history. True when the editor is not in plain mode.
bool mark_cloud_uploaded(EditorState& state);
// The generation text of a cloud deck id and generation; false when they do not form one.
bool record_cloud_generation(EditorState& state, std::string_view deck_id, std::int64_t generation);
// False in plain mode, for an empty text, without the generation check, or
// for a text other than the one already recorded.
bool set_bootstrap_generation(EditorState& state, std::string_view generation);

}  // namespace lumivale::editor
