// The first exchange with a relay's document: the editor rebuilds the remote
// document from the first sync step 2, replays its own undo history onto it
// step by step (each step merged three ways and verified on a fork), restores
// its undo position, carries an open batch and an open text edit over, and
// installs the result with one update holding what the relay lacks. Anything
// that cannot be carried cleanly refuses the whole exchange (`merge_refused`)
// and leaves the editor as it was.
//
//   if (auto* step2 = std::get_if<FirstStep2>(&decoded)) apply_sync_payload(state, step2->payload);
//
// Also the small reads around the verification of a resumed or bootstrapped
// exchange, and the state before the last undoable step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/editor/session/history.hpp"
#include "lumivale/editor/session/state.hpp"

// Declared only: the document's headers are heavy and few includers use them.
namespace lumivale::crdt {
class SharedDocument;
}  // namespace lumivale::crdt

namespace lumivale::ydoc {
class ReadTxn;
}  // namespace lumivale::ydoc

namespace lumivale::editor {

// The local history as whole states: the undo items' states oldest first, the
// current state (at `current`, the number of undo items), then the redo
// items' states, the next to redo first.
struct HistoryTimeline {
  std::vector<HistoryState> states;
  std::size_t current = 0;
};

// For each replayed timeline entry, the undo items of the new undo manager
// once it was replayed (0 for the first entry).
using StepPositions = std::vector<std::size_t>;

// Each undo and redo item's "before" snapshot restored from a copy of the
// document that keeps deleted content; none when an item lacks its snapshot
// or a state cannot be restored.
std::optional<HistoryTimeline> history_timeline(EditorState& state);

// The first step 2's payload: installs the merged state, refuses
// (`merge_refused`, nothing else changed), or for an undecodable or
// unappliable payload or a remote deck without slides changes nothing.
void apply_sync_payload(EditorState& state, std::span<const std::uint8_t> payload);

// Ends the crop gesture unless its image is unchanged on the current slide of `slides`.
void end_stale_gesture(EditorState& state, const std::vector<core::Slide>& slides);

// "cloud_generation" of root map "bundle_bootstrap" is the text `expected`.
bool bootstrap_generation_matches(const ydoc::ReadTxn& txn, std::string_view expected);
// The text under `key` of root map "bundle_bootstrap"; none when missing or not a text.
std::optional<std::string> bootstrap_value(crdt::SharedDocument& document, std::string_view key);

// The deck (with the current templates) and assets before the most recent
// undoable step; none without one or when it cannot be restored.
std::optional<HistoryState> copy_document_state(EditorState& state);

}  // namespace lumivale::editor
