// Moving the shared document to a deck and assets computed elsewhere (a step
// of the editor's own history, a replayed step of the first exchange) by one
// verified update: the outline and data-sources entries are merged three
// ways beside the deck, the update is built on a private fork, and it is
// handed out only when the deck and the two register-backed entries read back
// from the fork equal the target.
//
//   core::AssetMap assets = current_assets;
//   if (merge_asset_three_way(base.assets, incoming.assets, assets, crdt::outline_asset_path) &&
//       merge_data_sources_three_way(base, incoming, merged, assets, seam)) {
//     auto update = sync_update_towards(document, current_assets, current_deck, {merged, assets}, seam);
//   }
//
// Also the rebuilding of past states from the snapshots the undo manager records.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/core/bundle/asset_map.hpp"
#include "lumivale/core/commands/command.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/crdt/document.hpp"
#include "lumivale/editor/session/history.hpp"
#include "lumivale/json/value.hpp"
#include "lumivale/ydoc/doc.hpp"
#include "lumivale/ydoc/snapshot.hpp"

namespace lumivale::editor {

struct EditorState;

// Member name (or binding id) to the compact JSON text of its value, in key byte order.
using MemberTexts = std::map<std::string, std::string, std::less<>>;

// One side's data-sources file split for a member-wise merge.
struct DataSourcesMergeView {
  std::vector<std::string> ids;  // binding ids in file order
  MemberTexts fields;            // top-level members but "bindings"
  MemberTexts bindings;          // by id; a repeated id keeps the later binding
};

// The same rule for one asset path: true when merged (the current map may
// have changed), false when both sides changed it differently.
bool merge_asset_three_way(const core::AssetMap& base, const core::AssetMap& incoming, core::AssetMap& current,
                           std::string_view path);
// The rule for every key of the three maps; none on the first conflicting key.
std::optional<MemberTexts> merge_members_three_way(const MemberTexts& base, const MemberTexts& incoming,
                                                   const MemberTexts& current);

std::optional<DataSourcesMergeView> data_sources_merge_view(const core::Deck& deck, const core::AssetMap& assets,
                                                            DataSourceSeam& seam);
// The data-sources entry: the plain rule where one side left it alone, a
// binding-wise merge where both changed it.
bool merge_data_sources_three_way(const HistoryState& base, const HistoryState& incoming, const core::Deck& merged,
                                  core::AssetMap& current, DataSourceSeam& seam);

// A private copy with the document's client id and identifier that keeps
// deleted content (no garbage collection), so that past states rebuild whole.
std::optional<crdt::SharedDocument> fork_document(crdt::SharedDocument& document);

enum class DeckComparison { Equal, Different, NotComparable };
// Merge forms, the in-memory language flag and the template stores.
DeckComparison decks_equal(const core::Deck& x, const core::Deck& y);

// Commands, each checked on a working copy, that turn `from` into `to`; none
// when a change cannot be expressed or the result does not equal `to`.
std::optional<std::vector<core::Command>> deck_commands_between(const core::Deck& from, const core::Deck& to);

// The update (v1, relative to the document's state vector) that carries the
// document from (`deck`, `assets`) to `target`; none when it cannot be built
// or the fork does not read back as the target. A data-sources change travels
// as a data refresh and nothing else.
std::optional<ydoc::Bytes> sync_update_towards(crdt::SharedDocument& document, const core::AssetMap& assets,
                                               const core::Deck& deck, const HistoryState& target,
                                               DataSourceSeam& seam);
// The same for a history step: a data-sources change is written with the deck's commands.
std::optional<ydoc::Bytes> history_update_towards(crdt::SharedDocument& document, const core::AssetMap& assets,
                                                  const core::Deck& deck, const HistoryState& target,
                                                  DataSourceSeam& seam);

// The deck (given `templates`) and `base_assets` with the outline and
// data-sources entries as they stood at a snapshot of `fork`, restored into a
// fresh document reading `origin`'s fallback deck id; none when the snapshot
// cannot be encoded or applied, or with `strict` when a register does not copy.
std::optional<HistoryState> restore_snapshot(const ydoc::ReadTxn& fork, crdt::SharedDocument& origin,
                                             const core::TemplateStore& templates, core::AssetMap base_assets,
                                             const ydoc::Snapshot& snapshot, bool strict = false);
// With only the editor's two register-backed entries as base.
std::optional<HistoryState> history_state_at_snapshot(const ydoc::ReadTxn& fork, const EditorState& state,
                                                      const core::TemplateStore& templates,
                                                      const ydoc::Snapshot& snapshot);

}  // namespace lumivale::editor
