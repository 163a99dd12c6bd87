// Reading and writing tables as JSON without the codec machinery: each call is
// the codec of table_json.hpp, compiled once in table_json.cpp.
#pragma once

#include <string>
#include <string_view>

#include "lumivale/core/model/table.hpp"
#include "lumivale/json/error.hpp"
#include "lumivale/json/writer.hpp"

namespace lumivale::core {

[[nodiscard]] json::Result<TableElement> table_element_from_text(std::string_view text);
[[nodiscard]] json::Result<TableElement> table_element_from_value(const json::Value& value);
std::string table_element_to_text(const TableElement& table, json::Layout layout = json::Layout::Compact);
json::Value table_element_to_value(const TableElement& table);

}  // namespace lumivale::core
