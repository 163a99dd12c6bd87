// Reading and writing charts as JSON without the codec machinery: each call is
// the codec of chart_json.hpp, compiled once in chart_json.cpp.
#pragma once

#include <string>
#include <string_view>

#include "lumivale/core/model/chart.hpp"
#include "lumivale/json/error.hpp"
#include "lumivale/json/writer.hpp"

namespace lumivale::core {

[[nodiscard]] json::Result<ChartElement> chart_element_from_text(std::string_view text);
[[nodiscard]] json::Result<ChartElement> chart_element_from_value(const json::Value& value);
std::string chart_element_to_text(const ChartElement& chart, json::Layout layout = json::Layout::Compact);
json::Value chart_element_to_value(const ChartElement& chart);

}  // namespace lumivale::core
