#include "lumivale/editor/session/deck_merge.hpp"

#include <algorithm>
#include <functional>
#include <queue>
#include <set>
#include <utility>

#include "lumivale/core/model/json/deck_json_calls.hpp"
#include "lumivale/json/writer.hpp"

namespace lumivale::editor {

namespace {

using Side = json::Value*;  // null: absent

std::optional<ItemIdentity> keyed_list_at(const MergePath& path) {
  const auto is = [&](std::initializer_list<std::string_view> components) {
    return std::ranges::equal(path, components);
  };
  if (is({"slides"}) || is({"slides", "*", "elements"})) return ItemIdentity::Id;
  if (is({"slides", "*", "template", "overrides"})) return ItemIdentity::Override;
  return std::nullopt;
}

const json::String* string_member(const json::Value& item, std::string_view key) {
  const json::Value* value = item.find(key);
  return value ? value->if_string() : nullptr;
}

std::optional<std::string> item_identity(const json::Value& item, ItemIdentity identity) {
  if (identity == ItemIdentity::Override) return override_identity(item);
  const json::String* id = string_member(item, "id");
  if (!id) return std::nullopt;
  return id->str();
}

MergeOutcome take(Side side) {
  if (!side) return MergeAbsent{};
  return std::move(*side);
}

MergeOutcome merge(Side base, Side ours, Side theirs, MergePath& path);

MergeOutcome merge_objects(json::Object& base, json::Object& ours, json::Object& theirs, MergePath& path) {
  std::vector<std::string_view> keys;
  keys.reserve(base.size() + ours.size() + theirs.size());
  for (const json::Object* object : {&base, &ours, &theirs}) {
    for (const json::Member& member : object->members()) keys.push_back(member.key.view());
  }
  std::ranges::sort(keys);
  const auto [first, last] = std::ranges::unique(keys);
  keys.erase(first, last);

  std::vector<json::Member> members;
  members.reserve(keys.size());
  for (const std::string_view key : keys) {
    path.push_back(key);
    MergeOutcome outcome = merge(base.find(key), ours.find(key), theirs.find(key), path);
    path.pop_back();
    if (std::holds_alternative<MergeConflict>(outcome)) return MergeConflict{};
    if (auto* value = std::get_if<json::Value>(&outcome)) members.push_back({json::String(key), std::move(*value)});
  }
  return json::Value(json::Object::from_members(std::move(members)));
}

MergeOutcome merge_keyed_lists(json::Array& base, json::Array& ours, json::Array& theirs, ItemIdentity identity,
                               MergePath& path) {
  auto base_index = index_keyed_items(base, identity);
  auto ours_index = index_keyed_items(ours, identity);
  auto theirs_index = index_keyed_items(theirs, identity);
  if (!base_index || !ours_index || !theirs_index) return MergeConflict{};

  std::vector<std::string_view> ids;
  for (const IndexedList* index : {&*base_index, &*ours_index, &*theirs_index}) {
    for (const auto& [id, item] : index->items) ids.push_back(id);
  }
  std::ranges::sort(ids);
  const auto [first, last] = std::ranges::unique(ids);
  ids.erase(first, last);

  const auto side = [](IndexedList& index, std::string_view id) -> Side {
    auto it = index.items.find(id);
    return it == index.items.end() ? nullptr : it->second;
  };
  std::map<std::string, json::Value, std::less<>> merged;
  path.push_back("*");
  for (const std::string_view id : ids) {
    MergeOutcome outcome = merge(side(*base_index, id), side(*ours_index, id), side(*theirs_index, id), path);
    if (std::holds_alternative<MergeConflict>(outcome)) {
      path.pop_back();
      return MergeConflict{};
    }
    if (auto* value = std::get_if<json::Value>(&outcome)) merged.emplace(std::string(id), std::move(*value));
  }
  path.pop_back();

  std::vector<std::string> order;
  if (identity == ItemIdentity::Override) {
    for (const auto& [id, item] : merged) order.push_back(id);
  } else if (ours_index->order == base_index->order || ours_index->order == theirs_index->order) {
    order = std::move(theirs_index->order);
  } else if (theirs_index->order == base_index->order) {
    order = std::move(ours_index->order);
  } else {
    std::vector<std::string> kept;
    for (const auto& [id, item] : merged) kept.push_back(id);
    auto merged_order = merge_keyed_list(base_index->order, ours_index->order, theirs_index->order, std::move(kept));
    if (!merged_order) return MergeConflict{};
    order = std::move(*merged_order);
  }

  json::Array list;
  list.reserve(merged.size());
  for (const std::string& id : order) {
    auto it = merged.find(id);
    if (it == merged.end()) continue;
    list.push_back(std::move(it->second));
    merged.erase(it);
  }
  if (!merged.empty()) return MergeConflict{};
  return json::Value(std::move(list));
}

MergeOutcome merge(Side base, Side ours, Side theirs, MergePath& path) {
  if (!ours) {
    if (!base) return take(theirs);
    if (!theirs || *theirs == *base) return MergeAbsent{};
    return MergeConflict{};
  }
  if (!base) {
    if (!theirs) return take(ours);
    if (*theirs == *ours) return take(theirs);
    return MergeConflict{};
  }
  if (*ours == *base) return take(theirs);
  if (!theirs) return MergeConflict{};
  if (*ours == *theirs) return take(theirs);
  if (*theirs == *base) return take(ours);
  if (base->is_object() && ours->is_object() && theirs->is_object()) {
    return merge_objects(base->as_object(), ours->as_object(), theirs->as_object(), path);
  }
  if (base->is_array() && ours->is_array() && theirs->is_array()) {
    if (auto identity = keyed_list_at(path)) {
      return merge_keyed_lists(base->as_array(), ours->as_array(), theirs->as_array(), *identity, path);
    }
  }
  return MergeConflict{};
}

// Missing (absent or not a string) sorts before any string.
std::optional<std::string_view> sort_field(const json::Value& item, std::string_view key) {
  const json::String* text = string_member(item, key);
  if (!text) return std::nullopt;
  return text->view();
}

}  // namespace

std::optional<std::string> override_identity(const json::Value& item) {
  const json::String* key = string_member(item, "key");
  const json::String* prop = string_member(item, "prop");
  if (!key) return std::nullopt;
  if (!prop) {
    const json::Value* deleted = item.find("deleted");
    if (!deleted || !deleted->is_bool() || !deleted->as_bool()) return std::nullopt;
  }
  std::string text = "[";
  json::append_json_string(text, key->view());
  text += ',';
  if (prop) {
    json::append_json_string(text, prop->view());
  } else {
    text += "null";
  }
  text += ']';
  return text;
}

std::optional<IndexedList> index_keyed_items(json::Array& list, ItemIdentity identity) {
  IndexedList index;
  index.order.reserve(list.size());
  for (json::Value& item : list) {
    std::optional<std::string> id = item_identity(item, identity);
    if (!id) return std::nullopt;
    if (!index.items.emplace(*id, &item).second) return std::nullopt;
    index.order.push_back(std::move(*id));
  }
  return index;
}

std::vector<std::optional<std::size_t>> key_positions(const std::vector<std::string>& numbered,
                                                      const std::vector<std::string>& order) {
  std::map<std::string_view, std::size_t> position;
  for (std::size_t i = 0; i < order.size(); ++i) position.emplace(order[i], i);
  std::vector<std::optional<std::size_t>> positions;
  positions.reserve(numbered.size());
  for (const std::string& id : numbered) {
    auto it = position.find(id);
    positions.push_back(it == position.end() ? std::nullopt : std::optional<std::size_t>(it->second));
  }
  return positions;
}

std::optional<std::vector<std::string>> merge_keyed_list(const std::vector<std::string>& base,
                                                         const std::vector<std::string>& ours,
                                                         const std::vector<std::string>& theirs,
                                                         std::vector<std::string> merged) {
  std::ranges::sort(merged);
  const std::size_t n = merged.size();
  const auto node_of = [&](const std::string& id) -> std::optional<std::size_t> {
    auto it = std::ranges::lower_bound(merged, id);
    if (it == merged.end() || *it != id) return std::nullopt;
    return static_cast<std::size_t>(it - merged.begin());
  };
  const auto in_base = key_positions(merged, base);
  const auto in_ours = key_positions(merged, ours);
  const auto in_theirs = key_positions(merged, theirs);

  // Items of the base that survive, in base order.
  std::vector<std::size_t> kept;
  for (const std::string& id : base) {
    if (auto node = node_of(id)) {
      if (!in_ours[*node] || !in_theirs[*node]) return std::nullopt;
      kept.push_back(*node);
    }
  }
  // Whether kept node p comes before kept node q in the result.
  const auto precedes = [&](std::size_t p, std::size_t q) {
    const bool both_keep = *in_ours[p] < *in_ours[q] && *in_theirs[p] < *in_theirs[q];
    if (*in_base[p] < *in_base[q]) return both_keep;
    return *in_ours[p] < *in_ours[q] || *in_theirs[p] < *in_theirs[q];
  };
  std::vector<std::size_t> waiting(n, 0);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    for (std::size_t j = i + 1; j < kept.size(); ++j) {
      ++waiting[precedes(kept[i], kept[j]) ? kept[j] : kept[i]];
    }
  }
  std::set<std::pair<std::size_t, std::size_t>> edges;
  for (const std::vector<std::string>* side : {&ours, &theirs}) {
    std::optional<std::size_t> previous;
    for (const std::string& id : *side) {
      const auto node = node_of(id);
      if (!node) continue;
      if (previous && !(in_base[*previous] && in_base[*node]) && edges.emplace(*previous, *node).second) {
        ++waiting[*node];
      }
      previous = node;
    }
  }

