#include "lumivale/crdt/element_order.hpp"

#include <algorithm>
#include <deque>
#include <limits>
#include <map>

#include "lumivale/crdt/document.hpp"
#include "lumivale/crdt/element_record.hpp"
#include "lumivale/crdt/map.hpp"
#include "lumivale/json/codec.hpp"

namespace lumivale::crdt {

namespace keys = element_keys;

namespace {

constexpr std::uint32_t digit_max = std::numeric_limits<std::uint32_t>::max();

// Current element maps in array order: the array index and the map.
struct CurrentMap {
  std::size_t index;
  ydoc::MapRef map;
};

std::vector<CurrentMap> current_maps(const ydoc::ReadTxn& txn, const ydoc::ArrayRef& elements) {
  std::vector<CurrentMap> out;
  std::vector<ydoc::Value> items = elements.to_vector(txn);
  out.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::optional<ydoc::MapRef> map = items[i].as_map();
    if (map && data_cache_is_current(txn, *map)) out.push_back({i, std::move(*map)});
  }
  return out;
}

// `ordinal` is the 0-based place of the map among the current maps.
ElementOrderKey effective_key(const ydoc::ReadTxn& txn, const ydoc::MapRef& map, std::size_t ordinal) {
  if (auto key = read_order_key(txn, map, keys::order_position)) return std::move(*key);
  if (auto key = read_order_key(txn, map, keys::order_base)) return std::move(*key);
  return ElementOrderKey{static_cast<std::uint32_t>(ordinal + 1)};
}

bool entry_before(const OrderedElementEntry& a, const OrderedElementEntry& b) {
  if (a.key != b.key) return a.key < b.key;
  return a.element.id < b.element.id;
}

void write_key(ydoc::WriteTxn& txn, const ydoc::MapRef& element, std::string_view name, const ElementOrderKey& key) {
  (void)element.insert(txn, name, ydoc::Any(json_text(key)));
}

}  // namespace

std::optional<ElementOrderKey> read_order_key(const ydoc::ReadTxn& txn, const ydoc::MapRef& element,
                                              std::string_view key_name) {
  std::optional<ydoc::Value> value = element.get(txn, key_name);
  const std::string* text = value ? value->as_string() : nullptr;
  if (text == nullptr) return std::nullopt;
  auto key = json::from_text<ElementOrderKey>(*text);
  if (!key || key->empty() || key->back() == 0) return std::nullopt;
  return std::move(*key);
}

std::optional<ElementOrderKey> order_key_between(const ElementOrderKey* lower, const ElementOrderKey* upper,
                                                 const core::Ulid& id) {
  if (lower != nullptr && upper != nullptr && !(*lower < *upper)) return std::nullopt;
  ElementOrderKey key;
  for (std::size_t i = 0;; ++i) {
    const std::uint32_t lo = lower != nullptr && i < lower->size() ? (*lower)[i] : 0;
    const std::uint32_t hi = upper != nullptr && i < upper->size() ? (*upper)[i] : digit_max;
    if (hi <= lo) {
      key.push_back(lo);
    } else if (hi - lo == 1) {
      key.push_back(lo);
      upper = nullptr;  // any digit after lo keeps the key below the upper bound
    } else {
      key.push_back(lo + (hi - lo) / 2);
      break;
    }
  }
  // The id digits tell apart keys that two peers made between the same neighbours.
  key.push_back(static_cast<std::uint32_t>(id.high >> 32));
  key.push_back(static_cast<std::uint32_t>(id.high));
  key.push_back(static_cast<std::uint32_t>(id.low >> 32));
  key.push_back(static_cast<std::uint32_t>(id.low));
  key.push_back(1);
  return key;
}

