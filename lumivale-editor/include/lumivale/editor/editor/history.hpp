// The editor's own history beneath the document undo manager: pairs of whole
// deck snapshots, stepped by a three-way merge written into the document. The
// merges, the update that carries the document to a merged deck, document
// forks and the rebuilding of past states are reached through
// `HistoryServices`; the default one refuses every request, so that no step of
// the editor's own history is taken until real services are installed.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "lumivale/core/bundle/bundle.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/crdt/document.hpp"
#include "lumivale/ydoc/doc.hpp"
#include "lumivale/ydoc/snapshot.hpp"
#include "lumivale/ydoc/any.hpp"

namespace lumivale::editor {

// A deck with its bundle assets at one point of the history.
struct DeckSnapshot {
  core::Deck deck;
  core::AssetMap assets;
};

// One change: the states before and after it.
struct HistoryEntry {
  DeckSnapshot before;
  DeckSnapshot after;
};

// The last entry of each list is the next one to be stepped.
struct EditorHistory {
  std::vector<HistoryEntry> undo;
  std::vector<HistoryEntry> redo;
};

// Drops every redo entry.
void clear_redo_history(EditorHistory& history);

struct EditorState;

class HistoryServices {
 public:
  virtual ~HistoryServices() = default;

  // `current` with the changes from `base` to `other` merged in; none on a conflict.
  virtual std::optional<core::Deck> merge_decks_three_way(const core::Deck& base, const core::Deck& other,
                                                          const core::Deck& current);
  // Merges the entry at `path` into `current`; false (and `current` unchanged) on a conflict.
  virtual bool merge_asset_three_way(const core::AssetMap& base, const core::AssetMap& target,
                                     core::AssetMap& current, std::string_view path);
  // The same for the data-sources entry, whose content may be merged with `merged`.
  virtual bool merge_data_sources_three_way(const DeckSnapshot& base, const DeckSnapshot& target,
                                            const core::Deck& merged, core::AssetMap& current);
  // The update (v1) that carries the document from its content (`current` with
  // `assets`) to `target`; none when it cannot be built.
  virtual std::optional<ydoc::Bytes> document_update_for(crdt::SharedDocument& document,
                                                         const core::AssetMap& assets, const core::Deck& current,
                                                         const DeckSnapshot& target);
  // A private copy of the document with its client id; garbage collection
  // off when `keep_deleted`, so that past states can be rebuilt from it.
  virtual std::optional<crdt::SharedDocument> fork_document(crdt::SharedDocument& document, bool keep_deleted);
  // The deck (with `templates`) and the register-backed assets as they stood
  // at a snapshot the undo manager recorded, rebuilt from a fork.
  virtual std::optional<DeckSnapshot> state_at_snapshot(const ydoc::ReadTxn& fork, const EditorState& state,
                                                        const core::TemplateStore& templates,
                                                        const ydoc::Snapshot& snapshot);
};

}  // namespace lumivale::editor
