// JSON forms of the shared document's own records: {"revision", "separator"},
// {"generation", "scope"} and {"direct", "prefix"} (prefix null when absent).
#pragma once

#include "lumivale/crdt/records.hpp"
#include "lumivale/json/codec.hpp"

namespace lumivale::json {

template <>
struct Codec<crdt::ChartSeparator> {
  static constexpr std::string_view name = "ChartSeparator";
  static constexpr auto fields = std::make_tuple(field<&crdt::ChartSeparator::revision>("revision"),
                                                 field<&crdt::ChartSeparator::separator>("separator"));
};

template <>
struct Codec<crdt::DataGroup> {
  static constexpr std::string_view name = "DataGroup";
  static constexpr auto fields =
      std::make_tuple(field<&crdt::DataGroup::direct>("direct"), field<&crdt::DataGroup::prefix>("prefix"));
};

template <>
struct Codec<crdt::Group> {
  static constexpr std::string_view name = "Group";
  static constexpr auto fields =
      std::make_tuple(field<&crdt::Group::generation>("generation"), field<&crdt::Group::scope>("scope"));
};

}  // namespace lumivale::json

LUMIVALE_JSON_EXTERN_RECORD(crdt::ChartSeparator)
LUMIVALE_JSON_EXTERN_RECORD(crdt::DataGroup)
LUMIVALE_JSON_EXTERN_RECORD(crdt::Group)
