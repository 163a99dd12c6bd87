#include "history_replay.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "lumivale/crdt/data_sources.hpp"
#include "lumivale/crdt/document.hpp"
#include "lumivale/crdt/outline_register.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/editor/session/deck_merge.hpp"
#include "lumivale/editor/session/document_history.hpp"
#include "lumivale/editor/session/undo.hpp"
#include "lumivale/ydoc/doc.hpp"
#include "lumivale/ydoc/update.hpp"

namespace lumivale::editor {

void copy_registers(crdt::SharedDocument& document, core::AssetMap& assets) {
  (void)crdt::copy_outline_to_bundle(document, assets);
  (void)crdt::copy_data_sources_to_bundle(document, assets);
}

std::optional<MergedExchange> replay_history(EditorState& state, crdt::SharedDocument& remote) {
  auto timeline = history_timeline(state);
  if (!timeline) return std::nullopt;
  DataSourceSeam& seam = state.history_services->data_source_seam();
  const std::vector<HistoryState>& states = timeline->states;

  MergedExchange merged{.deck = crdt::read_document(remote), .assets = state.assets};
  if (!carry_templates(remote, merged.deck, states.front().deck.templates)) return std::nullopt;
  (void)crdt::seed_outline(remote, states.front().assets);
  (void)crdt::seed_data_sources(remote, states.front().assets);
  copy_registers(remote, merged.assets);
  merged.undo_manager = new_undo_manager(remote);
  merged.positions.push_back(0);

  for (std::size_t i = 0; i + 1 < states.size(); ++i) {
    const HistoryState& base = states[i];
    const HistoryState& local = states[i + 1];
    auto deck = merge_decks_three_way(base.deck, local.deck, merged.deck);
    if (!deck) return std::nullopt;
    core::AssetMap assets = merged.assets;
    if (!merge_asset_three_way(base.assets, local.assets, assets, crdt::outline_asset_path) ||
        !merge_data_sources_three_way(base, local, *deck, assets, seam)) {
      return std::nullopt;
    }
    auto update = sync_update_towards(remote, merged.assets, merged.deck, {*deck, assets}, seam);
    if (!update) return std::nullopt;
    auto decoded = ydoc::decode_update_v1(*update);
    if (!decoded) return std::nullopt;
    {
      auto txn = remote.doc().write(ydoc::Origin(crdt::origins::local));
      if (!txn || !txn->apply_update(std::move(*decoded))) return std::nullopt;
    }
    if (decks_equal(crdt::read_document(remote), *deck) != DeckComparison::Equal) return std::nullopt;
    merged.deck = std::move(*deck);
    merged.assets = std::move(assets);
    merged.positions.push_back(merged.undo_manager->undo_stack().size());
  }

  const std::size_t target = merged.positions[timeline->current];
  while (merged.undo_manager->undo_stack().size() > target) {
    auto undone = merged.undo_manager->undo();
    if (!undone || !*undone) return std::nullopt;
  }
  merged.deck = crdt::read_document(remote);
  copy_registers(remote, merged.assets);

  const core::Deck& reached = states[timeline->current].deck;
  if (!text_edit_carries(state, reached, merged.deck)) return std::nullopt;
  if (state.pending_batch) {
    auto batched = batch_carried(state, reached, merged.assets, merged.deck);
    if (!batched) return std::nullopt;
    merged.deck = std::move(*batched);
  }
  return merged;
}

}  // namespace lumivale::editor
