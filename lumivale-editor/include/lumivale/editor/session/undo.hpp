// Undo and redo of the editor. The document undo manager records one step per
// local transaction over the deck's roots and undoes it by the CRDT library's
// own means; older steps, kept as whole deck snapshots in the editor's
// history, are stepped by a three-way merge written with the origin
// "upload-history". After either kind of step the deck, the outline and the
// data sources are read back and the selection repaired.
#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "lumivale/crdt/document.hpp"
#include "lumivale/editor/session/history.hpp"
#include "lumivale/editor/session/state.hpp"
#include "lumivale/ydoc/error.hpp"
#include "lumivale/ydoc/shared_types.hpp"
#include "lumivale/ydoc/undo.hpp"

namespace lumivale::editor {

// Roots for the undo manager's scope, created when the document lacks them.
[[nodiscard]] std::expected<ydoc::MapRef, ydoc::Error> scope_root_map(crdt::SharedDocument& document,
                                                                      std::string_view name);
[[nodiscard]] std::expected<ydoc::ArrayRef, ydoc::Error> scope_root_array(crdt::SharedDocument& document,
                                                                          std::string_view name);

// Seeds missing element order keys first (a step of their own, never
// recorded), then a manager over meta, theme, theme_revisions, order, slides,
// story_outline, data_sources and data_source_order that records every
// "local" and "initial-history" transaction as one step with its snapshots.
std::shared_ptr<ydoc::UndoManager> new_undo_manager(crdt::SharedDocument& document);

// Nothing while busy; nothing at all when neither the manager nor the
// editor's own history has a step to undo.
void undo(EditorState& state);
void redo(EditorState& state);

enum class HistoryDirection { Undo, Redo };
// One step of the editor's own history; false, with nothing changed, when it is refused.
bool history_step(EditorState& state, HistoryDirection direction);

struct ConvertedHistory {
  std::vector<HistoryEntry> undo;
  std::vector<HistoryEntry> redo;
};
// The undo manager's stacks as history entries: undo items give (before,
// after) of their snapshots, redo items (after, before). None when a step
// cannot be rebuilt.
std::optional<ConvertedHistory> history_to_entries(EditorState& state);
// The entry of one manager item from a fork that keeps deleted content.
std::optional<HistoryEntry> history_entry_from_item(const ydoc::ReadTxn& fork, const EditorState& state,
                                                    const ydoc::StackItem& item, bool swap);

// The snapshot's ids that are on the slide, in snapshot order.
std::vector<core::ElementId> snapshot_elements_present(const std::vector<core::ElementId>& ids,
                                                       const core::Slide& slide);

}  // namespace lumivale::editor
