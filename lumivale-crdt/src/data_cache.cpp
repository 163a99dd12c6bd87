#include "lumivale/crdt/data_cache.hpp"

#include "lumivale/crdt/data_group.hpp"
#include "lumivale/crdt/document.hpp"
#include "lumivale/crdt/element_list.hpp"
#include "lumivale/crdt/element_record.hpp"
#include "lumivale/crdt/map.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "lumivale/crdt/values.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace lumivale::crdt {

namespace keys = element_keys;

namespace {

constexpr std::string_view legacy_generation = "legacy";

const std::string* data_reference(const core::TemplateItem& item) {
  if (const auto* chart = std::get_if<core::TemplateChart>(&item.kind)) return &chart->data;
  if (const auto* table = std::get_if<core::TemplateTable>(&item.kind)) return &table->data;
  return nullptr;
}

std::optional<std::string> template_key_of(const ydoc::ReadTxn& txn, const ydoc::MapRef& map) {
  return read_text_field(txn, map, keys::template_key);
}

struct IndexedMap {
  std::size_t index;
  ydoc::MapRef map;
};

}  // namespace

std::string data_cache_key(std::string_view slide_id, std::string_view slot_key) {
  std::string key = "data_cache_generation";
  key += '\0';
  key += slide_id;
  key += '\0';
  key += slot_key;
  return key;
}

std::optional<DataGroup> data_slot_scope(const core::Template& tmpl, std::string_view slot_key) {
  const std::string reference = std::string(core::slot_reference_prefix) + std::string(slot_key);
  DataGroup scope;
  for (const core::TemplateElement& element : tmpl.elements) {
    if (const core::TemplateItem* item = element.item()) {
      const std::string* data = data_reference(*item);
      if (data != nullptr && *data == reference) scope.direct.insert(item->key);
    } else if (const core::RepeatZone* zone = element.zone(); zone != nullptr && !scope.prefix) {
      if (zone->slot == slot_key) scope.prefix = std::string(slot_key) + "[";
    }
  }
  if (scope.direct.empty() && !scope.prefix) return std::nullopt;
  return scope;
}

bool scope_covers(const DataGroup& scope, std::string_view element_key) {
  return scope.direct.contains(std::string(element_key)) || (scope.prefix && element_key.starts_with(*scope.prefix));
}

std::optional<SlotGeneration> refresh_slot_data_cache(ydoc::WriteTxn& txn, const ydoc::ArrayRef& array,
                                                      std::string_view slide_id, std::string_view slot_key,
                                                      const core::Template& tmpl,
                                                      const std::vector<core::Element>& elements) {
  std::optional<DataGroup> scope = data_slot_scope(tmpl, slot_key);
  if (!scope) return std::nullopt;
  std::optional<ydoc::MapRef> meta = txn.find_map(roots::meta);
  if (!meta) return std::nullopt;
  const std::string meta_key = data_cache_key(slide_id, slot_key);
  std::string generation = ulid::to_text(ulid::generate());

  std::vector<IndexedMap> covered;
  std::vector<ydoc::Value> items = array.to_vector(txn);
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::optional<ydoc::MapRef> map = items[i].as_map();
    if (!map) continue;
    std::optional<std::string> key = template_key_of(txn, *map);
    if (key && scope_covers(*scope, *key)) covered.push_back({i, std::move(*map)});
  }
  // Backwards, so that the indexes collected stay valid.
  for (auto item = covered.rbegin(); item != covered.rend(); ++item) {
    if (read_text_field(txn, item->map, keys::data_cache_generation_key) &&
        read_text_field(txn, item->map, keys::data_cache_generation)) {
      (void)array.remove_range(txn, item->index, 1);
    } else {
      (void)item->map.insert(txn, keys::data_cache_generation_key, ydoc::Any(meta_key));
      (void)item->map.insert(txn, keys::data_cache_generation, ydoc::Any(std::string(legacy_generation)));
    }
  }
  (void)meta->insert(txn, meta_key, ydoc::Any(generation));

  std::vector<std::size_t> positions;
  items = array.to_vector(txn);
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::optional<ydoc::MapRef> map = items[i].as_map();
    if (map && data_cache_is_current(txn, *map)) positions.push_back(i);
  }
  const std::size_t length = items.size();
  std::size_t passed = 0;
  std::size_t inserted = 0;
  for (const core::Element& element : elements) {
    if (!element.template_key || !scope_covers(*scope, *element.template_key)) {
      ++passed;
      continue;
    }
    const std::size_t index = (passed < positions.size() ? positions[passed] : length) + inserted;
    write_element_map(txn, array, static_cast<std::uint32_t>(index), element);
    if (std::optional<ydoc::Value> value = array.get(txn, index)) {
      if (std::optional<ydoc::MapRef> map = value->as_map()) {
        (void)map->insert(txn, keys::data_cache_generation_key, ydoc::Any(meta_key));
        (void)map->insert(txn, keys::data_cache_generation, ydoc::Any(generation));
      }
    }
    ++inserted;
  }
  write_slide_elements(txn, array, elements);
  return SlotGeneration{std::move(*scope), std::move(generation)};
}

