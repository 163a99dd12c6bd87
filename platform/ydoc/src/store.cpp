// The struct store and the node pool; splitting items.
#include <algorithm>
#include <cassert>

#include "doc_state.hpp"

namespace lumivale::ydoc::detail {

// ---------------------------------------------------------------------------
// Branch

namespace {
// Most maps hold a handful of keys: comparing them beats hashing.
constexpr std::size_t linear_map_keys = 8;
}  // namespace

std::pair<const std::string, Node*>* Branch::find_entry(std::string_view key) const {
  if (!map.empty()) {
    const auto found = map.find(key);
    return found == map.end() ? nullptr : found->second;
  }
  for (auto* entry : map_order) {
    if (entry->first == key) return entry;
  }
  return nullptr;
}

std::pair<const std::string, Node*>& Branch::entry(std::string_view key) {
  if (auto* found = find_entry(key)) return *found;
  if (map_entries.empty() || map_entries.back().size() == map_entries.back().capacity()) {
    const std::size_t size = map_entries.empty() ? linear_map_keys : 2 * map_order.size();
    map_entries.emplace_back().reserve(size);
    map_order.reserve(map_order.size() + size);
  }
  auto& added = map_entries.back().emplace_back(std::string(key), nullptr);
  map_order.push_back(&added);
  if (!map.empty()) {
    map.emplace(added.first, &added);
  } else if (map_order.size() > linear_map_keys) {
    map.reserve(map_order.size() * 2);
    for (auto* entry : map_order) map.emplace(entry->first, entry);
  }
  return added;
}

Node* Branch::current(std::string_view key) const {
  const auto* found = find_entry(key);
  return found ? found->second : nullptr;
}

void Branch::clear_map() noexcept {
  map.clear();
  map_order.clear();
  map_entries.clear();
}

// ---------------------------------------------------------------------------
// NodePool

NodePool::~NodePool() = default;  // the document destroys live nodes first

Node* NodePool::make() {
  Slot* slot = free_;
  if (slot) {
    free_ = slot->next_free;
  } else {
    if (blocks_.empty() || block_used_ == block_size_) {
      block_size_ = std::min<std::size_t>(block_size_ == 0 ? 64 : block_size_ * 2, 4096);
      blocks_.push_back(std::make_unique<Slot[]>(block_size_));
      block_used_ = 0;
    }
    slot = &blocks_.back()[block_used_++];
  }
  return new (&slot->node) Node();
}

void NodePool::release(Node* node) noexcept {
  node->~Node();
  Slot* slot = reinterpret_cast<Slot*>(node);
  slot->next_free = free_;
  free_ = slot;
}

// ---------------------------------------------------------------------------
// StructStore

Clock StructStore::state(ClientId client) const noexcept {
  const auto found = clients.find(client);
  if (found == clients.end() || found->second.empty()) return 0;
  return found->second.back()->end();
}

StateVector StructStore::state_vector() const {
  StateVector sv;
  for (const auto& [client, structs] : clients) {
    if (!structs.empty()) sv.set(client, structs.back()->end());
  }
  return sv;
}

ClientStore* StructStore::find_client(ClientId client) noexcept {
  const auto found = clients.find(client);
  return found == clients.end() ? nullptr : &found->second;
}

std::size_t StructStore::find_index(const ClientStore& structs, Clock clock) noexcept {
  // The last struct starting at or before the clock.
  const auto after = std::upper_bound(structs.begin(), structs.end(), clock,
                                      [](Clock c, const Node* node) { return c < node->id.clock; });
  assert(after != structs.begin());
  return static_cast<std::size_t>(after - structs.begin()) - 1;
}

Node* StructStore::find(Id id) noexcept {
  ClientStore* structs = find_client(id.client);
  if (!structs || structs->empty() || id.clock >= structs->back()->end()) return nullptr;
  return (*structs)[find_index(*structs, id.clock)];
}

void StructStore::add(Node* node) {
  ClientStore& structs = clients[node->id.client];
  if (structs.empty()) client_order.push_back(node->id.client);
  assert(structs.empty() ? node->id.clock == 0 : structs.back()->end() == node->id.clock);
  structs.push_back(node);
  if (node->deleted) note_deleted(node->id.client, node->id.clock, node->length);
}

// ---------------------------------------------------------------------------
// Creating and splitting structs

Node* DocState::new_item(Id id, Node* left, Node* right, Branch* parent, const std::string* key, Content&& content) {
  Node* node = pool.make();
  node->id = id;
  node->left = left;
  node->right = right;
  if (left) {
    node->has_origin = true;
    node->origin = left->last_id();
  }
  if (right) {
    node->has_right_origin = true;
    node->right_origin = right->id;
  }
  node->parent = parent;
  node->key = key;
  node->length = content_length(content);
  node->countable = content_countable(content);
  node->content = std::move(content);
  return node;
}

Node* DocState::new_gc(Id id, Clock length) {
  Node* node = pool.make();
  node->id = id;
  node->length = length;
  node->is_gc = true;
  node->deleted = true;
  return node;
}

Node* DocState::split(Node* left, Clock diff) {
  Node* right = pool.make();
  right->id = {left->id.client, left->id.clock + diff};
  right->left = left;
  right->has_origin = true;
  right->origin = {left->id.client, left->id.clock + diff - 1};
  right->right = left->right;
  right->has_right_origin = left->has_right_origin;
  right->right_origin = left->right_origin;
  right->parent = left->parent;
  right->key = left->key;
  right->countable = left->countable;
  right->content = std::move(*split_content(left->content, diff));
  right->length = left->length - diff;
  right->deleted = left->deleted;
  right->keep = left->keep;
  if (left->has_redone) {
    right->has_redone = true;
    right->redone = {left->redone.client, left->redone.clock + diff};
  }
  // The left part keeps its right origin: changing it would confuse peers.
  left->right = right;
  if (right->right) right->right->left = right;
  if (transaction) txn().merge_structs.push_back(right->id);
  if (!right->right) {
    if (right->key) {
      right->parent->entry(*right->key).second = right;
    } else {
      right->parent->end = right;
    }
  }
  left->length = diff;
  return right;
}

Node* DocState::clean_start(Id id) {
  ClientStore& structs = *store.find_client(id.client);
  const std::size_t index = StructStore::find_index(structs, id.clock);
  Node* node = structs[index];
  if (node->id.clock < id.clock && node->is_item()) {
    Node* right = split(node, id.clock - node->id.clock);
    structs.insert(structs.begin() + static_cast<std::ptrdiff_t>(index) + 1, right);
    return right;
  }
  return node;
}

Node* DocState::clean_end(Id id) {
  ClientStore& structs = *store.find_client(id.client);
  const std::size_t index = StructStore::find_index(structs, id.clock);
  Node* node = structs[index];
  if (id.clock != node->end() - 1 && node->is_item()) {
    Node* right = split(node, id.clock - node->id.clock + 1);
    structs.insert(structs.begin() + static_cast<std::ptrdiff_t>(index) + 1, right);
  }
  return node;
}

}  // namespace lumivale::ydoc::detail
