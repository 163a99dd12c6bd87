// A collaborative document in the Yjs data model, interoperable byte for byte
// with the yjs JavaScript package (update format v1).
//
//   Doc doc(DocOptions{.client_id = 7});
//   MapRef deck = *doc.root_map("deck");
//   auto subscription = doc.observe_update_v1([](auto update, const Origin&) { send(update); });
//   {
//     WriteTxn txn = *doc.write(Origin("local"));
//     (void)deck.insert(txn, "title", Any("Q3"));
//   }                                    // commit: the observer gets one update
//   ReadTxn read = *doc.read();
//   std::optional<Value> title = deck.get(read, "title");
//
// Everything happens on one thread and nothing blocks: a write transaction
// excludes every other transaction (opening one then fails with
// `TransactionBusy`), read transactions may be open together. A write
// transaction commits when `commit()` is called or when it is destroyed; the
// commit cleans up (garbage collection, merging) exactly as yjs does, then
// hands the transaction's update to the update observers.
//
// Two things differ from yjs on purpose: the client id never changes, even when
// a remote update carries structs of our own client; and an update is decoded
// and checked whole before it touches the document.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "lumivale/ydoc/any.hpp"
#include "lumivale/ydoc/delete_set.hpp"
#include "lumivale/ydoc/error.hpp"
#include "lumivale/ydoc/id.hpp"
#include "lumivale/ydoc/shared_types.hpp"
#include "lumivale/ydoc/snapshot.hpp"
#include "lumivale/ydoc/state_vector.hpp"
#include "lumivale/ydoc/update.hpp"

namespace lumivale::ydoc {

namespace detail {
struct DocState;
struct ObserverList;
class Access;
}  // namespace detail

/// Who made a transaction: nobody in particular, a text ("local", "remote"),
/// or an object of the program (an undo manager marks its own transactions).
class Origin {
 public:
  Origin() = default;
  Origin(std::string text) : value_(std::move(text)) {}
  Origin(std::string_view text) : value_(std::string(text)) {}
  Origin(const char* text) : value_(std::string(text)) {}
  /// An origin naming an object by its address; it is never dereferenced.
  static Origin of_object(const void* object) {
    Origin origin;
    origin.value_ = object;
    return origin;
  }

  bool is_none() const noexcept { return std::holds_alternative<std::monostate>(value_); }
  const std::string* text() const noexcept { return std::get_if<std::string>(&value_); }
  const void* object() const noexcept {
    const auto* object = std::get_if<const void*>(&value_);
    return object ? *object : nullptr;
  }
  friend bool operator==(const Origin&, const Origin&) = default;

 private:
  std::variant<std::monostate, std::string, const void*> value_;
};

struct DocOptions {
  /// None: a random 32-bit id, as yjs picks. A given id keeps its low 53 bits.
  std::optional<ClientId> client_id;
  /// Empty: a random UUID.
  std::string guid;
  /// Replace the content of deleted items by its length at each commit.
  bool gc = true;
};

/// Receives one committed transaction's update (v1) and the transaction's origin.
using UpdateObserver = std::function<void(std::span<const std::uint8_t>, const Origin&)>;

/// Keeps an observer registered; destroying it (or `reset()`) unregisters it.
/// It may outlive its document.
class Subscription {
 public:
  Subscription() = default;
  Subscription(Subscription&& other) noexcept;
  Subscription& operator=(Subscription&& other) noexcept;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription();

  void reset() noexcept;
  bool active() const noexcept;

 private:
  friend class Doc;
  Subscription(std::weak_ptr<detail::ObserverList> list, std::uint64_t id) : list_(std::move(list)), id_(id) {}

  std::weak_ptr<detail::ObserverList> list_;
  std::uint64_t id_ = 0;
};

class ReadTxn;
class WriteTxn;

class Doc {
 public:
  explicit Doc(DocOptions options = {});
  Doc(const Doc&) = delete;
  Doc& operator=(const Doc&) = delete;
  Doc(Doc&&) noexcept;
  Doc& operator=(Doc&&) noexcept;
  /// Handles of this document must not be used once it is gone.
  ~Doc();

  ClientId client_id() const noexcept;
  const std::string& guid() const noexcept;
  bool gc_enabled() const noexcept;

