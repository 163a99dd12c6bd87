// The undo manager, a port of yjs' UndoManager with redoItem, followRedone and
// keepItem. Where yjs reads a field of a garbage-collected struct (and throws
// half way through an undo), that struct counts as gone here: it is no
// neighbour to place a re-created item next to, and no parent to place it in.
#include "lumivale/ydoc/undo.hpp"

#include <algorithm>
#include <chrono>
#include <unordered_set>

#include "access.hpp"
#include "doc_state.hpp"

namespace lumivale::ydoc {
namespace detail {

struct UndoManagerState {
  DocState* doc = nullptr;
  UndoManagerOptions options;
  std::vector<std::shared_ptr<Branch>> scope;
  std::vector<Origin> tracked;
  std::vector<StackItem> undo_stack;
  std::vector<StackItem> redo_stack;
  bool undoing = false;
  bool redoing = false;
  std::uint64_t last_change = 0;

  Origin own_origin() const { return Origin::of_object(this); }
  std::uint64_t now() const {
    if (options.clock) return options.clock();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
  }

  void after_transaction(Transaction& t);
  std::expected<bool, Error> pop(bool undo);
  void clear_stacks(bool undo, bool redo);
  bool in_scope(const Node* item) const;
  Node* redo_item(Node* item, const std::unordered_set<Node*>& redo_set, const DeleteSet& insertions);
  std::pair<Node*, Clock> follow_redone(Id id);
  bool deleted_by_stacks(Id id) const;