std::vector<OrderedElementEntry> ordered_element_entries(const ydoc::ReadTxn& txn, const ydoc::ArrayRef& elements) {
  std::vector<OrderedElementEntry> entries;
  std::vector<CurrentMap> maps = current_maps(txn, elements);
  entries.reserve(maps.size());
  for (std::size_t ordinal = 0; ordinal < maps.size(); ++ordinal) {
    std::optional<core::Element> element = read_element_record(txn, maps[ordinal].map);
    if (!element) continue;
    ElementOrderKey key = effective_key(txn, maps[ordinal].map, ordinal);
    entries.push_back({std::move(*element), std::move(key), std::move(maps[ordinal].map)});
  }
  std::stable_sort(entries.begin(), entries.end(), entry_before);
  return entries;
}

const OrderedElementEntry* find_element_record(const std::vector<OrderedElementEntry>& entries,
                                               const core::ElementId& id) {
  for (const OrderedElementEntry& entry : entries) {
    if (entry.element.id == id) return &entry;
  }
  return nullptr;
}

std::optional<ElementOrderKey> order_key_for_insert(const ydoc::ReadTxn& txn, const ydoc::ArrayRef& elements,
                                                    std::size_t index, const core::Ulid& id) {
  const std::vector<OrderedElementEntry> entries = ordered_element_entries(txn, elements);
  const std::size_t at = std::min(index, entries.size());
  const ElementOrderKey* lower = at > 0 ? &entries[at - 1].key : nullptr;
  const ElementOrderKey* upper = index < entries.size() ? &entries[index].key : nullptr;
  return order_key_between(lower, upper, id);
}

void write_order_base(ydoc::WriteTxn& txn, const ydoc::MapRef& element, const ElementOrderKey& key) {
  write_key(txn, element, keys::order_base, key);
}

void write_order_position(ydoc::WriteTxn& txn, const ydoc::MapRef& element, const ElementOrderKey& key) {
  write_key(txn, element, keys::order_position, key);
}

namespace {

// False only when no key fits between the new neighbours.
bool try_move_element_order(ydoc::WriteTxn& txn, const ydoc::ArrayRef& elements, const core::Ulid& id,
                            std::size_t index) {
  std::vector<OrderedElementEntry> entries = ordered_element_entries(txn, elements);
  auto found = std::find_if(entries.begin(), entries.end(),
                            [&](const OrderedElementEntry& entry) { return entry.element.id.value == id; });
  if (found == entries.end()) return true;
  const auto from = static_cast<std::size_t>(found - entries.begin());
  const ydoc::MapRef moved = found->map;
  entries.erase(found);
  const std::size_t to = std::min(index, entries.size());
  if (to == from) return true;
  const ElementOrderKey* lower = to > 0 ? &entries[to - 1].key : nullptr;
  const ElementOrderKey* upper = to < entries.size() ? &entries[to].key : nullptr;
  std::optional<ElementOrderKey> key = order_key_between(lower, upper, id);
  if (!key) return false;
  write_order_position(txn, moved, *key);
  return true;
}

}  // namespace

void rekey_in_current_order(ydoc::WriteTxn& txn, const ydoc::ArrayRef& elements) {
  std::vector<core::Element> current;
  for (OrderedElementEntry& entry : ordered_element_entries(txn, elements)) current.push_back(std::move(entry.element));
  rekey_elements_for_order(txn, elements, current);
}

void move_element_order(ydoc::WriteTxn& txn, const ydoc::ArrayRef& elements, const core::Ulid& id, std::size_t index) {
  if (try_move_element_order(txn, elements, id, index)) return;
  // Equal neighbouring keys leave no room between them: tell them apart, then try again.
  rekey_in_current_order(txn, elements);
  (void)try_move_element_order(txn, elements, id, index);
}

void seed_slide_element_order(ydoc::WriteTxn& txn, const ydoc::MapRef& slide) {
  std::optional<ydoc::Value> value = slide.get(txn, "elements");
  std::optional<ydoc::ArrayRef> elements = value ? value->as_array() : std::nullopt;
  if (!elements) return;
  std::vector<CurrentMap> maps = current_maps(txn, *elements);
  for (std::size_t ordinal = 0; ordinal < maps.size(); ++ordinal) {
    if (maps[ordinal].map.contains(txn, keys::order_base)) continue;
    write_order_base(txn, maps[ordinal].map, ElementOrderKey{static_cast<std::uint32_t>(ordinal + 1)});
  }
}

