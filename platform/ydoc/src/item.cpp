// Items in the document: placing a new item among concurrent ones (YATA, as
// yjs orders them), deleting, garbage collecting and merging.
#include <cassert>
#include <unordered_set>

#include "doc_state.hpp"

namespace lumivale::ydoc::detail {
namespace {

bool same_origin(const Node& a, const Node& b) {
  return a.has_origin == b.has_origin && (!a.has_origin || a.origin == b.origin);
}

bool same_right_origin(const Node& a, const Node& b) {
  return a.has_right_origin == b.has_right_origin && (!a.has_right_origin || a.right_origin == b.right_origin);
}

Node* first_of_chain(Node* node) {
  while (node && node->left) node = node->left;
  return node;
}

}  // namespace

void DocState::integrate(Node* item, std::pair<const std::string, Node*>* entry) {
  Branch* parent = item->parent;
  // A map item's key entry, looked up once: its chain's rightmost item.
  if (item->key && !entry) entry = &parent->entry(*item->key);
  const bool needs_ordering = (!item->left && (!item->right || item->right->left != nullptr)) ||
                              (item->left && item->left->right != item->right);
  if (needs_ordering) {
    Node* left = item->left;
    Node* o = left ? left->right : entry ? first_of_chain(entry->second) : parent->start;
    // Items between our origin and right origin that were inserted concurrently:
    // those that sort before us by origin and client id go to our left.
    std::unordered_set<const Node*> conflicting;
    std::unordered_set<const Node*> before_origin;
    while (o && o != item->right) {
      before_origin.insert(o);
      conflicting.insert(o);
      if (same_origin(*item, *o)) {
        if (o->id.client < item->id.client) {
          left = o;
          conflicting.clear();
        } else if (same_right_origin(*item, *o)) {
          break;
        }
      } else if (o->has_origin && before_origin.contains(store.find(o->origin))) {
        if (!conflicting.contains(store.find(o->origin))) {
          left = o;
          conflicting.clear();
        }
      } else {
        break;
      }
      o = o->right;
    }
    item->left = left;
  }
  if (item->left) {
    item->right = item->left->right;
    item->left->right = item;
  } else if (entry) {
    item->right = first_of_chain(entry->second);
  } else {
    item->right = parent->start;
    parent->start = item;
  }
  if (item->right) {
    item->right->left = item;
  } else if (!item->key) {
    parent->end = item;
  } else {
    // The rightmost item of a key is its value; the one before is overwritten.
    entry->second = item;
    if (item->left) delete_item(item->left);
  }
  if (!item->key && item->countable && !item->deleted) parent->length += item->length;
  store.add(item);
  if (const auto* deleted = std::get_if<DeletedContent>(&item->content)) {
    txn().add_deleted(item->id.client, item->id.clock, deleted->length);
    item->deleted = true;
    store.note_deleted(item->id.client, item->id.clock, item->length);
  } else if (const auto* type = std::get_if<TypeContent>(&item->content)) {
    if (!item->type) {
      item->type = std::make_shared<Branch>();
      item->type->doc = this;
      item->type->kind = type->type;
      item->type->name = type->name;
    }
    item->type->item = item;
  }
  add_changed(parent, item->key);
  if ((parent->item && parent->item->deleted) || (item->key && item->right)) delete_item(item);
}

void DocState::add_changed(Branch* type, const std::string* key) {
  const Node* item = type->item;
  if (!item || (item->id.clock < txn().before_state.get(item->id.client) && !item->deleted)) {
    txn().changed[type].insert(key);
  }
}

void DocState::mark_deleted(Node* item) {
  if (item->countable && !item->key) item->parent->length -= item->length;
  item->deleted = true;
  store.note_deleted(item->id.client, item->id.clock, item->length);
  txn().add_deleted(item->id.client, item->id.clock, item->length);
  add_changed(item->parent, item->key);
}

void DocState::delete_item(Node* item) {
  if (item->deleted) return;
  mark_deleted(item);
  if (!item->type) return;
  // Deleting a type deletes its content, depth first, in yjs' order: the list,
  // then each key's value. A loop, so that deep nesting cannot exhaust the stack.
  struct Frame {
    Branch* type;
    Node* next;
    std::size_t key_index;
  };
  std::vector<Frame> stack{{item->type.get(), item->type->start, 0}};
  while (!stack.empty()) {
    Frame& frame = stack.back();
    Node* child = nullptr;
    if (frame.next) {
      child = frame.next;
      frame.next = child->right;
    } else if (frame.key_index < frame.type->map_order.size()) {
      child = frame.type->map_order[frame.key_index++]->second;
      if (!child) continue;
    } else {
      txn().changed.erase(frame.type);
      stack.pop_back();
      continue;
    }
    if (!child->deleted) {
      mark_deleted(child);
      if (child->type) stack.push_back({child->type.get(), child->type->start, 0});
    } else if (child->id.clock < txn().before_state.get(child->id.client)) {
      // Deleted earlier: not in this transaction's delete set, but it may merge
      // with what is deleted now.
      txn().merge_structs.push_back(child->id);
    }
  }
}

void DocState::replace_with_gc(Node* item) {
  ClientStore& structs = *store.find_client(item->id.client);
  const std::size_t index = StructStore::find_index(structs, item->id.clock);
  assert(structs[index] == item);
  structs[index] = new_gc(item->id, item->length);
  pool.release(item);
}

void DocState::gc_item(Node* item, bool parent_collected) {
  std::shared_ptr<Branch> type = std::move(item->type);
  if (parent_collected) {
    replace_with_gc(item);
  } else {
    item->content = DeletedContent{item->length};
  }
  if (!type) return;
  // The content of a collected type goes entirely, nested types included.
  std::vector<std::shared_ptr<Branch>> types{std::move(type)};
  while (!types.empty()) {
    std::shared_ptr<Branch> branch = std::move(types.back());
    types.pop_back();
    for (Node* child = branch->start; child;) {
      Node* next = child->right;
      if (child->type) types.push_back(std::move(child->type));
      replace_with_gc(child);
      child = next;
    }
    for (auto* entry : branch->map_order) {
      for (Node* child = entry->second; child;) {
        Node* previous = child->left;
        if (child->type) types.push_back(std::move(child->type));
        replace_with_gc(child);
        child = previous;
      }
    }
    branch->start = nullptr;
    branch->end = nullptr;
    branch->clear_map();
    branch->length = 0;
    branch->item = nullptr;
    branch->collected = true;
  }
}

bool merge_nodes(Node& left, Node& right) {
  if (left.is_gc) {
    left.length += right.length;
    return true;
  }
  if (!right.has_origin || right.origin != left.last_id() || left.right != &right || !same_right_origin(left, right) ||
      left.id.client != right.id.client || left.end() != right.id.clock || left.deleted != right.deleted ||
      left.has_redone || right.has_redone || !merge_content(left.content, std::move(right.content))) {
    return false;
  }
  if (right.keep) left.keep = true;
  left.right = right.right;
  if (left.right) left.right->left = &left;
  left.length += right.length;
  return true;
}

}  // namespace lumivale::ydoc::detail
