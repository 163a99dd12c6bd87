#include "chart_support.hpp"

namespace lumivale::editor::testing {

const core::ChartElement& chart_of(const core::Element& element) { return *element.kind.as<core::ChartElement>(); }

}  // namespace lumivale::editor::testing