void write_data_group(ydoc::WriteTxn& txn, const ydoc::MapRef& overrides, std::string_view group_id,
                      const DataGroup& scope, std::string_view generation,
                      const std::vector<core::Override>& overrides_list) {
  for (const std::string& key : overrides.keys(txn)) {
    if (!is_data_group_key(key) && scope_covers(scope, override_element_key(key))) (void)overrides.remove(txn, key);
  }
  const std::string group_key = std::string(data_group_key_prefix) + std::string(group_id);
  (void)overrides.insert(txn, group_key, ydoc::Any(json_text(Group{std::string(generation), scope})));
  for (const core::Override& entry : overrides_list) {
    if (scope_covers(scope, override_element_key(override_entry_key(entry)))) write_override(txn, overrides, entry);
  }
}

void sync_follows_chart_labels(ydoc::WriteTxn& txn, const ydoc::ArrayRef& array, const std::set<std::string>& keys) {
  for (const ydoc::Value& item : array.to_vector(txn)) {
    std::optional<ydoc::MapRef> map = item.as_map();
    if (!map || !data_cache_is_current(txn, *map)) continue;
    const std::optional<std::string> key = template_key_of(txn, *map);
    const bool wanted = key && keys.contains(*key);
    const bool held = bool_of_value(map->get(txn, element_keys::follows_chart_labels)) == true;
    if (wanted && !held) {
      (void)map->insert(txn, element_keys::follows_chart_labels, ydoc::Any(true));
    } else if (held && !wanted) {
      (void)map->remove(txn, element_keys::follows_chart_labels);
    }
  }
}

void clear_follows_chart_labels(ydoc::WriteTxn& txn, const ydoc::MapRef& element) {
  if (bool_of_value(element.get(txn, element_keys::follows_chart_labels)) == true) {
    (void)element.remove(txn, element_keys::follows_chart_labels);
  }
}

void unbind_slide_elements(ydoc::WriteTxn& txn, const ydoc::ArrayRef& array) {
  std::vector<ydoc::Value> items = array.to_vector(txn);
  for (std::size_t i = items.size(); i-- > 0;) {
    std::optional<ydoc::MapRef> map = items[i].as_map();
    if (!map) continue;
    if (!data_cache_is_current(txn, *map)) {
      (void)array.remove_range(txn, i, 1);
      continue;
    }
    for (std::string_view key : {keys::template_key, keys::data_cache_generation_key, keys::data_cache_generation,
                                 keys::follows_chart_labels}) {
      if (map->contains(txn, key)) (void)map->remove(txn, key);
    }
  }
}

}  // namespace lumivale::crdt
