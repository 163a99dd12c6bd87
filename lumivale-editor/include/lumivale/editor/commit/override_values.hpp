// Property values as the JSON values template overrides carry, in the
// document file's spellings. A number that is not finite becomes null where
// it stands; absent optional values are null, which an override reads as
// "remove the property". The transform's conversion is in editor/state.hpp.
#pragma once

#include <optional>
#include <vector>

#include "lumivale/core/model/chart.hpp"
#include "lumivale/core/model/element.hpp"
#include "lumivale/core/model/style.hpp"
#include "lumivale/core/model/table.hpp"
#include "lumivale/core/model/values.hpp"
#include "lumivale/json/value.hpp"

namespace lumivale::editor {

json::Value series_to_json_value_or_null(const std::vector<core::Serie>& series);
json::Value f32_to_json_value_or_null(float value);
json::Value font_weight_to_json_value_or_null(core::FontWeight weight);
json::Value optional_color_to_json_value_or_null(const std::optional<core::Color>& color);
json::Value optional_f32_to_json_value_or_null(const std::optional<float>& value);
json::Value stroke_to_json_value_or_null(const std::optional<core::Stroke>& stroke);
json::Value f64_to_json_value_or_null(double value);
json::Value table_columns_to_json_value_or_null(const std::vector<core::Column>& columns);
json::Value color_to_json_value_or_null(const core::Color& color);
json::Value axis_to_json_value_or_null(const core::Axis& axis);
json::Value table_rows_to_json_value_or_null(const std::vector<std::vector<core::Cell>>& rows);
json::Value legend_to_json_value_or_null(const core::Legend& legend);
json::Value value_labels_to_json_value_or_null(const core::ValueLabels& labels);
json::Value text_runs_to_json_value_or_null(const std::vector<core::TextRun>& runs);

}  // namespace lumivale::editor
