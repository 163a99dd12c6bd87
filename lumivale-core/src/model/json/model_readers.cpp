#include "lumivale/core/model/json/model_readers.hpp"

#include "lumivale/core/model/json/element_json.hpp"
#include "lumivale/core/model/json/template_json.hpp"

namespace lumivale::core {
namespace {

template <class T>
json::Result<T> read(const json::Value& value) {
  return json::from_value<T>(value);
}

// The codec takes both forms; these readers are asked for one of them.
template <class T>
json::Result<T> read_in_form(const json::Value& value, json::Value::Kind form, std::string_view expected) {
  if (value.kind() != form) {
    json::ValueSource source(value);
    return std::unexpected(source.invalid_type(expected));
  }
  return json::from_value<T>(value);
}

}  // namespace

json::Result<std::vector<double>> value_read_f64_list_core(const json::Value& value) {
  return read<std::vector<double>>(value);
}

json::Result<std::vector<Column>> value_read_column_list_core(const json::Value& value) {
  return read<std::vector<Column>>(value);
}

json::Result<std::vector<std::vector<Cell>>> value_read_cell_rows_core(const json::Value& value) {
  return read<std::vector<std::vector<Cell>>>(value);
}

json::Result<std::vector<TextRun>> value_read_text_run_list_core(json::Value value) {
  return read<std::vector<TextRun>>(value);
}

json::Result<std::vector<TextParagraph>> value_read_paragraph_list_core(const json::Value& value) {
  return read<std::vector<TextParagraph>>(value);
}

json::Result<std::vector<Serie>> value_read_serie_list_core(const json::Value& value) {
  return read<std::vector<Serie>>(value);
}

json::Result<std::vector<std::string>> value_read_text_list_core(const json::Value& value) {
  return read<std::vector<std::string>>(value);
}

json::Result<std::vector<std::optional<Color>>> value_read_optional_color_list_core(const json::Value& value) {
  return read<std::vector<std::optional<Color>>>(value);
}

json::Result<json::Value> value_read_json_array_core(json::Value value) {
  return read_in_form<json::Value>(value, json::Value::Kind::Array, "a sequence");
}

json::Result<json::Value> value_read_json_object_core(json::Value value) {
  return read_in_form<json::Value>(value, json::Value::Kind::Object, "a map");
}

json::Result<TemplateItem> value_read_template_item_core(const json::Value& value) {
  return read_in_form<TemplateItem>(value, json::Value::Kind::Object, "struct TemplateItem");
}

json::Result<TemplateItem> value_read_template_item_seq_core(const json::Value& value) {
  return read_in_form<TemplateItem>(value, json::Value::Kind::Array, "struct TemplateItem");
}

json::Result<RepeatZone> value_read_repeat_zone_core(const json::Value& value) {
  return read_in_form<RepeatZone>(value, json::Value::Kind::Object, "struct RepeatZone");
}

json::Result<RepeatZone> value_read_repeat_zone_seq_core(const json::Value& value) {
  return read_in_form<RepeatZone>(value, json::Value::Kind::Array, "struct RepeatZone");
}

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
