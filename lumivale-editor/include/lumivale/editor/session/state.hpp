// The editing state of one open deck, in three parts: the document session,
// the canvas and the sync link. Every change takes one road (commit/commit.hpp):
// one `Command` committed into the shared document in one local transaction
// (one undo step when it changes the document's tracked roots), after which
// the whole deck is read back.
//
//   EditorState state = open_editor(deck, assets);
//   commit_command(state, core::cmd::SetTitle{"Q3"});     // commit/commit.hpp
//   undo(state);                                           // undo.hpp
//
// Everything runs on the UI thread that owns the state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lumivale/core/commands/command.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/editor/session/boxed.hpp"
#include "lumivale/editor/session/history.hpp"
#include "lumivale/editor/session/interaction.hpp"
#include "lumivale/editor/session/text_measurer.hpp"
#include "lumivale/json/value.hpp"
#include "lumivale/ydoc/state_vector.hpp"

namespace lumivale::crdt {
class SharedDocument;
}  // namespace lumivale::crdt

namespace lumivale::ydoc {
class UndoManager;
}  // namespace lumivale::ydoc

namespace lumivale::editor {

class ReviewServices;
// Whole in text_edit/session.hpp and net/sync_observer.hpp: most files that
// see the state need neither, and both are costly to compile.
struct TextEditSession;
struct SyncObserver;
extern template class Boxed<TextEditSession>;
extern template class Boxed<SyncObserver>;

// A point of the undo history: the undo manager's undo steps plus the
// entries of the editor's own undo list.
using HistoryDepth = std::size_t;

// Selected elements to bring back when the change that produced `revision` is undone.
struct SelectionSnapshot {
  core::SlideId slide_id;
  std::vector<core::ElementId> element_ids;  // selection order
  HistoryDepth revision = 0;
  friend bool operator==(const SelectionSnapshot&, const SelectionSnapshot&) = default;
};

// A deck seeded from a cloud deck, waiting for the relay's document to be verified.
struct SyncBootstrap {
  // Where the deck equals the cloud deck; none once a commit cut the history
  // back past it (the bootstrap is left behind).
  std::optional<HistoryDepth> bootstrap_position;
  std::string bootstrap_identity;
  std::optional<std::string> bootstrap_generation;
  ydoc::StateVector bootstrap_state;
  // The last first exchange in this mode was refused.
  bool bootstrap_refused = false;
  bool check_generation = true;
};

// How the next first exchange is taken: merged (plain) or verified against a bootstrap.
struct SyncMode {
  std::optional<SyncBootstrap> bootstrapped;  // none: plain
  bool plain() const noexcept { return !bootstrapped.has_value(); }
};

// The open deck and what keeps it: the shared document, undo and history,
// the assets, an open batch and what was saved.
struct DocumentSession {
  core::Deck deck;
  std::shared_ptr<crdt::SharedDocument> document;
  // Declared after the document: it refers to it and goes first.
  std::shared_ptr<ydoc::UndoManager> undo_manager;
  EditorHistory history;
  // Merges, verified updates and past states for `history` and the first exchange.
  std::shared_ptr<HistoryServices> history_services = std::make_shared<DocumentHistoryServices>();
  core::AssetMap assets;
  std::optional<std::vector<core::Command>> pending_batch;
  std::uint64_t deck_generation = 0;
  std::optional<HistoryDepth> saved_revision = 0;
  std::optional<std::filesystem::path> source_path;
  TextMeasurer text_measurer;
  // The review code of patches and proposals; none: plain reviews.
  std::shared_ptr<ReviewServices> review_services;
  std::vector<SelectionSnapshot> selection_snapshots;
};

// What the canvas shows and holds: the slide, the selection, an open text
// edit, the pointer and crop gestures, the snap guides and the focus.
struct CanvasState {
  // Index into the deck's slides; 0 on a deck without slides, where nothing
  // that needs the current slide does anything.
  std::size_t current_slide = 0;
  std::vector<core::ElementId> selected_ids;
  std::optional<TableCellSelection> table_cell_selection;
  Boxed<TextEditSession> text_edit;
  bool text_selecting = false;
  PointerInteraction pointer_interaction;
  Gesture gesture;
  std::vector<SnapGuide> guides;
  bool slide_focus = false;
};

// The link to collaborators: the document's observer and how the next first
// exchange is taken.
struct SyncState {
  Boxed<SyncObserver> sync;
  SyncMode sync_mode;
  // The remote state accepted at the last first exchange.
  std::optional<ydoc::StateVector> sync_baseline;
  // The next first exchange re-joins a document synchronised before: verified, not merged.
  bool resync = false;
  bool merge_refused = false;
};

// The three parts of one open deck. Bases go in reverse order: the sync
// observer's subscription and the text edit go before the document.
struct EditorState : DocumentSession, CanvasState, SyncState {};

// Seeds a new document from the deck, its outline and data sources (a failure
// of either seeding is dropped), then its undo manager; every other field at
// its initial value.
EditorState new_editor_state(core::Deck deck, core::AssetMap assets);
EditorState open_editor(core::Deck deck, core::AssetMap assets);

HistoryDepth history_depth(const DocumentSession& state);
// A pointer interaction, a text edit or a crop gesture is under way.
bool interaction_busy(const CanvasState& state);
// No pointer press tracked, no text edit open, no crop gesture running.
bool can_edit(const CanvasState& state);
bool pointer_interaction_active(const CanvasState& state);
// A batch with commands is open, nothing was saved, or the depth moved since.
bool modified_since_saved(const DocumentSession& state);

// The slide's element with that id; null when absent.
const core::Element* find_element(const core::Slide& slide, const core::ElementId& id);

// The current slide; null on a deck without slides.
const core::Slide* current_slide(const EditorState& state);
std::optional<core::SlideId> current_slide_id(const EditorState& state);

// Reads the deck back from the document and keeps `current_slide` on a slide.
void reread_deck(EditorState& state);

// After a write into the document: when the undo manager recorded a new step
// (it holds more than `steps_before`), every history marker at or above the
// new depth (redo entries, deletion records, the bootstrap position, the saved
// position) can no longer be reached and goes.
void apply_revision_rule(EditorState& state, std::size_t steps_before);

// The cell selection's range, widened over merged cells, when it belongs to
// the one selected table of the current slide and lies inside it.
std::optional<TableCellSelection> selected_table_cell_range(const EditorState& state);

// The transform's JSON value; null when a number is not finite.
json::Value transform_to_json_value_or_null(const core::Transform& transform);

}  // namespace lumivale::editor
