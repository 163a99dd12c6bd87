// The replay of the local history onto the remote document at the first
// exchange, and the small lookups the first exchange's units share.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/editor/initial_sync/first_exchange.hpp"

namespace lumivale::ydoc {
class UndoManager;
}  // namespace lumivale::ydoc

namespace lumivale::editor {

const core::Slide* find_slide(const std::vector<core::Slide>& slides, const core::SlideId& id);

// T0's templates missing on the remote side are added; one that differs refuses.
bool carry_templates(crdt::SharedDocument& remote, core::Deck& remote_deck, const core::TemplateStore& oldest);

// The edited element and its slide's binding are the same at the reached
// history state and on the merged remote side.
bool text_edit_carries(const EditorState& state, const core::Deck& reached, const core::Deck& remote);

// The open batch applied onto a copy of the merged `remote` deck; none unless
// that equals the three-way merge of the `reached` history state, the local
// deck and `remote`.
std::optional<core::Deck> batch_carried(EditorState& state, const core::Deck& reached, const core::AssetMap& assets,
                                        const core::Deck& remote);

// The document's outline and data sources registers into `assets`.
void copy_registers(crdt::SharedDocument& document, core::AssetMap& assets);

// What a replay that went through installs.
struct MergedExchange {
  std::shared_ptr<ydoc::UndoManager> undo_manager;
  core::Deck deck;
  core::AssetMap assets;
  StepPositions positions;
};

// The history replayed onto `remote` step by step, each step merged three
// ways and verified, back at the local undo position, with an open batch and
// an open text edit carried; none when anything cannot be carried cleanly.
std::optional<MergedExchange> replay_history(EditorState& state, crdt::SharedDocument& remote);

}  // namespace lumivale::editor
