// Reading and writing elements as JSON without the codec machinery: each call
// is the element codec of element_json.hpp, compiled once in element_json.cpp
// rather than again in every file that reads or writes an element.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lumivale/core/model/element.hpp"
#include "lumivale/json/error.hpp"
#include "lumivale/json/writer.hpp"

namespace lumivale::core {

[[nodiscard]] json::Result<Element> element_from_text(std::string_view text);
[[nodiscard]] json::Result<std::vector<Element>> elements_from_text(std::string_view text);
std::string element_to_text(const Element& element, json::Layout layout = json::Layout::Compact);
std::string elements_to_text(const std::vector<Element>& elements, json::Layout layout = json::Layout::Compact);
json::Value elements_to_value(const std::vector<Element>& elements);
std::string element_kind_to_text(const ElementKind& kind, json::Layout layout = json::Layout::Compact);
json::Value element_kind_to_value(const ElementKind& kind);

}  // namespace lumivale::core
