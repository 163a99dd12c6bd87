// The three-way rule on asset entries, member texts and the data-sources file.
#include <utility>

#include "history_entries.hpp"
#include "lumivale/crdt/data_sources.hpp"
#include "lumivale/editor/session/document_history.hpp"
#include "lumivale/json/codec.hpp"

namespace lumivale::editor {

namespace {

enum class Pick { Keep, TakeIncoming, Conflict };

// The three-way rule on one value of each side (null: absent).
template <typename T>
Pick pick_three_way(const T* base, const T* incoming, const T* current) {
  if (incoming) {
    if (base && *incoming == *base) return Pick::Keep;
    if (current && *incoming == *current) return Pick::Keep;
    if (!current) return base ? Pick::Conflict : Pick::TakeIncoming;
  } else if (!base || !current) {
    return Pick::Keep;
  }
  if (base && current && *current == *base) return Pick::TakeIncoming;
  return Pick::Conflict;
}

}  // namespace

const std::string* find_value(const core::AssetMap& map, std::string_view key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

bool merge_asset_three_way(const core::AssetMap& base, const core::AssetMap& incoming, core::AssetMap& current,
                           std::string_view path) {
  const std::string* i = find_value(incoming, path);
  switch (pick_three_way(find_value(base, path), i, find_value(current, path))) {
    case Pick::Keep:
      return true;
    case Pick::TakeIncoming:
      if (i) {
        current.insert_or_assign(std::string(path), *i);
      } else if (auto it = current.find(path); it != current.end()) {
        current.erase(it);
      }
      return true;
    case Pick::Conflict:
      break;
  }
  return false;
}

std::optional<MemberTexts> merge_members_three_way(const MemberTexts& base, const MemberTexts& incoming,
                                                   const MemberTexts& current) {
  MemberTexts keys;
  for (const MemberTexts* side : {&base, &incoming, &current}) {
    for (const auto& [key, value] : *side) keys.emplace(key, std::string());
  }
  MemberTexts merged;
  for (const auto& [key, unused] : keys) {
    const std::string* i = find_value(incoming, key);
    const std::string* c = find_value(current, key);
    switch (pick_three_way(find_value(base, key), i, c)) {
      case Pick::Keep:
        if (c) merged.emplace(key, *c);
        break;
      case Pick::TakeIncoming:
        if (i) merged.emplace(key, *i);
        break;
      case Pick::Conflict:
        return std::nullopt;
    }
  }
  return merged;
}

std::optional<DataSourcesMergeView> data_sources_merge_view(const core::Deck& deck, const core::AssetMap& assets,
                                                            DataSourceSeam& seam) {
  auto value = seam.data_sources_value(deck, assets);
  if (!value || !value->is_object()) return std::nullopt;
  json::Object& object = value->as_object();
  json::Value* bindings = object.find("bindings");
  if (!bindings || !bindings->is_array()) return std::nullopt;
  DataSourcesMergeView view;
  for (const json::Value& binding : bindings->as_array()) {
    if (!binding.is_object()) return std::nullopt;
    const json::Value* id = binding.as_object().find("id");
    if (!id || !id->is_string()) return std::nullopt;
    std::string key(id->as_string());
    view.bindings.insert_or_assign(key, json::to_text(binding));
    view.ids.push_back(std::move(key));
  }
  for (const json::Member& member : object.members()) {
    if (member.key == "bindings") continue;
    view.fields.emplace(member.key.str(), json::to_text(member.value));
  }
  return view;
}

bool merge_data_sources_three_way(const HistoryState& base, const HistoryState& incoming, const core::Deck& merged,
                                  core::AssetMap& current, DataSourceSeam& seam) {
  const std::string_view path = crdt::data_sources_asset_path;
  const std::string* b = find_value(base.assets, path);
  const std::string* i = find_value(incoming.assets, path);
  const std::string* c = find_value(current, path);
  const bool plain = (i && ((b && *i == *b) || (c && *i == *c) || !c)) || (!i && (!b || !c)) || (b && c && *c == *b);
  if (plain) return merge_asset_three_way(base.assets, incoming.assets, current, path);
  if (!i) return false;

  auto base_view = data_sources_merge_view(base.deck, base.assets, seam);
  auto incoming_view = data_sources_merge_view(incoming.deck, incoming.assets, seam);
  auto current_view = data_sources_merge_view(merged, current, seam);
  if (!base_view || !incoming_view || !current_view) return false;
  auto fields = merge_members_three_way(base_view->fields, incoming_view->fields, current_view->fields);
  if (!fields) return false;
  auto bindings = merge_members_three_way(base_view->bindings, incoming_view->bindings, current_view->bindings);
  if (!bindings) return false;

  std::vector<std::string> ordered;
  for (const std::vector<std::string>* ids : {&current_view->ids, &incoming_view->ids}) {
    for (const std::string& id : *ids) {
      auto it = bindings->find(id);
      if (it == bindings->end()) continue;
      ordered.push_back(std::move(it->second));
      bindings->erase(it);
    }
  }
  if (!bindings->empty()) return false;
  std::string list = "[";
  for (std::size_t n = 0; n < ordered.size(); ++n) list += (n ? "," : "") + ordered[n];
  list += "]";
  fields->insert_or_assign("bindings", std::move(list));
  std::string entry = "{";
  bool first = true;
  for (const auto& [key, text] : *fields) {
    entry += (first ? "" : ",") + json::to_text(key) + ":" + text;
    first = false;
  }
  entry += "}";
  current.insert_or_assign(std::string(path), std::move(entry));
  return seam.data_sources_value(merged, current).has_value();
}

}  // namespace lumivale::editor
