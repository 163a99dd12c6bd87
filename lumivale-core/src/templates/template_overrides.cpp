#include "lumivale/core/templates/template_overrides.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>

#include "lumivale/core/model/element.hpp"
#include "lumivale/core/model/json/element_json.hpp"
#include "lumivale/core/model/json/model_readers.hpp"
#include "lumivale/core/model/table.hpp"
#include "lumivale/core/model/template_binding.hpp"

namespace lumivale::core {
namespace {

// One overridable property of a record: its name and how a JSON value sets it.
// A setter reads the whole value first and changes the field only when the
// value was read and passed the property's check.
template <class Record>
struct Property {
  std::string_view name;
  void (*apply)(Record&, const json::Value&);
};

template <class T>
json::Result<T> read(const json::Value& value) {
  return json::from_value<T>(value);
}

template <class Field, class T>
void assign(Field& field, json::Result<T> read) {
  if (read) field = std::move(*read);
}

// The column that tables add when rows outgrow their columns.
constexpr Column added_column{1.0, TextAlign::Left};

void extend_columns_to_widest_row(TableElement& table) {
  std::size_t widest = 0;
  for (const auto& row : table.rows) widest = std::max(widest, row.size());
  if (widest > table.columns.size()) resize_column_list(table.columns, widest, added_column);
}

// Changes a copy and keeps it only when the result can be normalised, so that
// a table too large to normalise is never left inconsistent.
template <class Change>
void change_table(TableElement& table, Change&& change) {
  TableElement changed = table;
  change(changed);
  if (normalize_table(changed)) table = std::move(changed);
}

bool is_crop(const Rect& r) {
  return r.x >= 0.0 && r.y >= 0.0 && r.w > 0.0 && r.h > 0.0 && r.x + r.w <= 1.0 && r.y + r.h <= 1.0;
}

bool is_array_of_objects(const json::Value& value) {
  const auto* array = value.if_array();
  return array != nullptr &&
         std::all_of(array->begin(), array->end(), [](const json::Value& item) { return item.is_object(); });
}

constexpr std::array<Property<Element>, 5> common_properties{{
    {"transform", [](Element& e, const json::Value& v) { assign(e.transform, transform_from_json_value(v)); }},
    {"opacity", [](Element& e, const json::Value& v) { assign(e.opacity, read<float>(v)); }},
    {"locked", [](Element& e, const json::Value& v) { assign(e.locked, read<bool>(v)); }},
    {"bleed", [](Element& e, const json::Value& v) { assign(e.bleed, read<bool>(v)); }},
    {"group", [](Element& e, const json::Value& v) { assign(e.group, read<std::optional<Ulid>>(v)); }},
}};

constexpr std::array<Property<TextElement>, 16> text_properties{{
    {"content", [](TextElement& t, const json::Value& v) { assign(t.content, read<std::string>(v)); }},
    {"font_family", [](TextElement& t, const json::Value& v) { assign(t.font_family, read<std::string>(v)); }},
    {"font_size", [](TextElement& t, const json::Value& v) { assign(t.font_size, read<float>(v)); }},
    {"weight", [](TextElement& t, const json::Value& v) { assign(t.weight, font_weight_from_json_value(v)); }},
    {"color", [](TextElement& t, const json::Value& v) { assign(t.color, color_from_json_value(v)); }},
    {"align", [](TextElement& t, const json::Value& v) { assign(t.align, text_align_from_json_value(v)); }},
    {"justify", [](TextElement& t, const json::Value& v) { assign(t.justify, read<bool>(v)); }},
    {"italic", [](TextElement& t, const json::Value& v) { assign(t.italic, read<bool>(v)); }},
    {"tracking",
     [](TextElement& t, const json::Value& v) {
       auto tracking = read<std::optional<float>>(v);
       if (tracking && (!*tracking || std::isfinite(**tracking))) t.tracking = *tracking;
     }},
    {"line_height",
     [](TextElement& t, const json::Value& v) {
       auto height = read<std::optional<float>>(v);
       if (height && (!*height || (std::isfinite(**height) && **height > 0.0f))) t.line_height = *height;
     }},
    {"valign", [](TextElement& t, const json::Value& v) { assign(t.valign, valign_from_json_value(v)); }},
    {"runs", [](TextElement& t, const json::Value& v) { assign(t.runs, value_read_text_run_list_core(v)); }},
    {"link", [](TextElement& t, const json::Value& v) { assign(t.link, read<std::optional<std::string>>(v)); }},
    {"underline", [](TextElement& t, const json::Value& v) { assign(t.underline, read<bool>(v)); }},
    {"highlight", [](TextElement& t, const json::Value& v) { assign(t.highlight, read<std::optional<Color>>(v)); }},
    {"paragraphs",
     [](TextElement& t, const json::Value& v) {
       if (is_array_of_objects(v)) assign(t.paragraphs, value_read_paragraph_list_core(v));
     }},
}};

constexpr std::array<Property<ShapeElement>, 10> shape_properties{{
    {"fill", [](ShapeElement& s, const json::Value& v) { assign(s.fill, read<std::optional<Color>>(v)); }},
    {"fill_gradient",
     [](ShapeElement& s, const json::Value& v) { assign(s.fill_gradient, read<std::optional<Gradient>>(v)); }},
    {"stroke", [](ShapeElement& s, const json::Value& v) { assign(s.stroke, read<std::optional<Stroke>>(v)); }},
    {"stroke_dash",
     [](ShapeElement& s, const json::Value& v) { assign(s.stroke_dash, stroke_dash_from_json_value(v)); }},
    {"path", [](ShapeElement& s, const json::Value& v) { assign(s.path, path_data_from_json_value(v)); }},
    {"shadow", [](ShapeElement& s, const json::Value& v) { assign(s.shadow, read<std::optional<Shadow>>(v)); }},
    {"corner_radius", [](ShapeElement& s, const json::Value& v) { assign(s.corner_radius, read<double>(v)); }},
    {"link", [](ShapeElement& s, const json::Value& v) { assign(s.link, read<std::optional<std::string>>(v)); }},
    {"marker_start",
     [](ShapeElement& s, const json::Value& v) { assign(s.marker_start, read<std::optional<Marker>>(v)); }},
    {"marker_end", [](ShapeElement& s, const json::Value& v) { assign(s.marker_end, read<std::optional<Marker>>(v)); }},
}};

constexpr std::array<Property<ImageElement>, 6> image_properties{{
    {"asset", [](ImageElement& i, const json::Value& v) { assign(i.asset, read<std::string>(v)); }},
    {"fit", [](ImageElement& i, const json::Value& v) { assign(i.fit, image_fit_from_json_value(v)); }},
    {"crop",
     [](ImageElement& i, const json::Value& v) {
       auto crop = read<std::optional<Rect>>(v);
       if (crop && (!*crop || is_crop(**crop))) i.crop = *crop;
     }},
    {"corner_radius",
     [](ImageElement& i, const json::Value& v) {
       auto radius = read<std::optional<double>>(v);
       if (!radius) return;
       // No radius at all rather than a radius of zero or less.
       if (*radius && !(**radius > 0.0)) radius->reset();
       i.corner_radius = *radius;
     }},
    {"mask", [](ImageElement& i, const json::Value& v) { assign(i.mask, image_mask_from_json_value(v)); }},
    {"link", [](ImageElement& i, const json::Value& v) { assign(i.link, read<std::optional<std::string>>(v)); }},
}};

void apply_serie_colors(ChartElement& chart, const json::Value& value) {
  auto colors = value_read_optional_color_list_core(value);
  if (!colors) return;
  const std::size_t n = std::min(chart.series.size(), colors->size());
  for (std::size_t i = 0; i < n; ++i) {
    if ((*colors)[i]) chart.series[i].color = (*colors)[i];
  }
}

constexpr std::array<Property<ChartElement>, 19> chart_properties{{
    {"chart_kind", [](ChartElement& c, const json::Value& v) { assign(c.kind, chart_kind_from_json_value(v)); }},
    {"orientation",
     [](ChartElement& c, const json::Value& v) { assign(c.orientation, orientation_from_json_value(v)); }},
    {"stacking", [](ChartElement& c, const json::Value& v) { assign(c.stacking, stacking_from_json_value(v)); }},
    {"categories", [](ChartElement& c, const json::Value& v) { assign(c.categories, value_read_text_list_core(v)); }},
    {"series", [](ChartElement& c, const json::Value& v) { assign(c.series, value_read_serie_list_core(v)); }},
    {"bar_width_ratio", [](ChartElement& c, const json::Value& v) { assign(c.bar_width_ratio, read<double>(v)); }},
    {"corner_radius", [](ChartElement& c, const json::Value& v) { assign(c.corner_radius, read<double>(v)); }},
    {"inner_ratio", [](ChartElement& c, const json::Value& v) { assign(c.inner_ratio, read<double>(v)); }},
    {"area", [](ChartElement& c, const json::Value& v) { assign(c.area, read<bool>(v)); }},
    {"area_opacity", [](ChartElement& c, const json::Value& v) { assign(c.area_opacity, read<float>(v)); }},
    {"value_labels",
     [](ChartElement& c, const json::Value& v) { assign(c.value_labels, value_labels_from_json_value(v)); }},
    {"label_size", [](ChartElement& c, const json::Value& v) { assign(c.label_size, read<float>(v)); }},
    {"label_color",
     [](ChartElement& c, const json::Value& v) { assign(c.label_color, read<std::optional<Color>>(v)); }},
    {"font_family", [](ChartElement& c, const json::Value& v) { assign(c.font_family, read<std::string>(v)); }},
    {"decimal_separator",
     [](ChartElement& c, const json::Value& v) { assign(c.decimal_separator, read<std::string>(v)); }},
    {"legend", [](ChartElement& c, const json::Value& v) { assign(c.legend, legend_from_json_value(v)); }},
    {"axis_x", [](ChartElement& c, const json::Value& v) { assign(c.axis_x, axis_from_json_value(v)); }},
    {"axis_y", [](ChartElement& c, const json::Value& v) { assign(c.axis_y, axis_from_json_value(v)); }},
    {"serie_colors", apply_serie_colors},
}};

constexpr std::array<Property<IconElement>, 3> icon_properties{{
    {"name", [](IconElement& i, const json::Value& v) { assign(i.name, read<std::string>(v)); }},
    {"color", [](IconElement& i, const json::Value& v) { assign(i.color, color_from_json_value(v)); }},
    {"stroke_width", [](IconElement& i, const json::Value& v) { assign(i.stroke_width, read<double>(v)); }},
}};

constexpr std::array<Property<TableElement>, 13> table_properties{{
    {"columns",
     [](TableElement& t, const json::Value& v) {
       auto columns = value_read_column_list_core(v);
       if (!columns || columns->empty()) return;
       change_table(t, [&](TableElement& changed) { changed.columns = std::move(*columns); });
     }},
    {"rows",
     [](TableElement& t, const json::Value& v) {
       auto rows = value_read_cell_rows_core(v);
       if (!rows) return;
       change_table(t, [&](TableElement& changed) {
         changed.rows = std::move(*rows);
         extend_columns_to_widest_row(changed);
       });
     }},
    {"row_weights",
     [](TableElement& t, const json::Value& v) {
       auto weights = value_read_f64_list_core(v);
       if (!weights) return;
       change_table(t, [&](TableElement& changed) { changed.row_weights = std::move(*weights); });
     }},
    {"header_rows", [](TableElement& t, const json::Value& v) { assign(t.header_rows, read<std::uint64_t>(v)); }},
    {"header_cols", [](TableElement& t, const json::Value& v) { assign(t.header_cols, read<std::uint64_t>(v)); }},
    {"border", [](TableElement& t, const json::Value& v) { assign(t.border, read<std::optional<Stroke>>(v)); }},
    {"header_fill",
     [](TableElement& t, const json::Value& v) { assign(t.header_fill, read<std::optional<Color>>(v)); }},
    {"body_fill", [](TableElement& t, const json::Value& v) { assign(t.body_fill, read<std::optional<Color>>(v)); }},
    {"header_text_color",
     [](TableElement& t, const json::Value& v) { assign(t.header_text_color, read<std::optional<Color>>(v)); }},
    {"text_color", [](TableElement& t, const json::Value& v) { assign(t.text_color, color_from_json_value(v)); }},
    {"cell_padding", [](TableElement& t, const json::Value& v) { assign(t.cell_padding, read<double>(v)); }},
    {"font_family", [](TableElement& t, const json::Value& v) { assign(t.font_family, read<std::string>(v)); }},
    {"font_size", [](TableElement& t, const json::Value& v) { assign(t.font_size, read<float>(v)); }},
}};

// The properties of a kind beyond the common ones; a decor has none.
template <class Kind>
std::span<const Property<Kind>> kind_properties() {
  if constexpr (std::is_same_v<Kind, TextElement>) {
    return text_properties;
  } else if constexpr (std::is_same_v<Kind, ShapeElement>) {
    return shape_properties;
  } else if constexpr (std::is_same_v<Kind, ImageElement>) {
    return image_properties;
  } else if constexpr (std::is_same_v<Kind, ChartElement>) {
    return chart_properties;
  } else if constexpr (std::is_same_v<Kind, IconElement>) {
    return icon_properties;
  } else if constexpr (std::is_same_v<Kind, TableElement>) {
    return table_properties;
  } else {
    static_assert(std::is_same_v<Kind, DecorElement>);
    return {};
  }
}

template <class Record>
const Property<Record>* find_property(std::span<const Property<Record>> properties, std::string_view name) {
  auto found = std::find_if(properties.begin(), properties.end(),
                            [&](const Property<Record>& property) { return property.name == name; });
  return found == properties.end() ? nullptr : &*found;
}

const Property<Element>* find_common_property(std::string_view name) {
  return find_property<Element>(common_properties, name);
}

bool has_key(const Element& element, std::string_view key) {
  return element.template_key && *element.template_key == key;
}

Element* first_with_key(std::vector<Element>& elements, std::string_view key) {
  auto found = std::find_if(elements.begin(), elements.end(), [&](const Element& e) { return has_key(e, key); });
  return found == elements.end() ? nullptr : &*found;
}

// Property overrides of one template key, in stored order.
template <class Visit>
void for_each_prop_override(const std::vector<Override>& overrides, std::string_view key, Visit&& visit) {
  for (const auto& entry : overrides) {
    const auto* prop = std::get_if<PropOverride>(&entry);
    if (prop != nullptr && prop->key == key) visit(*prop);
  }
}

bool is_table_data(std::string_view prop) { return prop == "rows" || prop == "columns" || prop == "row_weights"; }

void apply_plain_properties_and_deletions(std::vector<Element>& elements, const std::vector<Override>& overrides) {
  for (const auto& entry : overrides) {
    if (const auto* deletion = std::get_if<DeleteOverride>(&entry)) {
      std::erase_if(elements, [&](const Element& e) { return has_key(e, deletion->key); });
      continue;
    }
    const auto& prop = std::get<PropOverride>(entry);
    if (is_table_data(prop.prop) || prop.prop == "serie_colors") continue;
    if (Element* element = first_with_key(elements, prop.key)) {
      apply_property_override(*element, prop.prop, prop.value);
    }
  }
}

void apply_table_data(std::vector<Element>& elements, const std::vector<Override>& overrides) {
  for (auto& element : elements) {
    auto* table = element.kind.as<TableElement>();
    if (table == nullptr || !element.template_key) continue;
    TableElement changed = *table;
    bool columns_supplied = false;
    for_each_prop_override(overrides, *element.template_key, [&](const PropOverride& prop) {
      if (prop.prop == "row_weights") {
        assign(changed.row_weights, value_read_f64_list_core(prop.value));
      } else if (prop.prop == "columns") {
        auto columns = value_read_column_list_core(prop.value);
        if (columns && !columns->empty()) {
          changed.columns = std::move(*columns);
          columns_supplied = true;
        }
      } else if (prop.prop == "rows") {
        assign(changed.rows, value_read_cell_rows_core(prop.value));
      }
    });
    if (!columns_supplied) extend_columns_to_widest_row(changed);
    if (normalize_table(changed)) *table = std::move(changed);
  }
}

void apply_serie_color_overrides(std::vector<Element>& elements, const std::vector<Override>& overrides) {
  for (const auto& entry : overrides) {
    const auto* prop = std::get_if<PropOverride>(&entry);
    if (prop == nullptr || prop->prop != "serie_colors") continue;
    if (Element* element = first_with_key(elements, prop->key)) {
      apply_property_override(*element, prop->prop, prop->value);
    }
  }
}

// Runs are what the user edited; the plain content follows them unless an
// override states the content itself.
void rebuild_contents_from_runs(std::vector<Element>& elements, const std::vector<Override>& overrides) {
  for (auto& element : elements) {
    auto* text = element.kind.as<TextElement>();
    if (text == nullptr || !element.template_key) continue;
    bool content_given = false;
    bool runs_given = false;
    for_each_prop_override(overrides, *element.template_key, [&](const PropOverride& prop) {
      if (prop.prop == "content" && prop.value.is_string()) content_given = true;
      if (prop.prop == "runs") {
        if (auto runs = value_read_text_run_list_core(prop.value)) runs_given = !runs->empty();
      }
    });
    if (!runs_given || content_given) continue;
    std::string content;
    for (const auto& run : text->runs) content += run.text;
    text->content = std::move(content);
  }
}

}  // namespace

bool apply_property_override(Element& element, std::string_view prop, const json::Value& value) {
  if (const auto* common = find_common_property(prop)) {
    common->apply(element, value);
    return true;
  }
  auto* known = element.kind.known();
  if (known == nullptr) return false;
  return std::visit(
      [&](auto& kind) {
        using Kind = std::decay_t<decltype(kind)>;
        const auto* property = find_property<Kind>(kind_properties<Kind>(), prop);
        if (property == nullptr) return false;
        property->apply(kind, value);
        return true;
      },
      static_cast<KnownElementKind::variant&>(*known));
}

bool is_overridable_property(std::string_view prop, const KnownElementKind& kind) {
  // Whether a name belongs to a kind does not depend on the value, so the
  // vocabulary answers without building an element to try it on.
  if (find_common_property(prop) != nullptr) return true;
  return std::visit(
      [&](const auto& record) {
        using Kind = std::decay_t<decltype(record)>;
        return find_property<Kind>(kind_properties<Kind>(), prop) != nullptr;
      },
      static_cast<const KnownElementKind::variant&>(kind));
}

void apply_binding_overrides(std::vector<Element>& elements, const std::vector<Override>& overrides) {
  apply_plain_properties_and_deletions(elements, overrides);
  apply_table_data(elements, overrides);
  apply_serie_color_overrides(elements, overrides);
  rebuild_contents_from_runs(elements, overrides);
}

}  // namespace lumivale::core
