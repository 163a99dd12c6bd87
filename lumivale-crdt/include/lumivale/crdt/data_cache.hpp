// Data-cache generations and chart label marks on element maps.
//
// The elements a template makes from a data slot are marked with the name of
// a "meta" key ("data_cache_generation", NUL, slide id, NUL, slot key) and a
// generation. A refresh of the slot writes a fresh generation under that key,
// so the elements of every older refresh, also those a peer wrote at the same
// time, stop counting everywhere once the new value arrives. The binding's
// overrides on those elements are stored with the generation of their data
// group (data_group.hpp) and are ignored once it is stale.
//
// "follows_chart_labels" marks the template charts whose decimal separator
// comes from the binding's chart labels.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/core/model/element.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/core/model/template_binding.hpp"
#include "lumivale/crdt/records.hpp"
#include "lumivale/ydoc/doc.hpp"

namespace lumivale::crdt {

// "data_cache_generation", NUL, the slide id, NUL, the slot key.
std::string data_cache_key(std::string_view slide_id, std::string_view slot_key);

// What a data slot of the template covers: the keys of its top-level chart and
// table items whose data is "$slots." + slot, and the prefix slot + "[" when a
// repeat zone repeats the slot. None when it covers nothing.
std::optional<DataGroup> data_slot_scope(const core::Template& tmpl, std::string_view slot_key);
bool scope_covers(const DataGroup& scope, std::string_view element_key);

struct SlotGeneration {
  DataGroup scope;
  std::string generation;
};

// Writes the slot's new elements under a fresh generation: covered maps of an
// earlier refresh are removed, older unmarked ones marked "legacy" (and so
// hidden), the new ones inserted where the list puts them, then the whole list
// is written with `write_slide_elements`. None, and nothing written, for a
// slot without scope or a document without "meta".
std::optional<SlotGeneration> refresh_slot_data_cache(ydoc::WriteTxn& txn, const ydoc::ArrayRef& array,
                                                      std::string_view slide_id, std::string_view slot_key,
                                                      const core::Template& tmpl,
                                                      const std::vector<core::Element>& elements);

// Replaces the group's record and the overrides it covers: covered entries
// are removed, then those of `overrides` the scope covers are written again
// under the new generation.
void write_data_group(ydoc::WriteTxn& txn, const ydoc::MapRef& overrides, std::string_view group_id,
                      const DataGroup& scope, std::string_view generation,
                      const std::vector<core::Override>& overrides_list);

// "follows_chart_labels" true exactly on the current maps whose template key
// is in `keys`; writes only the maps that differ.
void sync_follows_chart_labels(ydoc::WriteTxn& txn, const ydoc::ArrayRef& array, const std::set<std::string>& keys);
void clear_follows_chart_labels(ydoc::WriteTxn& txn, const ydoc::MapRef& element);

// The slide lost its template: current maps become free elements, maps of an
// older data generation are removed.
void unbind_slide_elements(ydoc::WriteTxn& txn, const ydoc::ArrayRef& array);

}  // namespace lumivale::crdt
