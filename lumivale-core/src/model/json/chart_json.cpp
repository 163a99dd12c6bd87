// The chart codecs' writers; their readers are in chart_reader_json.cpp.
#include "lumivale/core/model/json/chart_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::ChartElement)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::Serie)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::Axis)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::Legend)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::ValueLabels)

namespace lumivale::core {

std::string chart_element_to_text(const ChartElement& chart, json::Layout layout) {
  return json::to_text(chart, layout);
}

json::Value chart_element_to_value(const ChartElement& chart) { return json::to_value(chart); }

}  // namespace lumivale::core
