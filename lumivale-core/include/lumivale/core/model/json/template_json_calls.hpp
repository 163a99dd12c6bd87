// Reading and writing templates as JSON without the codec machinery: each
// call is the codec of template_json.hpp, compiled once in template_json.cpp
// rather than again in every file that reads or writes a template.
#pragma once

#include <string>
#include <string_view>

#include "lumivale/core/model/template.hpp"
#include "lumivale/json/error.hpp"
#include "lumivale/json/writer.hpp"

namespace lumivale::core {

// The text of a template file: pretty, members in declaration order, no final newline.
std::string template_file_text(const Template& tmpl);

[[nodiscard]] json::Result<Template> template_from_text(std::string_view text);
[[nodiscard]] json::Result<Template> template_from_value(const json::Value& value);
std::string template_to_text(const Template& tmpl, json::Layout layout = json::Layout::Compact);
json::Value template_to_value(const Template& tmpl);

[[nodiscard]] json::Result<TemplateKind> template_kind_from_value(const json::Value& value);
std::string template_kind_to_text(const TemplateKind& kind, json::Layout layout = json::Layout::Compact);

}  // namespace lumivale::core
