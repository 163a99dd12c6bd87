// The editor's own history beneath the document undo manager: pairs of whole
// deck snapshots, stepped by a three-way merge written into the document. The
// merges, the update that carries the document to a merged deck, document
// forks and the rebuilding of past states are reached through
// `HistoryServices`: `DocumentHistoryServices` does the real work, the base
// class refuses every request (nothing is lost, no step is taken).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lumivale/core/bundle/asset_map.hpp"
#include "lumivale/core/commands/command.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/json/value.hpp"
#include "lumivale/ydoc/any.hpp"

namespace lumivale::crdt {
class SharedDocument;
}  // namespace lumivale::crdt

namespace lumivale::ydoc {
class ReadTxn;
struct Snapshot;
}  // namespace lumivale::ydoc

namespace lumivale::editor {

// A deck with its bundle assets at one point of the history.
struct DeckSnapshot {
  core::Deck deck;
  core::AssetMap assets;
};

// One point of the history: a deck with its template store and language flag, and its assets.
using HistoryState = DeckSnapshot;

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

// What the data sources' reader and refresh will answer for the history and
// the first exchange. Until they exist every request is refused, so that a
// step changing the data-sources entry is refused whole.
class DataSourceSeam {
 public:
  virtual ~DataSourceSeam() = default;
  // The data-source set that the assets' entry holds for the deck, as its JSON
  // value (an empty set of the deck's id without an entry); none when it does not read.
  virtual std::optional<json::Value> data_sources_value(const core::Deck& deck, const core::AssetMap& assets);
  // Writes onto `fork` the refresh from (`deck`, `assets`) to the target's
  // entry as a synchronized refresh, everything it proposes accepted.
  virtual bool apply_refresh(crdt::SharedDocument& fork, const core::Deck& deck, const core::AssetMap& assets,
                             const HistoryState& target);
  // Writes the commands and the entry (none: no entry) into `fork` in one local transaction.
  virtual bool apply_commands_with_data_sources(crdt::SharedDocument& fork, const std::vector<core::Command>& commands,
                                                const std::optional<std::string>& entry);
};

class HistoryServices {
 public:
  virtual ~HistoryServices() = default;

  // `current` with the changes from `base` to `other` merged in; none on a conflict.
  virtual std::optional<core::Deck> merge_decks_three_way(const core::Deck& base, const core::Deck& other,
                                                          const core::Deck& current);
  // Merges the entry at `path` into `current`; false (and `current` unchanged) on a conflict.
  virtual bool merge_asset_three_way(const core::AssetMap& base, const core::AssetMap& target, core::AssetMap& current,
                                     std::string_view path);
  // The same for the data-sources entry, whose content may be merged with `merged`.
  virtual bool merge_data_sources_three_way(const DeckSnapshot& base, const DeckSnapshot& target,
                                            const core::Deck& merged, core::AssetMap& current);
  // The update (v1) that carries the document from its content (`current` with
  // `assets`) to `target`; none when it cannot be built.
  virtual std::optional<ydoc::Bytes> document_update_for(crdt::SharedDocument& document, const core::AssetMap& assets,
                                                         const core::Deck& current, const DeckSnapshot& target);
  // A private copy of the document with its client id; garbage collection
  // off when `keep_deleted`, so that past states can be rebuilt from it.
  virtual std::optional<crdt::SharedDocument> fork_document(crdt::SharedDocument& document, bool keep_deleted);
  // The deck (with `templates`) and the register-backed assets as they stood
  // at a snapshot the undo manager recorded, rebuilt from a fork.
  virtual std::optional<DeckSnapshot> state_at_snapshot(const ydoc::ReadTxn& fork, const EditorState& state,
                                                        const core::TemplateStore& templates,
                                                        const ydoc::Snapshot& snapshot);
  virtual DataSourceSeam& data_source_seam();
};

// The real merges and verified updates of document_history.hpp.
class DocumentHistoryServices : public HistoryServices {
 public:
  explicit DocumentHistoryServices(std::shared_ptr<DataSourceSeam> seam = std::make_shared<DataSourceSeam>())
      : seam_(std::move(seam)) {}

  std::optional<core::Deck> merge_decks_three_way(const core::Deck& base, const core::Deck& other,
                                                  const core::Deck& current) override;
  bool merge_asset_three_way(const core::AssetMap& base, const core::AssetMap& target, core::AssetMap& current,
                             std::string_view path) override;
  bool merge_data_sources_three_way(const DeckSnapshot& base, const DeckSnapshot& target, const core::Deck& merged,
                                    core::AssetMap& current) override;
  std::optional<ydoc::Bytes> document_update_for(crdt::SharedDocument& document, const core::AssetMap& assets,
                                                 const core::Deck& current, const DeckSnapshot& target) override;
  // Always keeps deleted content.
  std::optional<crdt::SharedDocument> fork_document(crdt::SharedDocument& document, bool keep_deleted) override;
  std::optional<DeckSnapshot> state_at_snapshot(const ydoc::ReadTxn& fork, const EditorState& state,
                                                const core::TemplateStore& templates,
                                                const ydoc::Snapshot& snapshot) override;
  DataSourceSeam& data_source_seam() override { return *seam_; }

 private:
  std::shared_ptr<DataSourceSeam> seam_;
};

}  // namespace lumivale::editor
