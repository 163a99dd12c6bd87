#include "lumivale/core/model/json/template_binding_json.hpp"

#include "lumivale/base/try.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD(core::TemplateBinding)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::ChartLabels)
LUMIVALE_JSON_INSTANTIATE_CODEC(core::SlideTemplate)
LUMIVALE_JSON_INSTANTIATE_CODEC(core::SlotValue)
LUMIVALE_JSON_INSTANTIATE_CODEC(core::Override)
LUMIVALE_JSON_INSTANTIATE_CODEC(core::ColorRef)

namespace lumivale::core::json_forms {

json::Result<void> LiteralTrue::read(json::Source& source, bool& out) {
  auto found = LUMIVALE_TRY(source.take_scalar());
  if (found.kind != json::Scalar::Kind::Bool) {
    return std::unexpected(json::wrong_type(source, found, "the literal true"));
  }
  if (!found.boolean) {
    return std::unexpected(source.fix(json::msg::invalid_value(found.unexpected(), "the literal true")));
  }
  out = true;
  return {};
}

}  // namespace lumivale::core::json_forms

namespace lumivale::core {

json::Result<SlideTemplate> slide_template_from_text(std::string_view text) {
  return json::from_text<SlideTemplate>(text);
}

json::Result<SlideTemplate> slide_template_from_value(const json::Value& value) {
  return json::from_value<SlideTemplate>(value);
}

json::Value slide_template_to_value(const SlideTemplate& value) { return json::to_value(value); }

std::string template_binding_to_text(const TemplateBinding& binding, json::Layout layout) {
  return json::to_text(binding, layout);
}

json::Result<std::map<std::string, SlotValue>> slot_values_from_text(std::string_view text) {
  return json::from_text<std::map<std::string, SlotValue>>(text);
}

std::string slot_values_to_text(const std::map<std::string, SlotValue>& values, json::Layout layout) {
  return json::to_text(values, layout);
}

json::Value slot_value_to_value(const SlotValue& value) { return json::to_value(value); }

std::string override_to_text(const Override& retouch, json::Layout layout) { return json::to_text(retouch, layout); }

json::Value overrides_to_value(const std::vector<Override>& overrides) { return json::to_value(overrides); }

}  // namespace lumivale::core
