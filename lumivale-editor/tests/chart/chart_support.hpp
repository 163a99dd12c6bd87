// The chart of a chart element, for the chart tests.
#pragma once

#include "lumivale/core/model/element.hpp"

namespace lumivale::editor::testing {

const core::ChartElement& chart_of(const core::Element& element);

}  // namespace lumivale::editor::testing
