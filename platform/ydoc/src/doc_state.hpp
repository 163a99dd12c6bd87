// The inside of a document: the struct store, items and shared types, the open
// transaction and the pending structs of updates that could not apply yet.
//
// Every struct of the document is a `Node` owned by the document's pool: an
// item (content placed in a shared type, linked to its neighbours) or a GC run
// (deleted content of which only the clock range is left). The store keeps,
// per client, the node pointers sorted by clock and without gaps; nodes never
// move, so the links between items stay valid until a node is merged into its
// left neighbour or replaced by a GC run.
//
// A shared type's state is a `Branch`. Roots belong to the document; a nested
// type belongs to the item that carries it. Handles (MapRef, ...) share the
// branch, so a handle outlives the garbage collection of its type: the branch
// is then marked collected and refuses writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "lumivale/ydoc/content.hpp"
#include "lumivale/ydoc/delete_set.hpp"
#include "lumivale/ydoc/doc.hpp"
#include "lumivale/ydoc/id.hpp"
#include "lumivale/ydoc/state_vector.hpp"
#include "lumivale/ydoc/update.hpp"

namespace lumivale::ydoc::detail {

struct Branch;
struct DocState;

struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

struct Node {
  Id id;
  Clock length = 0;
  // Items only.
  Node* left = nullptr;
  Node* right = nullptr;
  Branch* parent = nullptr;
  const std::string* key = nullptr;  ///< map key, owned by the parent's key table
  Id origin;
  Id right_origin;
  Id redone;
  bool is_gc = false;
  bool has_origin = false;
  bool has_right_origin = false;
  bool has_redone = false;
  bool deleted = false;
  bool keep = false;
  bool countable = false;
  Content content;
  std::shared_ptr<Branch> type;  ///< the shared type an item of type content carries

  Clock end() const noexcept { return id.clock + length; }
  Id last_id() const noexcept { return {id.client, id.clock + length - 1}; }
  bool is_item() const noexcept { return !is_gc; }
};

/// Kind of a branch: a wire type kind, or none for a root only named by remote items.
using BranchKind = std::optional<TypeRef>;

struct Branch {
  DocState* doc = nullptr;
  BranchKind kind;
  std::string name;                        ///< node name of an Xml element, hook name of an Xml hook
  const std::string* root_name = nullptr;  ///< set for roots
  Node* item = nullptr;                    ///< the item carrying a nested type
  bool collected = false;                  ///< the carrying item was garbage collected
  Node* start = nullptr;                   ///< first item of the list (deleted or not)
  Node* end = nullptr;                     ///< last item of the list (appending starts there)
  Clock length = 0;                        ///< countable live units of the list
  /// Map entries: each key and the rightmost item of its chain. In blocks that
  /// never grow, so that entries never move: items point at their key.
  std::vector<std::vector<std::pair<const std::string, Node*>>> map_entries;
  /// Keys in the order they were first set, as a JavaScript Map iterates.
  std::vector<std::pair<const std::string, Node*>*> map_order;
  /// Index by key, built only once a map outgrows a linear search.
  std::unordered_map<std::string_view, std::pair<const std::string, Node*>*, StringHash, std::equal_to<>> map;

  bool is_root() const noexcept { return root_name != nullptr; }
  /// Finds the key's entry, adding an empty one the first time.
  std::pair<const std::string, Node*>& entry(std::string_view key);
  Node* current(std::string_view key) const;
  void clear_map() noexcept;

 private:
  std::pair<const std::string, Node*>* find_entry(std::string_view key) const;
};

/// A free list of nodes in blocks: typing allocates and merges many small items.
class NodePool {
 public:
  NodePool() = default;
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;
  ~NodePool();

  Node* make();
  void release(Node* node) noexcept;

 private:
  union Slot {
    Slot() {}
    ~Slot() {}
    Node node;
    Slot* next_free;
  };
  std::vector<std::unique_ptr<Slot[]>> blocks_;
  Slot* free_ = nullptr;
  std::size_t block_used_ = 0;
  std::size_t block_size_ = 0;
};

using ClientStore = std::vector<Node*>;

struct StructStore {
  std::unordered_map<ClientId, ClientStore> clients;
  /// Clients in the order of their first struct, as yjs' Map of clients
  /// iterates: the undo manager deletes a step's insertions in this order.
  std::vector<ClientId> client_order;

  Clock state(ClientId client) const noexcept;
  StateVector state_vector() const;
  ClientStore* find_client(ClientId client) noexcept;
  /// Index of the struct holding `clock`; the clock must be below the client's state.
  static std::size_t find_index(const ClientStore& structs, Clock clock) noexcept;
  Node* find(Id id) noexcept;
  void add(Node* node);
  /// Consecutive deleted structs as one range per run.
  const DeleteSet& delete_set() const noexcept { return deleted; }
  /// Records clocks whose structs became deleted (a struct never comes back).
  void note_deleted(ClientId client, Clock clock, Clock length) { deleted.add_merged(client, clock, length); }

