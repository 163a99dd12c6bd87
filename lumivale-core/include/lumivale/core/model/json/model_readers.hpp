// Named readers of model types from parsed JSON values, for callers that hold
// a value tree (template overrides, deck.json after its line-point pass). Each
// is the type's one codec read through a value source: the object form or the
// array of fields in declaration order, with the codec's messages.
//
//   auto runs = value_read_text_run_list_core(value);   // json::Result<std::vector<TextRun>>
//   if (runs) text.runs = std::move(*runs);
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lumivale/core/model/chart.hpp"
#include "lumivale/core/model/element.hpp"
#include "lumivale/core/model/style.hpp"
#include "lumivale/core/model/table.hpp"
#include "lumivale/core/model/values.hpp"
#include "lumivale/json/error.hpp"
#include "lumivale/json/value.hpp"

namespace lumivale::core {

struct TextParagraph;
struct TemplateItem;
struct RepeatZone;

// ---- Whole records and lists ----------------------------------------------------

// Numbers of any form, integers converted.
[[nodiscard]] json::Result<std::vector<double>> value_read_f64_list_core(const json::Value& value);
[[nodiscard]] json::Result<std::vector<Column>> value_read_column_list_core(const json::Value& value);
[[nodiscard]] json::Result<std::vector<std::vector<Cell>>> value_read_cell_rows_core(const json::Value& value);
[[nodiscard]] json::Result<std::vector<TextRun>> value_read_text_run_list_core(json::Value value);
[[nodiscard]] json::Result<std::vector<TextParagraph>> value_read_paragraph_list_core(const json::Value& value);
[[nodiscard]] json::Result<std::vector<Serie>> value_read_serie_list_core(const json::Value& value);
[[nodiscard]] json::Result<std::vector<std::string>> value_read_text_list_core(const json::Value& value);
// Each element null (none) or a colour.
[[nodiscard]] json::Result<std::vector<std::optional<Color>>> value_read_optional_color_list_core(
    const json::Value& value);

// An array or object rebuilt as it is; any other kind is refused.
[[nodiscard]] json::Result<json::Value> value_read_json_array_core(json::Value value);
[[nodiscard]] json::Result<json::Value> value_read_json_object_core(json::Value value);

// Template items and repeat zones: `_core` takes the object form, `_seq_core`
// the array of fields in declaration order.
[[nodiscard]] json::Result<TemplateItem> value_read_template_item_core(const json::Value& value);
[[nodiscard]] json::Result<TemplateItem> value_read_template_item_seq_core(const json::Value& value);
[[nodiscard]] json::Result<RepeatZone> value_read_repeat_zone_core(const json::Value& value);
[[nodiscard]] json::Result<RepeatZone> value_read_repeat_zone_seq_core(const json::Value& value);

// ---- Small records ------------------------------------------------------------

[[nodiscard]] json::Result<Transform> transform_from_json_value(const json::Value& value);
[[nodiscard]] json::Result<PathData> path_data_from_json_value(const json::Value& value);
[[nodiscard]] json::Result<ValueLabels> value_labels_from_json_value(const json::Value& value);
[[nodiscard]] json::Result<Legend> legend_from_json_value(const json::Value& value);
[[nodiscard]] json::Result<Axis> axis_from_json_value(const json::Value& value);
[[nodiscard]] json::Result<Color> color_from_json_value(const json::Value& value);

// ---- Enumerations: the name as a text, or an object {name: null} -------------------

[[nodiscard]] json::Result<ImageFit> image_fit_from_json_value(const json::Value& value);
[[nodiscard]] json::Result<ImageMask> image_mask_from_json_value(const json::Value& value);
[[nodiscard]] json::Result<TextAlign> text_align_from_json_value(const json::Value& value);
[[nodiscard]] json::Result<VAlign> valign_from_json_value(const json::Value& value);
[[nodiscard]] json::Result<FontWeight> font_weight_from_json_value(const json::Value& value);
[[nodiscard]] json::Result<ChartKind> chart_kind_from_json_value(const json::Value& value);
[[nodiscard]] json::Result<Orientation> orientation_from_json_value(const json::Value& value);
[[nodiscard]] json::Result<Stacking> stacking_from_json_value(const json::Value& value);
// A shape's dash pattern: null (solid) or an array of exactly two numbers.
[[nodiscard]] json::Result<std::optional<std::pair<double, double>>> stroke_dash_from_json_value(
    const json::Value& value);

}  // namespace lumivale::core
