// Opening and committing write transactions. The commit's cleanup follows
// yjs step by step (the bytes of later state encodings depend on which structs
// were merged): garbage collection of the deleted items, merging around the
// deleted ranges, merging the new structs, merging the split ones, then the
// update observers.
#include <algorithm>

#include "doc_state.hpp"

namespace lumivale::ydoc::detail {
namespace {

// Merges structs[pos] into its left neighbour, and so on leftwards while they
// merge. Returns how many structs went.
std::size_t try_to_merge_with_lefts(DocState& doc, ClientStore& structs, std::size_t pos) {
  std::size_t i = pos;
  for (; i > 0; --i) {
    Node* left = structs[i - 1];
    Node* right = structs[i];
    if (left->deleted != right->deleted || left->is_gc != right->is_gc) break;
    if (!merge_nodes(*left, *right)) break;
    // The merged right one may have been a key's value or the list's end.
    if (right->is_item() && right->key) {
      if (right->parent->current(*right->key) == right) right->parent->entry(*right->key).second = left;
    } else if (right->is_item() && right->parent->end == right) {
      right->parent->end = left;
    }
  }
  const std::size_t merged = pos - i;
  if (merged > 0) {
    const auto first = structs.begin() + static_cast<std::ptrdiff_t>(pos + 1 - merged);
    const auto last = structs.begin() + static_cast<std::ptrdiff_t>(pos + 1);
    for (auto it = first; it != last; ++it) doc.pool.release(*it);
    structs.erase(first, last);
  }
  return merged;
}

void try_gc_delete_set(DocState& doc, const DeleteSet& ds) {
  for (const auto& [client, ranges] : ds.clients()) {
    ClientStore& structs = *doc.store.find_client(client);
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
      for (std::size_t si = StructStore::find_index(structs, range->clock);
           si < structs.size() && structs[si]->id.clock < range->end(); ++si) {
        Node* node = structs[si];
        if (node->is_item() && node->deleted && !node->keep) doc.gc_item(node, false);
      }
    }
  }
}

void try_merge_delete_set(DocState& doc, const DeleteSet& ds) {
  for (const auto& [client, ranges] : ds.clients()) {
    ClientStore& structs = *doc.store.find_client(client);
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
      // From the struct right of the range leftwards, so no merge target is missed.
      std::size_t si = std::min(structs.size() - 1, 1 + StructStore::find_index(structs, range->end() - 1));
      while (si > 0 && structs[si]->id.clock >= range->clock) {
        const std::size_t step = 1 + try_to_merge_with_lefts(doc, structs, si);
        if (step > si) break;
        si -= step;
      }
    }
  }
}

}  // namespace

void DocState::begin(Origin origin) {
  transaction.emplace();
  transaction->origin = std::move(origin);
  transaction->before_state = store.state_vector();
}

void DocState::commit() {
  Transaction& t = txn();
  t.delete_set.sort_and_merge();
  t.after_state = store.state_vector();

  // Changed live types and their ancestors: what an undo manager's scope is checked against.
  for (const auto& [type, keys] : t.changed) {
    if (type->item && type->item->deleted) continue;
    for (Branch* b = type; b && t.changed_parent_types.insert(b).second;) {
      b = b->item ? b->item->parent : nullptr;
    }
  }
  for (const AfterTransactionHook& hook : after_transaction_hooks) hook(*this, t);
  // Nothing below reads the changed types; some may be collected now.
  t.changed.clear();
  t.changed_parent_types.clear();

  if (gc) try_gc_delete_set(*this, t.delete_set);
  try_merge_delete_set(*this, t.delete_set);

  // Structs added in this transaction, merged from the right.
  for (const auto& [client, clock] : t.after_state.clocks()) {
    const Clock before = t.before_state.get(client);
    if (before == clock) continue;
    ClientStore& structs = *store.find_client(client);
    const std::size_t first = std::max<std::size_t>(StructStore::find_index(structs, before), 1);
    for (std::size_t i = structs.size() - 1; i >= first;) {
      const std::size_t merged = try_to_merge_with_lefts(*this, structs, i);
      if (i < first + 1 + merged) break;
      i -= 1 + merged;
    }
  }

  // Structs split during the transaction.
  for (auto id = t.merge_structs.rbegin(); id != t.merge_structs.rend(); ++id) {
    ClientStore& structs = *store.find_client(id->client);
    const std::size_t pos = StructStore::find_index(structs, id->clock);
    if (pos + 1 < structs.size() && try_to_merge_with_lefts(*this, structs, pos + 1) > 1) continue;
    if (pos > 0) try_to_merge_with_lefts(*this, structs, pos);
  }

  // The update: the structs from the state before, and what was deleted.
  const bool changed = !t.delete_set.empty() || t.after_state != t.before_state;
  std::optional<Transaction> done = std::move(transaction);
  transaction.reset();
  if (!changed || update_observers->entries.empty()) return;
  Encoder out;
  write_structs_since(out, done->before_state);
  done->delete_set.write_v1(out);
  const Bytes update = out.take();

  committing = true;
  ObserverList& list = *update_observers;
  ++list.iterating;
  // Observers added meanwhile wait for the next transaction.
  const std::size_t count = list.entries.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Registering is refused meanwhile, so the entries stay where they are.
    if (!list.entries[i].removed) list.entries[i].observer(update, done->origin);
  }
  --list.iterating;
  std::erase_if(list.entries, [](const ObserverList::Entry& e) { return e.removed; });
  committing = false;
}

}  // namespace lumivale::ydoc::detail