  /// Gets or creates a root type. Creating one writes nothing and needs no
  /// transaction. `RootKindMismatch` when the name is a root of another kind;
  /// a root so far only named by remote items takes the kind asked for.
  [[nodiscard]] std::expected<MapRef, Error> root_map(std::string_view name);
  [[nodiscard]] std::expected<ArrayRef, Error> root_array(std::string_view name);
  [[nodiscard]] std::expected<TextRef, Error> root_text(std::string_view name);

  /// `TransactionBusy` while a write transaction is open.
  [[nodiscard]] std::expected<ReadTxn, Error> read();
  /// `TransactionBusy` while any transaction is open or update observers run.
  [[nodiscard]] std::expected<WriteTxn, Error> write(Origin origin = {});

  /// Decodes `update`, then applies it in a write transaction of its own.
  [[nodiscard]] std::expected<void, Error> apply_update_v1(std::span<const std::uint8_t> update, Origin origin = {});

  /// Called once per committed transaction that changed the document (new
  /// structs or deletions), after the cleanup. Refused (`TransactionBusy`)
  /// while a transaction is open. An observer may read the document but not
  /// write to it.
  [[nodiscard]] std::expected<Subscription, Error> observe_update_v1(UpdateObserver observer);

  /// The inside, for this library's own parts (the undo manager).
  detail::DocState& state() noexcept { return *state_; }

 private:
  std::unique_ptr<detail::DocState> state_;
};

/// A view of the document. Every reading function takes one; a `WriteTxn` is
/// one too and sees its own writes. Open read transactions keep writers out.
class ReadTxn {
 public:
  ReadTxn(ReadTxn&& other) noexcept;
  ReadTxn& operator=(ReadTxn&& other) noexcept;
  ReadTxn(const ReadTxn&) = delete;
  ReadTxn& operator=(const ReadTxn&) = delete;
  ~ReadTxn();

  /// False once committed (a write transaction) or moved from.
  bool is_open() const noexcept { return doc_ != nullptr; }

  StateVector state_vector() const;
  /// The deleted ranges of the whole document.
  DeleteSet delete_set() const;
  /// The state vector and delete set of this moment.
  Snapshot snapshot() const;
  /// Everything a peer at `remote` lacks: the structs past its clocks, the
  /// delete set of the whole document, and the pending structs and deletions,
  /// as yjs' encodeStateAsUpdate writes them. An empty vector: the whole state.
  Bytes encode_state_as_update_v1(const StateVector& remote = {}) const;
  /// The document as it stood at `snapshot`, as an update (v1) that rebuilds
  /// that state in a fresh document: every struct of each client up to the
  /// snapshot's clock (clients at clock 0 left out, an item cut at the clock, a
  /// collected run written whole), then the snapshot's delete set, as yjs'
  /// createDocFromSnapshot writes it. Clients the document has no structs of
  /// are left out and clocks past its state are clamped (yjs throws).
  /// `GcEnabled` when this document collects garbage: deleted content would
  /// be missing.
  [[nodiscard]] std::expected<Bytes, Error> encode_state_from_snapshot_v1(const Snapshot& snapshot) const;
  /// Whether structs are waiting for clocks this document has not seen.
  bool has_pending() const noexcept;

  /// Roots that exist, without creating any: created locally, or named by an
  /// update's item. A root of another kind gives none.
  std::optional<MapRef> find_map(std::string_view name) const;
  std::optional<ArrayRef> find_array(std::string_view name) const;
  std::optional<TextRef> find_text(std::string_view name) const;
  bool has_root(std::string_view name) const;

 protected:
  friend class Doc;
  friend class detail::Access;
  ReadTxn(detail::DocState* doc, bool writes) noexcept : doc_(doc), writes_(writes) {}
  void release() noexcept;

  detail::DocState* doc_ = nullptr;
  bool writes_ = false;
};

/// The one open write transaction of a document. It commits on `commit()` or
/// when destroyed, whichever comes first.
class WriteTxn : public ReadTxn {
 public:
  WriteTxn(WriteTxn&&) noexcept = default;
  WriteTxn& operator=(WriteTxn&&) noexcept = default;

  const Origin& origin() const;
  /// Applies a decoded update: integrates its structs (keeping those that wait
  /// for missing clocks), then its deletions. `InvalidReference` when an item
  /// names a later clock of its own client; then nothing was changed.
  [[nodiscard]] std::expected<void, Error> apply_update(Update update);
  /// Ends the transaction now: cleanup, then the update observers.
  void commit() noexcept { release(); }

 private:
  friend class Doc;
  using ReadTxn::ReadTxn;
};

}  // namespace lumivale::ydoc