  std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> ready;
  for (std::size_t node = 0; node < n; ++node) {
    if (waiting[node] == 0) ready.push(node);
  }
  std::vector<bool> emitted(n, false);
  std::vector<std::string> result;
  result.reserve(n);
  const auto release = [&](std::size_t node) {
    if (--waiting[node] == 0) ready.push(node);
  };
  while (!ready.empty()) {
    const std::size_t node = ready.top();
    ready.pop();
    emitted[node] = true;
    result.push_back(merged[node]);
    for (auto it = edges.lower_bound({node, 0}); it != edges.end() && it->first == node; ++it) {
      if (!emitted[it->second]) release(it->second);
    }
    if (in_base[node]) {
      for (const std::size_t other : kept) {
        if (other != node && !emitted[other] && precedes(node, other)) release(other);
      }
    }
  }
  if (result.size() != n) return std::nullopt;
  return result;
}

std::optional<json::Value> deck_merge_value(const core::Deck& deck) {
  json::Value value = core::deck_to_value(deck);
  json::Value* slides = value.is_object() ? value.as_object().find("slides") : nullptr;
  if (!slides || !slides->is_array()) return std::nullopt;
  json::Array& list = slides->as_array();
  const std::size_t count = std::min(list.size(), deck.slides.size());
  for (std::size_t i = 0; i < count; ++i) {
    const auto& binding = deck.slides[i].template_binding;
    if (!binding || !binding->binding() || !list[i].is_object()) continue;
    json::Value* slide_template = list[i].as_object().find("template");
    if (!slide_template || !slide_template->is_object()) continue;
    json::Object& object = slide_template->as_object();
    if (!object.contains("slots")) object.insert("slots", json::Value(json::Object()));
    if (!object.contains("overrides")) object.insert("overrides", json::Value(json::Array()));
    json::Value& overrides = *object.find("overrides");
    if (!overrides.is_array()) return std::nullopt;
    std::vector<json::Value> items(std::make_move_iterator(overrides.as_array().begin()),
                                   std::make_move_iterator(overrides.as_array().end()));
    std::ranges::stable_sort(items, [](const json::Value& a, const json::Value& b) {
      return std::pair(sort_field(a, "key"), sort_field(a, "prop")) <
             std::pair(sort_field(b, "key"), sort_field(b, "prop"));
    });
    overrides = json::Value(json::Array(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end())));
  }
  return value;
}

