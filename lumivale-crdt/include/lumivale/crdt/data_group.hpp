// Template overrides in the shared document and the data groups that claim
// some of them. A binding's "overrides" map holds one entry per override:
// under the element key alone the boolean true (a deletion), under the element
// key, NUL and the property the JSON text of the value. An entry whose element
// key a data group claims is a map {"group", "generation", "value"} and counts
// only while it names the group's current generation; the group itself is the
// JSON text of a `Group` under NUL "data-group" NUL and the group's name.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "lumivale/core/model/template_binding.hpp"
#include "lumivale/crdt/records.hpp"
#include "lumivale/ydoc/doc.hpp"

namespace lumivale::crdt {

// The 12 bytes every group entry's key begins with.
inline constexpr std::string_view data_group_key_prefix{"\0data-group\0", 12};

// Groups by their full entry key, in byte order.
using DataGroupTable = std::map<std::string, Group, std::less<>>;

bool is_data_group_key(std::string_view key);
// The part of an override key before its first NUL (all of it without one).
std::string_view override_element_key(std::string_view key);
// The element key, then NUL and the property for a property override.
std::string override_entry_key(const core::Override& entry);

// The first group, in key order, whose scope claims the override key's element key.
std::optional<std::pair<std::string, Group>> find_covering_group(const DataGroupTable& groups, std::string_view key);

// The groups the overrides map defines; entries that do not read are no groups.
DataGroupTable read_data_groups(const ydoc::ReadTxn& txn, const ydoc::MapRef& overrides);

// Writes one override under its key, wrapped for the group that claims it.
void write_override(ydoc::WriteTxn& txn, const ydoc::MapRef& overrides, const core::Override& entry);

}  // namespace lumivale::crdt