void seed_element_order(SharedDocument& document) {
  {
    auto read = document.doc().read();
    if (!read || !read->find_map(roots::slides)) return;
  }
  auto txn = document.doc().write(ydoc::Origin(origins::element_order_seed));
  if (!txn) return;
  std::optional<ydoc::MapRef> slides = txn->find_map(roots::slides);
  for (const auto& [id, value] : slides->entries(*txn)) {
    if (std::optional<ydoc::MapRef> slide = value.as_map()) seed_slide_element_order(*txn, *slide);
  }
}

std::optional<std::uint32_t> find_element_index(const ydoc::ReadTxn& txn, const ydoc::ArrayRef& elements,
                                                std::string_view id) {
  std::optional<std::pair<ElementOrderKey, std::size_t>> best;
  std::vector<CurrentMap> maps = current_maps(txn, elements);
  for (std::size_t ordinal = 0; ordinal < maps.size(); ++ordinal) {
    std::optional<ydoc::Value> value = maps[ordinal].map.get(txn, keys::id);
    const std::string* text = value ? value->as_string() : nullptr;
    if (text == nullptr || *text != id) continue;
    std::pair<ElementOrderKey, std::size_t> candidate{effective_key(txn, maps[ordinal].map, ordinal),
                                                      maps[ordinal].index};
    if (!best || candidate < *best) best = std::move(candidate);
  }
  if (!best) return std::nullopt;
  return static_cast<std::uint32_t>(best->second);
}

void rekey_elements_for_order(ydoc::WriteTxn& txn, const ydoc::ArrayRef& elements,
                              const std::vector<core::Element>& desired) {
  const std::vector<OrderedElementEntry> entries = ordered_element_entries(txn, elements);
  std::map<ElementKey, std::deque<std::size_t>> queues;
  for (std::size_t i = 0; i < entries.size(); ++i) queues[element_key(entries[i].element)].push_back(i);

  std::vector<const OrderedElementEntry*> placed;
  placed.reserve(desired.size());
  for (const core::Element& element : desired) {
    auto queue = queues.find(element_key(element));
    if (queue == queues.end() || queue->second.empty()) return;
    placed.push_back(&entries[queue->second.front()]);
    queue->second.pop_front();
  }

  // One greedy pass: a map with a base keeps its key while keys keep rising.
  std::vector<bool> kept(placed.size(), false);
  const ElementOrderKey* last_kept = nullptr;
  for (std::size_t p = 0; p < placed.size(); ++p) {
    if (!read_order_key(txn, placed[p]->map, keys::order_base)) continue;
    if (last_kept == nullptr || *last_kept < placed[p]->key) {
      kept[p] = true;
      last_kept = &placed[p]->key;
    }
  }
  std::vector<const ElementOrderKey*> next_kept(placed.size(), nullptr);
  for (std::size_t p = placed.size(); p-- > 1;) {
    next_kept[p - 1] = kept[p] ? &placed[p]->key : next_kept[p];
  }

  std::vector<ElementOrderKey> fresh(placed.size());
  const ElementOrderKey* previous = nullptr;
  for (std::size_t p = 0; p < placed.size(); ++p) {
    if (kept[p]) {
      previous = &placed[p]->key;
      continue;
    }
    std::optional<ElementOrderKey> key = order_key_between(previous, next_kept[p], placed[p]->element.id.value);
    if (!key) return;
    fresh[p] = std::move(*key);
    previous = &fresh[p];
  }
  for (std::size_t p = 0; p < placed.size(); ++p) {
    if (kept[p]) continue;
    if (placed[p]->map.contains(txn, keys::order_base)) {
      write_order_position(txn, placed[p]->map, fresh[p]);
    } else {
      write_order_base(txn, placed[p]->map, fresh[p]);
    }
  }
}

}  // namespace lumivale::crdt
