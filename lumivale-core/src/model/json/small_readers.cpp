// The named readers of small records and enumerations, apart from
// model_readers.cpp: they need only the style and chart codecs.
#include "lumivale/core/model/json/model_readers.hpp"

#include "lumivale/core/model/json/chart_json.hpp"
#include "lumivale/core/model/json/style_json.hpp"
#include "model_read.hpp"

namespace lumivale::core {

using model_read::read;

json::Result<Transform> transform_from_json_value(const json::Value& value) { return read<Transform>(value); }
json::Result<PathData> path_data_from_json_value(const json::Value& value) { return read<PathData>(value); }
json::Result<ValueLabels> value_labels_from_json_value(const json::Value& value) { return read<ValueLabels>(value); }
json::Result<Legend> legend_from_json_value(const json::Value& value) { return read<Legend>(value); }
json::Result<Axis> axis_from_json_value(const json::Value& value) { return read<Axis>(value); }
json::Result<Color> color_from_json_value(const json::Value& value) { return read<Color>(value); }

json::Result<ImageFit> image_fit_from_json_value(const json::Value& value) { return read<ImageFit>(value); }
json::Result<ImageMask> image_mask_from_json_value(const json::Value& value) { return read<ImageMask>(value); }
json::Result<TextAlign> text_align_from_json_value(const json::Value& value) { return read<TextAlign>(value); }
json::Result<VAlign> valign_from_json_value(const json::Value& value) { return read<VAlign>(value); }
json::Result<FontWeight> font_weight_from_json_value(const json::Value& value) { return read<FontWeight>(value); }
json::Result<ChartKind> chart_kind_from_json_value(const json::Value& value) { return read<ChartKind>(value); }
json::Result<Orientation> orientation_from_json_value(const json::Value& value) { return read<Orientation>(value); }
json::Result<Stacking> stacking_from_json_value(const json::Value& value) { return read<Stacking>(value); }

json::Result<std::optional<std::pair<double, double>>> stroke_dash_from_json_value(const json::Value& value) {
  return read<std::optional<std::pair<double, double>>>(value);
}

}  // namespace lumivale::core