  static DeleteSet& insertions(StackItem& s) { return s.insertions_; }
  static DeleteSet& deletions(StackItem& s) { return s.deletions_; }
  static std::vector<ClientId>& insertion_order(StackItem& s) { return s.insertion_order_; }
  static std::vector<ClientId>& deletion_order(StackItem& s) { return s.deletion_order_; }
  static std::optional<Snapshot>& before(StackItem& s) { return s.before_; }
  static std::optional<Snapshot>& after(StackItem& s) { return s.after_; }
};

namespace {

// The after-transaction listener; its type lets the manager find it again.
struct UndoHook {
  UndoManagerState* state;
  void operator()(DocState&, Transaction& t) const { state->after_transaction(t); }
};

void keep_item(Node* item, bool keep) {
  while (item && item->keep != keep) {
    item->keep = keep;
    item = item->parent->item;
  }
}

bool is_parent_of(const Branch* parent, const Node* child) {
  while (child) {
    if (child->parent == parent) return true;
    child = child->parent->item;
  }
  return false;
}

// yjs' iterateStructs: the structs covering [clock, clock + length) of a
// client, split at both ends. `f` may add structs (splits, new items).
template <class F>
void iterate_structs(DocState& doc, ClientStore& structs, Clock clock, Clock length, F&& f) {
  if (length == 0) return;
  const ClientId client = structs.front()->id.client;
  const Clock end = clock + length;
  doc.clean_start({client, clock});
  std::size_t index = StructStore::find_index(structs, clock);
  do {
    Node* node = structs[index++];
    if (end < node->end()) doc.clean_start({client, end});
    f(node);
  } while (index < structs.size() && structs[index]->id.clock < end);
}

// yjs' iterateDeletedStructs over the clients in `order`.
template <class F>
void iterate_deleted_structs(DocState& doc, const DeleteSet& ds, const std::vector<ClientId>& order, F&& f) {
  for (const ClientId client : order) {
    const auto ranges = ds.clients().find(client);
    ClientStore* structs = doc.store.find_client(client);
    if (ranges == ds.clients().end() || !structs || structs->empty()) continue;
    const Clock state = structs->back()->end();
    for (const DeleteRange& range : ranges->second) {
      if (range.clock >= state) break;
      iterate_structs(doc, *structs, range.clock, range.length, f);
    }
  }
}

// The deleted ranges of `all` outside `minus` and below the clocks of `below`.
DeleteSet deleted_before(const DeleteSet& all, const DeleteSet& minus, const StateVector& below) {
  DeleteSet out;
  for (const auto& [client, ranges] : all.clients()) {
    const Clock limit = below.get(client);
    const auto removed = minus.clients().find(client);
    for (const DeleteRange& range : ranges) {
      Clock from = range.clock;
      const Clock to = std::min(range.end(), limit);
      if (removed != minus.clients().end()) {
        for (const DeleteRange& cut : removed->second) {
          if (cut.end() <= from || cut.clock >= to) continue;
          if (cut.clock > from) out.add(client, from, cut.clock - from);
          from = std::max(from, cut.end());
        }
      }
      if (from < to) out.add(client, from, to - from);
    }
  }
  out.sort_and_merge();
  return out;
}

}  // namespace

bool UndoManagerState::in_scope(const Node* item) const {
  return std::any_of(scope.begin(), scope.end(), [&](const auto& type) { return is_parent_of(type.get(), item); });
}

bool UndoManagerState::deleted_by_stacks(Id id) const {
  const auto deletes = [&](const StackItem& s) { return s.deletions().contains(id); };
  return std::any_of(undo_stack.begin(), undo_stack.end(), deletes) ||
         std::any_of(redo_stack.begin(), redo_stack.end(), deletes);
}

void UndoManagerState::after_transaction(Transaction& t) {
  const bool scoped = std::any_of(scope.begin(), scope.end(),
                                  [&](const auto& type) { return t.changed_parent_types.contains(type.get()); });
  if (!scoped) return;
  const bool origin_tracked =
      t.origin == own_origin() || std::find(tracked.begin(), tracked.end(), t.origin) != tracked.end();
  if (!origin_tracked) return;
  std::vector<StackItem>& stack = undoing ? redo_stack : undo_stack;
  if (undoing) {
    last_change = 0;  // the next undo must not join this redo step
  } else if (!redoing) {
    clear_stacks(false, true);
  }
  DeleteSet inserted;
  std::vector<ClientId> inserted_order;
  for (const ClientId client : doc->store.client_order) {
    const Clock before = t.before_state.get(client);
    const Clock after = t.after_state.get(client);
    if (after > before) {
      inserted.add(client, before, after - before);
      inserted_order.push_back(client);
    }
  }
  const std::uint64_t now = this->now();
  // Signed, as yjs compares: a clock that went back still joins.
  const bool join =
      last_change > 0 &&
      static_cast<std::int64_t>(now - last_change) < static_cast<std::int64_t>(options.capture_timeout_ms) &&
      !stack.empty() && !undoing && !redoing;
  if (join) {
    StackItem& last = stack.back();
    // yjs' mergeDeleteSets: the last step's clients first, then the new ones.
    const auto extend = [](std::vector<ClientId>& order, const std::vector<ClientId>& more) {
      for (const ClientId client : more) {
        if (std::find(order.begin(), order.end(), client) == order.end()) order.push_back(client);
      }
    };
    extend(deletion_order(last), t.deleted_clients);
    extend(insertion_order(last), inserted_order);
    deletions(last).append(t.delete_set);
    deletions(last).sort_and_merge();
    insertions(last).append(inserted);
    insertions(last).sort_and_merge();
  } else {
    StackItem& item = stack.emplace_back();
    deletions(item) = t.delete_set;
    deletion_order(item) = t.deleted_clients;
    insertions(item) = std::move(inserted);
    insertion_order(item) = std::move(inserted_order);
  }
  if (!undoing && !redoing) last_change = now;
  // Content this step deleted must survive garbage collection to come back.
  iterate_deleted_structs(*doc, t.delete_set, t.deleted_clients, [&](Node* node) {
    if (node->is_item() && in_scope(node)) keep_item(node, true);
  });
  if (options.record_snapshots) {
    StackItem& item = stack.back();
    DeleteSet now_deleted = doc->store.delete_set();
    if (!join) {
      before(item) = Snapshot{deleted_before(now_deleted, t.delete_set, t.before_state), t.before_state};
    }
    after(item) = Snapshot{std::move(now_deleted), t.after_state};
  }
}

void UndoManagerState::clear_stacks(bool undo, bool redo) {
  const auto release = [&](StackItem& s) {
    iterate_deleted_structs(*doc, s.deletions(), deletion_order(s), [&](Node* node) {
      if (node->is_item() && in_scope(node)) keep_item(node, false);
    });
  };
  if (undo) {
    for (StackItem& s : undo_stack) release(s);
    undo_stack.clear();
  }
  if (redo) {
    for (StackItem& s : redo_stack) release(s);
    redo_stack.clear();
  }
}

std::pair<Node*, Clock> UndoManagerState::follow_redone(Id id) {
  Id next = id;
  Clock diff = 0;
  Node* node = nullptr;
  bool more = false;
  do {
    if (diff > 0) next.clock += diff;
    node = doc->store.find(next);
    diff = next.clock - node->id.clock;
    more = node->is_item() && node->has_redone;
    next = node->redone;
  } while (more);
  return {node, diff};
}

Node* UndoManagerState::redo_item(Node* item, const std::unordered_set<Node*>& redo_set, const DeleteSet& insertions) {
  if (item->has_redone) return doc->clean_start(item->redone);
  // A struct collected meanwhile is no item to place next to.
  const auto usable = [](Node* node) { return node && node->is_item() ? node : nullptr; };
  Node* parent_item = item->parent->item;
  if (parent_item && parent_item->deleted) {
    // The parent must come back first, when this step brings it back anyway.
    if (!parent_item->has_redone &&
        (!redo_set.contains(parent_item) || !redo_item(parent_item, redo_set, insertions))) {
      return nullptr;
    }
    while (parent_item && parent_item->has_redone) {
      parent_item = usable(doc->clean_start(parent_item->redone));
    }
    if (!parent_item || !parent_item->type) return nullptr;
  }
  Branch* parent = parent_item ? parent_item->type.get() : item->parent;
  // Follows redone copies until one lies in the new parent.
  const auto trace = [&](Node* node) {
    while (node && node->parent->item != parent_item) {
      node = node->has_redone ? usable(doc->clean_start(node->redone)) : nullptr;
    }
    return node;
  };
  Node* left = nullptr;
  Node* right = nullptr;
  const std::string* key = nullptr;
  if (!item->key) {
    // A list item goes back to its old place, next to the copies of its old neighbours.
    for (left = item->left; left; left = left->left) {
      if (Node* found = trace(left)) {
        left = found;
        break;
      }
    }
    for (right = item; right; right = right->right) {
      if (Node* found = trace(right)) {
        right = found;
        break;
      }
    }
  } else {
    if (item->right) {
      // Later values of the key that are being undone too, or are undone
      // copies, may be replaced; a value another client wrote may not.
      left = item;
      while (left && left->right &&
             (left->right->has_redone || insertions.contains(left->right->id) || deleted_by_stacks(left->right->id))) {
        left = left->right;
        while (left && left->has_redone) left = usable(doc->clean_start(left->redone));
      }
      if (left && left->right) return nullptr;
    } else {
      left = parent->current(*item->key);
    }
    // A left neighbour under another parent would mislead peers about the origin.
    if (left && left->parent->item != parent_item) left = parent->current(*item->key);
    key = &parent->entry(*item->key).first;
  }
  const Id id = doc->next_id();
  Node* redone = doc->new_item(id, left, right, parent, key, Content(item->content));
  item->has_redone = true;
  item->redone = id;
  keep_item(redone, true);
  doc->integrate(redone);
  return redone;
}

std::expected<bool, Error> UndoManagerState::pop(bool undo) {
  std::vector<StackItem>& stack = undo ? undo_stack : redo_stack;
  if (stack.empty()) return false;
  if (doc->transaction || doc->readers > 0 || doc->committing) {
    return std::unexpected(Error{ErrorKind::TransactionBusy});
  }
  (undo ? undoing : redoing) = true;
  doc->begin(own_origin());
  bool performed = false;
  while (!stack.empty() && !performed) {
    StackItem item = std::move(stack.back());
    stack.pop_back();
    std::vector<Node*> to_delete;
    iterate_deleted_structs(*doc, item.insertions(), insertion_order(item), [&](Node* node) {
      if (!node->is_item()) return;
      if (node->has_redone) {
        auto [found, diff] = follow_redone(node->id);
        if (diff > 0) {
          found = doc->clean_start({found->id.client, found->id.clock + diff});
        }
        node = found;
      }
      if (!node->deleted && in_scope(node)) to_delete.push_back(node);
    });
    std::vector<Node*> redo_order;
    std::unordered_set<Node*> redo_set;
    iterate_deleted_structs(*doc, item.deletions(), deletion_order(item), [&](Node* node) {
      // Never re-create what this step both created and deleted.
      if (node->is_item() && in_scope(node) && !item.insertions().contains(node->id) && redo_set.insert(node).second) {
        redo_order.push_back(node);
      }
    });
    for (Node* node : redo_order) {
      if (redo_item(node, redo_set, item.insertions())) performed = true;
    }
    // Children before their parents.
    for (auto it = to_delete.rbegin(); it != to_delete.rend(); ++it) {
      doc->delete_item(*it);
      performed = true;
    }
  }
  doc->commit();
  (undo ? undoing : redoing) = false;
  return performed;
}

}  // namespace detail

UndoManager::UndoManager(Doc& doc, UndoManagerOptions options) : state_(std::make_unique<detail::UndoManagerState>()) {
  state_->doc = &doc.state();
  state_->options = std::move(options);
  state_->doc->after_transaction_hooks.push_back(detail::UndoHook{state_.get()});
}

UndoManager::UndoManager(UndoManager&&) noexcept = default;

UndoManager& UndoManager::operator=(UndoManager&& other) noexcept {
  if (this != &other) {
    UndoManager gone(std::move(*this));
    state_ = std::move(other.state_);
  }
  return *this;
}

UndoManager::~UndoManager() {
  if (!state_) return;
  std::erase_if(state_->doc->after_transaction_hooks, [&](const detail::AfterTransactionHook& h) {
    const auto* hook = h.target<detail::UndoHook>();
    return hook && hook->state == state_.get();
  });
}

std::expected<void, Error> UndoManager::add_to_scope(const SharedRef& type) {
  std::shared_ptr<detail::Branch> branch = detail::Access::shared_branch(type);
  if (!branch || branch->doc != state_->doc) {
    return std::unexpected(Error{ErrorKind::ForeignHandle});
  }
  if (std::find(state_->scope.begin(), state_->scope.end(), branch) == state_->scope.end()) {
    state_->scope.push_back(std::move(branch));
  }
  return {};
}

void UndoManager::add_tracked_origin(Origin origin) {
  if (std::find(state_->tracked.begin(), state_->tracked.end(), origin) == state_->tracked.end()) {
    state_->tracked.push_back(std::move(origin));
  }
}

void UndoManager::remove_tracked_origin(const Origin& origin) { std::erase(state_->tracked, origin); }

Origin UndoManager::origin() const noexcept { return state_->own_origin(); }

std::expected<bool, Error> UndoManager::undo() { return state_->pop(true); }
std::expected<bool, Error> UndoManager::redo() { return state_->pop(false); }
bool UndoManager::can_undo() const noexcept { return !state_->undo_stack.empty(); }
bool UndoManager::can_redo() const noexcept { return !state_->redo_stack.empty(); }
std::span<const StackItem> UndoManager::undo_stack() const noexcept { return state_->undo_stack; }
std::span<const StackItem> UndoManager::redo_stack() const noexcept { return state_->redo_stack; }
void UndoManager::stop_capturing() noexcept { state_->last_change = 0; }

std::expected<void, Error> UndoManager::clear(bool undo_stack, bool redo_stack) {
  if (!(undo_stack && can_undo()) && !(redo_stack && can_redo())) return {};
  detail::DocState& doc = *state_->doc;
  if (doc.transaction || doc.readers > 0 || doc.committing) {
    return std::unexpected(Error{ErrorKind::TransactionBusy});
  }
  // Releasing kept content splits structs; the commit merges them back.
  doc.begin(Origin());
  state_->clear_stacks(undo_stack, redo_stack);
  doc.commit();
  return {};
}

}  // namespace lumivale::ydoc
