// Undo and redo of a document's local changes, step for step as yjs'
// UndoManager does them (the same items deleted and re-created, with the same
// clocks, so that the updates are byte for byte those of yjs).
//
//   UndoManager undo(doc, {.capture_timeout_ms = 0, .clock = [] { return 0; }});
//   (void)undo.add_to_scope(deck);
//   undo.add_tracked_origin(Origin("local"));
//   { WriteTxn txn = *doc.write(Origin("local")); ... }   // one step
//   (void)undo.undo();                                    // deletes what it inserted,
//                                                         // re-creates what it deleted
//
// A step is recorded for each committed transaction that changed a type in the
// scope (or inside one) and whose origin is tracked. The tracked origins start
// empty; the manager's own transactions (undo, redo) are always tracked: an
// undo records a redo step and a redo an undo step. A new step joins the last
// one when it comes less than the capture time-out after the previous one, by
// the manager's clock; a clock that always reads 0 never joins steps. A new
// step that is not an undo or redo empties the redo stack.
//
// Changes of untracked origins (a peer's, received as "remote") are never
// undone: undo only deletes what the step inserted and re-creates what it
// deleted, and leaves a map key alone that another client wrote since.
//
// The manager works on the document's inside and must not outlive it. It uses
// the document's write transaction: undo, redo and clear fail with
// `TransactionBusy` while another transaction is open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "lumivale/ydoc/delete_set.hpp"
#include "lumivale/ydoc/doc.hpp"
#include "lumivale/ydoc/error.hpp"
#include "lumivale/ydoc/snapshot.hpp"

namespace lumivale::ydoc {

class SharedRef;

namespace detail {
struct UndoManagerState;
}  // namespace detail

struct UndoManagerOptions {
  /// Transactions less than this many milliseconds after the last recorded
  /// one join its step.
  std::uint64_t capture_timeout_ms = 500;
  /// Milliseconds. None: the system clock (Unix time).
  std::function<std::uint64_t()> clock;
  /// Give every step the snapshots of the document before and after it.
  bool record_snapshots = false;
};

/// One step of the undo or redo stack.
class StackItem {
 public:
  /// The clock ranges the step created.
  const DeleteSet& insertions() const noexcept { return insertions_; }
  /// The clock ranges the step deleted.
  const DeleteSet& deletions() const noexcept { return deletions_; }
  /// With `record_snapshots`: the document before the step's first
  /// transaction and after its last. For a redo item "before" is the state
  /// before the undo that made it, that is the state its redo leads back to.
  const std::optional<Snapshot>& before() const noexcept { return before_; }
  const std::optional<Snapshot>& after() const noexcept { return after_; }

 private:
  friend struct detail::UndoManagerState;
  DeleteSet insertions_;
  DeleteSet deletions_;
  /// The clients of both in yjs' order: items are deleted and re-created in it.
  std::vector<ClientId> insertion_order_;
  std::vector<ClientId> deletion_order_;
  std::optional<Snapshot> before_;
  std::optional<Snapshot> after_;
};

class UndoManager {
 public:
  explicit UndoManager(Doc& doc, UndoManagerOptions options = {});
  UndoManager(const UndoManager&) = delete;
  UndoManager& operator=(const UndoManager&) = delete;
  UndoManager(UndoManager&&) noexcept;
  UndoManager& operator=(UndoManager&&) noexcept;
  ~UndoManager();

  /// Records changes of this type and of everything nested in it.
  /// `ForeignHandle` for a type of another document.
  [[nodiscard]] std::expected<void, Error> add_to_scope(const SharedRef& type);
  /// Records transactions of this origin (none too, when asked).
  void add_tracked_origin(Origin origin);
  void remove_tracked_origin(const Origin& origin);
  /// The origin of the manager's own transactions.
  Origin origin() const noexcept;

  /// Reverts the last step that still changes something (steps that no
  /// longer do are dropped on the way). True when something was changed.
  [[nodiscard]] std::expected<bool, Error> undo();
  [[nodiscard]] std::expected<bool, Error> redo();
  bool can_undo() const noexcept;
  bool can_redo() const noexcept;
  std::span<const StackItem> undo_stack() const noexcept;
  std::span<const StackItem> redo_stack() const noexcept;

  /// Empties the stacks and lets the document collect the content they kept.
  [[nodiscard]] std::expected<void, Error> clear(bool undo_stack = true, bool redo_stack = true);
  /// The next recorded transaction starts a step of its own.
  void stop_capturing() noexcept;

 private:
  std::unique_ptr<detail::UndoManagerState> state_;
};

}  // namespace lumivale::ydoc
