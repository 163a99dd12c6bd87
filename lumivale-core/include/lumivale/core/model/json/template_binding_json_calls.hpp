// Reading and writing template bindings, slot values and overrides as JSON
// without the codec machinery: each call is the codec of
// template_binding_json.hpp, compiled once in template_binding_json.cpp.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/core/model/template_binding.hpp"
#include "lumivale/json/error.hpp"
#include "lumivale/json/writer.hpp"

namespace lumivale::core {

[[nodiscard]] json::Result<SlideTemplate> slide_template_from_text(std::string_view text);
[[nodiscard]] json::Result<SlideTemplate> slide_template_from_value(const json::Value& value);
json::Value slide_template_to_value(const SlideTemplate& value);
std::string template_binding_to_text(const TemplateBinding& binding, json::Layout layout = json::Layout::Compact);

// A binding's "slots": an object of slot values by key.
[[nodiscard]] json::Result<std::map<std::string, SlotValue>> slot_values_from_text(std::string_view text);
std::string slot_values_to_text(const std::map<std::string, SlotValue>& values,
                                json::Layout layout = json::Layout::Compact);
json::Value slot_value_to_value(const SlotValue& value);

std::string override_to_text(const Override& retouch, json::Layout layout = json::Layout::Compact);
json::Value overrides_to_value(const std::vector<Override>& overrides);

}  // namespace lumivale::core
