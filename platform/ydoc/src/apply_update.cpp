// Applying a decoded update, in yjs' order: the structs client by client from
// the highest id, following missing dependencies into other clients' structs,
// keeping what cannot apply yet as pending structs; then the deletions, keeping
// those of unknown clocks as a pending delete set; then, when the pending
// structs may now apply, those again. The splits this leaves in the store, and
// so the bytes of later encodings, depend on following that order exactly.
#include <algorithm>

#include "doc_state.hpp"

namespace lumivale::ydoc::detail {
namespace {

// Where a decoded item goes, once its dependencies are known.
struct Placement {
  Node* left = nullptr;
  Node* right = nullptr;
  Branch* parent = nullptr;                   ///< none: the item becomes a GC run
  const std::string* key = nullptr;           ///< a key of the parent's table
  const std::string* explicit_key = nullptr;  ///< a key the item names itself
};

bool is_skip(const Struct& s) { return std::holds_alternative<Skip>(s); }

bool names_own_later_clock(const Item& item) {
  const auto later = [&](const std::optional<Id>& id) {
    return id && id->client == item.id.client && id->clock >= item.id.clock;
  };
  const auto* parent = std::get_if<Id>(&item.parent);
  return later(item.origin) || later(item.right_origin) || (parent && later(std::optional<Id>(*parent)));
}

void set_missing(StateVector& missing, ClientId client, Clock clock) {
  const auto found = missing.clocks().find(client);
  if (found == missing.clocks().end() || found->second > clock) missing.set(client, clock);
}

}  // namespace

void normalise_as_read(Update& update) {
  for (ClientStructs& section : update.clients) {
    for (Struct& s : section.structs) {
      auto* item = std::get_if<Item>(&s);
      if (!item) continue;
      // The wire holds a parent and a key only for an item without origins.
      if (item->origin || item->right_origin) {
        item->parent = std::monostate{};
        item->parent_sub.reset();
      }
      item->has_parent_sub = item->parent_sub.has_value();
    }
  }
}

std::expected<void, Error> DocState::apply(Update update, bool in_blocks) {
  for (const ClientStructs& section : update.clients) {
    for (const Struct& s : section.structs) {
      const auto* item = std::get_if<Item>(&s);
      if (item && names_own_later_clock(*item)) {
        return std::unexpected(Error{ErrorKind::InvalidReference, 0, item->id.client});
      }
    }
  }
  // Reading an update makes every root it names known, as yjs' reader does.
  for (const ClientStructs& section : update.clients) {
    for (const Struct& s : section.structs) {
      const auto* item = std::get_if<Item>(&s);
      if (const auto* name = item ? std::get_if<std::string>(&item->parent) : nullptr) root(*name);
    }
  }
  txn().local = false;
  normalise_as_read(update);  // an update built in memory may say more than the wire can
  apply_in_transaction(std::move(update), in_blocks);
  return {};
}

void DocState::apply_in_transaction(Update update, bool in_blocks) {
  // --- The structs.
  struct Refs {
    std::vector<Struct*> refs;
    std::size_t next = 0;
    bool gone = false;  ///< moved to the pending structs
  };
  std::unordered_map<ClientId, Refs> client_refs;
  for (ClientStructs& section : update.clients) {
    Refs& refs = client_refs[section.client];
    if (!in_blocks) refs = Refs{};
    for (Struct& s : section.structs) refs.refs.push_back(&s);
  }
  std::vector<ClientId> ids;
  for (const auto& [client, refs] : client_refs) ids.push_back(client);
  std::sort(ids.begin(), ids.end());

  const auto live_refs = [&](ClientId client) -> Refs* {
    const auto found = client_refs.find(client);
    return found == client_refs.end() || found->second.gone ? nullptr : &found->second;
  };
  const auto next_target = [&]() -> Refs* {
    while (!ids.empty()) {
      Refs& refs = client_refs[ids.back()];
      if (refs.next < refs.refs.size()) return &refs;
      ids.pop_back();
    }
    return nullptr;
  };

  std::optional<PendingStructs> rest;
  std::map<ClientId, std::vector<Struct*>, std::greater<>> rest_structs;
  StateVector missing_sv;
  std::vector<Struct*> stack;
  std::unordered_map<ClientId, Clock> state;
  // The type item last named as a parent: a map's keys name it one after the
  // other. A type item spans one clock, so no split moves it.
  Id parent_id_seen;
  Node* parent_seen = nullptr;

  // Everything on the stack waits, with the rest of its client's structs.
  const auto stack_to_rest = [&] {
    for (Struct* s : stack) {
      const ClientId client = struct_id(*s).client;
      if (Refs* refs = live_refs(client)) {
        --refs->next;
        rest_structs[client].assign(refs->refs.begin() + static_cast<std::ptrdiff_t>(refs->next), refs->refs.end());
        refs->gone = true;
        refs->refs.clear();
        refs->next = 0;
      } else {
        rest_structs[client] = {s};
      }
      std::erase(ids, client);
    }
    stack.clear();
  };

  Refs* current = next_target();
  Struct* head = current ? current->refs[current->next++] : nullptr;
  while (head) {
    if (!is_skip(*head)) {
      const Id id = struct_id(*head);
      const Clock local = state.try_emplace(id.client, store.state(id.client)).first->second;
      if (local < id.clock) {
        // A gap in this client's own clocks.
        stack.push_back(head);
        set_missing(missing_sv, id.client, id.clock - 1);
        stack_to_rest();
      } else {
        Placement place;
        std::optional<ClientId> missing;
        if (auto* item = std::get_if<Item>(head)) {
          const auto unknown = [&](const std::optional<Id>& dep) {
            return dep && dep->client != id.client && dep->clock >= store.state(dep->client);
          };
          const auto* parent_id = std::get_if<Id>(&item->parent);
          if (unknown(item->origin)) {
            missing = item->origin->client;
          } else if (unknown(item->right_origin)) {
            missing = item->right_origin->client;
          } else if (parent_id && unknown(std::optional<Id>(*parent_id))) {
            missing = parent_id->client;
          } else {
            if (item->origin) place.left = clean_end(*item->origin);
            if (item->right_origin) place.right = clean_start(*item->right_origin);
            if ((place.left && place.left->is_gc) || (place.right && place.right->is_gc)) {
              place.parent = nullptr;
            } else if (std::holds_alternative<std::monostate>(item->parent)) {
              if (Node* from = place.left ? place.left : place.right) {
                place.parent = from->parent;
                place.key = from->key;
              }
            } else {
              if (parent_id) {
                Node* parent_item = parent_seen && parent_id_seen == *parent_id ? parent_seen : store.find(*parent_id);
                if (parent_item->type) {
                  parent_id_seen = *parent_id;
                  parent_seen = parent_item;
                }
                place.parent = parent_item->type ? parent_item->type.get() : nullptr;
              } else {
                place.parent = root(std::get<std::string>(item->parent));
              }
              if (item->parent_sub) place.explicit_key = &*item->parent_sub;
            }
          }
        }
        if (missing) {
          stack.push_back(head);
          Refs* refs = live_refs(*missing);
          if (!refs || refs->next == refs->refs.size()) {
            // Depends on an update that has not arrived.
            set_missing(missing_sv, *missing, store.state(*missing));
            stack_to_rest();
          } else {
            head = refs->refs[refs->next++];
            continue;
          }
        } else {
          const Clock offset = local - id.clock;
          const Clock length = struct_length(*head);
          if (offset < length) {
            integrate_decoded(*head, place.left, place.right, place.parent, place.key, place.explicit_key, offset);
            state[id.client] = id.clock + length;
          }
        }
      }
    }
    if (!stack.empty()) {
      head = stack.back();
      stack.pop_back();
    } else if (current && current->next < current->refs.size()) {
      head = current->refs[current->next++];
    } else {
      current = next_target();
      head = current ? current->refs[current->next++] : nullptr;
    }
  }
  if (!rest_structs.empty()) {
    rest.emplace();
    rest->missing = std::move(missing_sv);
    for (auto& [client, structs] : rest_structs) {
      ClientStructs section{client, {}};
      for (Struct* s : structs) section.structs.push_back(std::move(*s));
      rest->update.clients.push_back(std::move(section));
    }
    normalise_as_read(rest->update);
  }

  bool retry = false;
  if (pending_structs) {
    for (const auto& [client, clock] : pending_structs->missing.clocks()) {
      if (clock < store.state(client)) {
        retry = true;
        break;
      }
    }
    if (rest) {
      for (const auto& [client, clock] : rest->missing.clocks()) {
        set_missing(pending_structs->missing, client, clock);
      }
      std::vector<Update> both;
      both.push_back(std::move(pending_structs->update));
      both.push_back(std::move(rest->update));
      // yjs keeps pending structs encoded: merged, written and read back.
      pending_structs->update = merge_decoded_updates(std::move(both));
      normalise_as_read(pending_structs->update);
    }
  } else {
    pending_structs = std::move(rest);
  }

  // --- The deletions.
  std::optional<DeleteSet> unapplied = apply_delete_set(update.delete_set);
  if (pending_delete_set) {
    const DeleteSet earlier = std::move(*pending_delete_set);
    pending_delete_set.reset();
    std::optional<DeleteSet> still = apply_delete_set(earlier);
    if (unapplied && still) {
      unapplied->append(*still);
      unapplied->sort_and_merge();
      pending_delete_set = std::move(unapplied);
    } else {
      pending_delete_set = unapplied ? std::move(unapplied) : std::move(still);
    }
  } else {
    pending_delete_set = std::move(unapplied);
  }

  if (retry) {
    Update again = std::move(pending_structs->update);
    pending_structs.reset();
    apply_in_transaction(std::move(again));
  }
}

void DocState::integrate_decoded(Struct& s, Node* left, Node* right, Branch* parent, const std::string* key,
                                 const std::string* explicit_key, Clock offset) {
  Id id = struct_id(s);
  auto* item = std::get_if<Item>(&s);
  if (!item) {
    store.add(new_gc({id.client, id.clock + offset}, struct_length(s) - offset));
    return;
  }
  Content& content = item->content;
  if (offset > 0) {
    id.clock += offset;
    left = clean_end({id.client, id.clock - 1});
    content = std::move(*split_content(content, offset));
    // The known first part is normally this very item, in the same place. An
    // update that gives the id other content would make yjs link the rest into
    // another list than its parent's; it stays after its left instead.
    const std::string* wanted = key ? key : explicit_key;
    if (parent && left->is_gc) {
      parent = nullptr;
    } else if (parent && (left->parent != parent || (left->key == nullptr) != (wanted == nullptr) ||
                          (wanted && *left->key != *wanted))) {
      parent = left->parent;
      key = left->key;
      explicit_key = nullptr;
    }
  }
  if (!parent) {
    // Its place is gone (garbage collected): only the clocks stay.
    store.add(new_gc(id, content_length(content)));
    return;
  }
  std::pair<const std::string, Node*>* entry = nullptr;
  if (!key && explicit_key) {
    entry = &parent->entry(*explicit_key);
    key = &entry->first;
  }
  Node* node = new_item(id, left, right, parent, key, std::move(content));
  integrate(node, entry);
}

std::optional<DeleteSet> DocState::apply_delete_set(const DeleteSet& ds) {
  DeleteSet unapplied;
  for (const auto& [client, ranges] : ds.clients()) {
    ClientStore* structs = store.find_client(client);
    const Clock state = store.state(client);
    for (const DeleteRange& range : ranges) {
      const Clock clock = range.clock;
      const Clock end = range.end();
      if (clock >= state) {
        unapplied.push(client, {clock, end - clock});
        continue;
      }
      if (state < end) unapplied.push(client, {state, end - state});
      std::size_t index = StructStore::find_index(*structs, clock);
      Node* node = (*structs)[index];
      if (!node->deleted && node->id.clock < clock) {
        structs->insert(structs->begin() + static_cast<std::ptrdiff_t>(index) + 1, split(node, clock - node->id.clock));
        ++index;
      }
      while (index < structs->size()) {
        node = (*structs)[index++];
        if (node->id.clock >= end) break;
        if (node->deleted) continue;
        if (end < node->end()) {
          structs->insert(structs->begin() + static_cast<std::ptrdiff_t>(index), split(node, end - node->id.clock));
        }
        delete_item(node);
      }
    }
  }
  if (unapplied.empty()) return std::nullopt;
  return unapplied;
}

}  // namespace lumivale::ydoc::detail
