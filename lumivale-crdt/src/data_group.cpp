#include "lumivale/crdt/data_group.hpp"

#include "lumivale/base/overloaded.hpp"
#include "lumivale/crdt/map.hpp"
#include "lumivale/crdt/values.hpp"

namespace lumivale::crdt {

bool is_data_group_key(std::string_view key) { return key.starts_with(data_group_key_prefix); }

std::string_view override_element_key(std::string_view key) { return key.substr(0, key.find('\0')); }

std::string override_entry_key(const core::Override& entry) {
  return std::visit(base::Overloaded{[](const core::PropOverride& prop) { return prop.key + '\0' + prop.prop; },
                                     [](const core::DeleteOverride& deletion) { return deletion.key; }},
                    static_cast<const core::Override::variant&>(entry));
}

std::optional<std::pair<std::string, Group>> find_covering_group(const DataGroupTable& groups, std::string_view key) {
  const std::string_view element = override_element_key(key);
  for (const auto& [group_key, group] : groups) {
    const auto& scope = group.scope;
    if (scope.direct.contains(std::string(element)) || (scope.prefix && element.starts_with(*scope.prefix))) {
      return std::pair{group_key, group};
    }
  }
  return std::nullopt;
}

DataGroupTable read_data_groups(const ydoc::ReadTxn& txn, const ydoc::MapRef& overrides) {
  DataGroupTable groups;
  for (auto& [key, value] : overrides.entries(txn)) {
    if (!is_data_group_key(key)) continue;
    if (std::optional<Group> group = read_json_field<Group>(value)) groups.emplace(key, std::move(*group));
  }
  return groups;
}

void write_override(ydoc::WriteTxn& txn, const ydoc::MapRef& overrides, const core::Override& entry) {
  const std::string key = override_entry_key(entry);
  const auto* prop = std::get_if<core::PropOverride>(&entry);
  ydoc::Any value = prop ? ydoc::Any(json_text(prop->value)) : ydoc::Any(true);
  const std::optional<std::pair<std::string, Group>> group = find_covering_group(read_data_groups(txn, overrides), key);
  if (!group) {
    (void)overrides.insert(txn, key, std::move(value));
    return;
  }
  auto wrapped = overrides.insert_map(txn, key);
  if (!wrapped) return;
  (void)wrapped->insert(txn, "group", ydoc::Any(group->first));
  (void)wrapped->insert(txn, "generation", ydoc::Any(group->second.generation));
  (void)wrapped->insert(txn, "value", std::move(value));
}

}  // namespace lumivale::crdt
