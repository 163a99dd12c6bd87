#include "lumivale/core/model/json/chart_json.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD(core::ChartElement)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::Serie)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::Axis)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::Legend)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::ValueLabels)

namespace lumivale::core {

json::Result<ChartElement> chart_element_from_text(std::string_view text) {
  return json::from_text<ChartElement>(text);
}

json::Result<ChartElement> chart_element_from_value(const json::Value& value) {
  return json::from_value<ChartElement>(value);
}

std::string chart_element_to_text(const ChartElement& chart, json::Layout layout) {
  return json::to_text(chart, layout);
}

json::Value chart_element_to_value(const ChartElement& chart) { return json::to_value(chart); }

}  // namespace lumivale::core
