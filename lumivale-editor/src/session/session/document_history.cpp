#include "lumivale/editor/session/document_history.hpp"

#include <utility>

#include "history_entries.hpp"
#include "lumivale/crdt/adapter.hpp"
#include "lumivale/crdt/data_sources.hpp"
#include "lumivale/crdt/outline_register.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/editor/session/deck_merge.hpp"
#include "lumivale/editor/session/state.hpp"

namespace lumivale::editor {

namespace {

// Present on one side only, or with other bytes.
bool entry_differs(const core::AssetMap& a, const core::AssetMap& b, std::string_view path) {
  const std::string* x = find_value(a, path);
  const std::string* y = find_value(b, path);
  if (!x || !y) return x != y;
  return *x != *y;
}

std::optional<std::string> entry_of(const core::AssetMap& assets, std::string_view path) {
  const std::string* bytes = find_value(assets, path);
  if (!bytes) return std::nullopt;
  return *bytes;
}

// A verified fork: its deck equals the target's and its registers copied
// over `assets` give the target's assets.
bool fork_reads_as(crdt::SharedDocument& fork, const core::AssetMap& assets, const HistoryState& target,
                   bool copies_must_succeed) {
  core::AssetMap read = assets;
  const bool outline = crdt::copy_outline_to_bundle(fork, read).has_value();
  const bool sources = crdt::copy_data_sources_to_bundle(fork, read).has_value();
  if (copies_must_succeed && !(outline && sources)) return false;
  return decks_equal(crdt::read_document(fork), target.deck) == DeckComparison::Equal && read == target.assets;
}

bool carry_outline(crdt::SharedDocument& fork, const core::AssetMap& assets, const HistoryState& target) {
  if (!entry_differs(assets, target.assets, crdt::outline_asset_path)) return true;
  auto state = crdt::read_outline_register(fork);
  if (!state) return false;
  const std::string* bytes = find_value(target.assets, crdt::outline_asset_path);
  return crdt::set_outline_register_if_changed(fork, *state,
                                               bytes ? std::optional<std::string_view>(*bytes) : std::nullopt)
      .has_value();
}

bool data_sources_register_ready(crdt::SharedDocument& fork) {
  auto state = crdt::read_data_source_state(fork);
  return state && !state->uninitialized();
}

std::optional<ydoc::Bytes> encode_fork(crdt::SharedDocument& fork, crdt::SharedDocument& document) {
  ydoc::StateVector known;
  {
    auto live = document.doc().read();
    if (!live) return std::nullopt;
    known = live->state_vector();
  }
  auto txn = fork.doc().read();
  if (!txn) return std::nullopt;
  return txn->encode_state_as_update_v1(known);
}

}  // namespace

std::optional<crdt::SharedDocument> fork_document(crdt::SharedDocument& document) {
  auto fork =
      document.scratch_copy({.client_id = document.doc().client_id(), .guid = document.doc().guid(), .gc = false});
  if (!fork) return std::nullopt;
  return std::move(*fork);
}

std::optional<ydoc::Bytes> sync_update_towards(crdt::SharedDocument& document, const core::AssetMap& assets,
                                               const core::Deck& deck, const HistoryState& target,
                                               DataSourceSeam& seam) {
  auto fork = fork_document(document);
  if (!fork) return std::nullopt;
  if (entry_differs(assets, target.assets, crdt::data_sources_asset_path)) {
    if (!data_sources_register_ready(*fork) || !seam.apply_refresh(*fork, deck, assets, target)) {
      return std::nullopt;
    }
  } else {
    auto commands = deck_commands_between(deck, target.deck);
    if (!commands) return std::nullopt;
    if (!commands->empty() && !crdt::apply_command_to_document_plain(*fork, core::cmd::Batch{std::move(*commands)})) {
      return std::nullopt;
    }
  }
  if (!carry_outline(*fork, assets, target)) return std::nullopt;
  if (!fork_reads_as(*fork, assets, target, /*copies_must_succeed=*/false)) return std::nullopt;
  return encode_fork(*fork, document);
}

std::optional<ydoc::Bytes> history_update_towards(crdt::SharedDocument& document, const core::AssetMap& assets,
                                                  const core::Deck& deck, const HistoryState& target,
                                                  DataSourceSeam& seam) {
  if (!entry_differs(assets, target.assets, crdt::data_sources_asset_path)) {
    return sync_update_towards(document, assets, deck, target, seam);
  }
  auto fork = fork_document(document);
  if (!fork || !data_sources_register_ready(*fork)) return std::nullopt;
  auto commands = deck_commands_between(deck, target.deck);
  if (!commands || !seam.apply_commands_with_data_sources(*fork, *commands,
                                                          entry_of(target.assets, crdt::data_sources_asset_path))) {
    return std::nullopt;
  }
  if (!carry_outline(*fork, assets, target)) return std::nullopt;
  if (!fork_reads_as(*fork, assets, target, /*copies_must_succeed=*/true)) return std::nullopt;
  return encode_fork(*fork, document);
}

std::optional<HistoryState> restore_snapshot(const ydoc::ReadTxn& fork, crdt::SharedDocument& origin,
                                             const core::TemplateStore& templates, core::AssetMap base_assets,
                                             const ydoc::Snapshot& snapshot, bool strict) {
  auto update = fork.encode_state_from_snapshot_v1(snapshot);
  if (!update) return std::nullopt;
  crdt::SharedDocument past = origin.empty_scratch();
  if (!past.doc().apply_update_v1(*update, ydoc::Origin(crdt::origins::remote))) return std::nullopt;
  const bool outline = crdt::copy_outline_to_bundle(past, base_assets).has_value();
  const bool sources = crdt::copy_data_sources_to_bundle(past, base_assets).has_value();
  if (strict && !(outline && sources)) return std::nullopt;
  HistoryState state{crdt::read_document(past), std::move(base_assets)};
  state.deck.templates = templates;
  return state;
}

std::optional<HistoryState> history_state_at_snapshot(const ydoc::ReadTxn& fork, const EditorState& state,
                                                      const core::TemplateStore& templates,
                                                      const ydoc::Snapshot& snapshot) {
  core::AssetMap assets;
  for (std::string_view path : {crdt::outline_asset_path, crdt::data_sources_asset_path}) {
    if (auto bytes = entry_of(state.assets, path)) assets.emplace(std::string(path), std::move(*bytes));
  }
  return restore_snapshot(fork, *state.document, templates, std::move(assets), snapshot);
}

std::optional<core::Deck> DocumentHistoryServices::merge_decks_three_way(const core::Deck& base,
                                                                         const core::Deck& other,
                                                                         const core::Deck& current) {
  return editor::merge_decks_three_way(base, other, current);
}

bool DocumentHistoryServices::merge_asset_three_way(const core::AssetMap& base, const core::AssetMap& target,
                                                    core::AssetMap& current, std::string_view path) {
  return editor::merge_asset_three_way(base, target, current, path);
}

bool DocumentHistoryServices::merge_data_sources_three_way(const DeckSnapshot& base, const DeckSnapshot& target,
                                                           const core::Deck& merged, core::AssetMap& current) {
  return editor::merge_data_sources_three_way(base, target, merged, current, *seam_);
}

std::optional<ydoc::Bytes> DocumentHistoryServices::document_update_for(crdt::SharedDocument& document,
                                                                        const core::AssetMap& assets,
                                                                        const core::Deck& current,
                                                                        const DeckSnapshot& target) {
  return history_update_towards(document, assets, current, target, *seam_);
}

std::optional<crdt::SharedDocument> DocumentHistoryServices::fork_document(crdt::SharedDocument& document, bool) {
  return editor::fork_document(document);
}

std::optional<DeckSnapshot> DocumentHistoryServices::state_at_snapshot(const ydoc::ReadTxn& fork,
                                                                       const EditorState& state,
                                                                       const core::TemplateStore& templates,
                                                                       const ydoc::Snapshot& snapshot) {
  return history_state_at_snapshot(fork, state, templates, snapshot);
}

}  // namespace lumivale::editor