  /// Every deleted clock, sorted and merged, kept up to date as structs are
  /// added and deleted: snapshots taken at each undo step must not walk the store.
  DeleteSet deleted;
};

/// Structs waiting for clocks the document does not have yet.
struct PendingStructs {
  StateVector missing;
  Update update;
};

/// Bookkeeping of the open write transaction, as the cleanup needs it.
struct Transaction {
  Origin origin;
  bool local = true;
  StateVector before_state;
  StateVector after_state;
  DeleteSet delete_set;
  /// Clients in the order of their first deletion here, as a JavaScript Map
  /// keeps them: the undo manager re-creates deleted items in this order.
  std::vector<ClientId> deleted_clients;
  /// Types whose content changed, with the keys changed (null: the list changed).
  std::unordered_map<Branch*, std::unordered_set<const std::string*>> changed;
  /// Changed live types and all their ancestors, filled at commit.
  std::unordered_set<Branch*> changed_parent_types;
  /// Structs split during the transaction, to try merging back at cleanup.
  std::vector<Id> merge_structs;

  void add_deleted(ClientId client, Clock clock, Clock length) {
    if (length == 0) return;
    if (!delete_set.clients().contains(client)) deleted_clients.push_back(client);
    delete_set.add(client, clock, length);
  }
};

/// What the internal after-transaction listeners see (the undo manager is one).
using AfterTransactionHook = std::function<void(DocState&, Transaction&)>;

struct ObserverList {
  struct Entry {
    std::uint64_t id = 0;
    UpdateObserver observer;
    bool removed = false;
  };
  std::vector<Entry> entries;
  std::uint64_t next_id = 1;
  int iterating = 0;
};

struct DocState {
  DocState(ClientId client, std::string guid, bool gc);
  ~DocState();

  ClientId client_id;
  std::string guid;
  bool gc;
  NodePool pool;
  StructStore store;
  std::unordered_map<std::string, std::shared_ptr<Branch>, StringHash, std::equal_to<>> roots;
  std::optional<PendingStructs> pending_structs;
  std::optional<DeleteSet> pending_delete_set;

  std::optional<Transaction> transaction;  ///< the open write transaction
  bool committing = false;                 ///< update observers are running
  int readers = 0;
  std::shared_ptr<ObserverList> update_observers = std::make_shared<ObserverList>();
  std::vector<AfterTransactionHook> after_transaction_hooks;

  Branch* root(std::string_view name);  ///< finds or creates an untyped root
  std::shared_ptr<Branch> root_shared(std::string_view name);
  Transaction& txn() { return *transaction; }

  // Transactions.
  void begin(Origin origin);
  void commit();

  // Structs.
  Node* new_item(Id id, Node* left, Node* right, Branch* parent, const std::string* key, Content&& content);
  Node* new_gc(Id id, Clock length);
  Id next_id() const noexcept { return {client_id, store.state(client_id)}; }
  /// Splits `left` so that its first `diff` clocks stay; returns the new right part.
  Node* split(Node* left, Clock diff);
  /// The struct starting exactly at `id` (split when inside an item).
  Node* clean_start(Id id);
  /// The struct ending exactly at `id` (split when inside an item).
  Node* clean_end(Id id);
  /// Places a new item (left, right, parent and key set) among the items there;
  /// `entry`, when known, is the parent's entry for the item's key.
  void integrate(Node* item, std::pair<const std::string, Node*>* entry = nullptr);
  /// Places a decoded struct; no parent means it becomes a GC run.
  void integrate_decoded(Struct& s, Node* left, Node* right, Branch* parent, const std::string* key,
                         const std::string* explicit_key, Clock offset);
  void mark_deleted(Node* item);
  void delete_item(Node* item);
  void add_changed(Branch* type, const std::string* key);
  void gc_item(Node* item, bool parent_collected);
  void replace_with_gc(Node* item);

  // Updates. `in_blocks`: a client's structs may continue over consecutive
  // sections, as `decode_update_v1_in_blocks` splits them.
  std::expected<void, Error> apply(Update update, bool in_blocks = false);
  void apply_in_transaction(Update update, bool in_blocks = false);
  std::optional<DeleteSet> apply_delete_set(const DeleteSet& ds);

  // Encoding.
  void write_structs_since(Encoder& out, const StateVector& since) const;
  void write_node(Encoder& out, const Node& node, Clock offset) const;
  Bytes encode_state_as_update(const StateVector& since) const;
  /// Structs up to the snapshot's clocks, then its delete set (gc must be off).
  Bytes encode_state_from_snapshot(const Snapshot& snapshot) const;
};

/// Whether two items next to each other in the store merge, and merges them.
bool merge_nodes(Node& left, Node& right);

/// `decode_update_v1`, but a long client section comes as consecutive sections
/// of a bounded number of structs (for `DocState::apply` with `in_blocks`).
std::expected<Update, Error> decode_update_v1_in_blocks(std::span<const std::uint8_t> bytes);

// Merging updates as yjs' mergeUpdates and diffUpdate do, on decoded updates.
Update merge_decoded_updates(std::vector<Update> updates);
Update diff_decoded_update(const Update& update, const StateVector& since);
/// The form structs take when yjs writes and reads them back: an item with an
/// origin has no parent and no key.
void normalise_as_read(Update& update);

}  // namespace lumivale::ydoc::detail
