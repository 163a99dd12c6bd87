#include "lumivale/core/model/json/table_json.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD(core::TableElement)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::Cell)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::Column)

namespace lumivale::json {

Result<void> Codec<core::TableElement>::finish(core::TableElement& table) {
  if (auto normalized = core::normalize_table(table); !normalized) {
    return std::unexpected(msg::custom(normalized.error().display()));
  }
  return {};
}

}  // namespace lumivale::json

namespace lumivale::core {

json::Result<TableElement> table_element_from_text(std::string_view text) {
  return json::from_text<TableElement>(text);
}

json::Result<TableElement> table_element_from_value(const json::Value& value) {
  return json::from_value<TableElement>(value);
}

std::string table_element_to_text(const TableElement& table, json::Layout layout) {
  return json::to_text(table, layout);
}

json::Value table_element_to_value(const TableElement& table) { return json::to_value(table); }

}  // namespace lumivale::core