MergeOutcome merge_json_three_way(std::optional<json::Value> base, std::optional<json::Value> ours,
                                  std::optional<json::Value> theirs, MergePath& path) {
  return merge(base ? &*base : nullptr, ours ? &*ours : nullptr, theirs ? &*theirs : nullptr, path);
}

std::optional<core::Deck> merge_decks_three_way(const core::Deck& base, const core::Deck& ours,
                                                const core::Deck& theirs) {
  auto base_value = deck_merge_value(base);
  if (!base_value) return std::nullopt;
  auto ours_value = deck_merge_value(ours);
  if (!ours_value) return std::nullopt;
  auto theirs_value = deck_merge_value(theirs);
  if (!theirs_value) return std::nullopt;
  MergePath path;
  MergeOutcome outcome = merge(&*base_value, &*ours_value, &*theirs_value, path);
  // What the merge left of the inputs goes before the deck is read back.
  base_value.reset();
  ours_value.reset();
  theirs_value.reset();
  auto* merged = std::get_if<json::Value>(&outcome);
  if (!merged) return std::nullopt;
  auto deck = core::deck_from_value(std::move(*merged));
  if (!deck) return std::nullopt;
  deck->templates = theirs.templates;
  deck->language_local_only =
      ours.language_local_only != base.language_local_only ? ours.language_local_only : theirs.language_local_only;
  return std::move(*deck);
}

}  // namespace lumivale::editor
