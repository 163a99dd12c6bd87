#include "lumivale/editor/commit/override_values.hpp"

#include "lumivale/core/model/json/chart_json.hpp"
#include "lumivale/core/model/json/element_json.hpp"
#include "lumivale/core/model/json/style_json.hpp"
#include "lumivale/core/model/json/table_json.hpp"
#include "lumivale/core/model/json/values_json.hpp"
#include "lumivale/json/codec.hpp"

namespace lumivale::editor {

// The value tree holds no number that is not finite: the model's one codec
// writes such a number as null, which is the whole failure these meet.

json::Value series_to_json_value_or_null(const std::vector<core::Serie>& series) { return json::to_value(series); }
json::Value f32_to_json_value_or_null(float value) { return json::Value(value); }
json::Value font_weight_to_json_value_or_null(core::FontWeight weight) { return json::to_value(weight); }
json::Value optional_color_to_json_value_or_null(const std::optional<core::Color>& color) {
  return json::to_value(color);
}
json::Value optional_f32_to_json_value_or_null(const std::optional<float>& value) { return json::to_value(value); }
json::Value stroke_to_json_value_or_null(const std::optional<core::Stroke>& stroke) { return json::to_value(stroke); }
json::Value f64_to_json_value_or_null(double value) { return json::Value(value); }
json::Value table_columns_to_json_value_or_null(const std::vector<core::Column>& columns) {
  return json::to_value(columns);
}
json::Value color_to_json_value_or_null(const core::Color& color) { return json::to_value(color); }
json::Value axis_to_json_value_or_null(const core::Axis& axis) { return json::to_value(axis); }
json::Value table_rows_to_json_value_or_null(const std::vector<std::vector<core::Cell>>& rows) {
  return json::to_value(rows);
}
json::Value legend_to_json_value_or_null(const core::Legend& legend) { return json::to_value(legend); }
json::Value value_labels_to_json_value_or_null(const core::ValueLabels& labels) { return json::to_value(labels); }
json::Value text_runs_to_json_value_or_null(const std::vector<core::TextRun>& runs) { return json::to_value(runs); }

}  // namespace lumivale::editor
