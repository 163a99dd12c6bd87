#include "lumivale/core/model/json/template_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

// The reader is in template_document_json.cpp.
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::Template)

namespace lumivale::core {

std::string template_file_text(const Template& tmpl) { return json::to_text(tmpl, json::Layout::Pretty); }

json::Result<Template> template_from_text(std::string_view text) { return json::from_text<Template>(text); }

json::Result<Template> template_from_value(const json::Value& value) { return json::from_value<Template>(value); }

std::string template_to_text(const Template& tmpl, json::Layout layout) { return json::to_text(tmpl, layout); }

json::Value template_to_value(const Template& tmpl) { return json::to_value(tmpl); }

json::Result<TemplateKind> template_kind_from_value(const json::Value& value) {
  return json::from_value<TemplateKind>(value);
}

std::string template_kind_to_text(const TemplateKind& kind, json::Layout layout) { return json::to_text(kind, layout); }

}  // namespace lumivale::core
