// The chart codecs' readers, apart from their writers (chart_json.cpp).
#include "lumivale/core/model/json/chart_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::ChartElement)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::Serie)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::Axis)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::Legend)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::ValueLabels)

namespace lumivale::core {

json::Result<ChartElement> chart_element_from_text(std::string_view text) {
  return json::from_text<ChartElement>(text);
}

json::Result<ChartElement> chart_element_from_value(const json::Value& value) {
  return json::from_value<ChartElement>(value);
}

}  // namespace lumivale::core
