#include "lumivale/editor/chart/chart.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "lumivale/core/model/json/chart_json.hpp"
#include "lumivale/core/model/json/model_readers.hpp"
#include "lumivale/core/text/text_util.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/commit/override_values.hpp"
#include "lumivale/editor/resolution/resolve.hpp"
#include "lumivale/json/codec.hpp"

namespace lumivale::editor {

namespace {

constexpr double chart_width = 960.0;
constexpr double chart_height = 540.0;

const core::ChartElement* current_chart(const EditorState& state, const core::ElementId& id) {
  const core::Element* element = current_slide_element(state, id);
  return element ? element->kind.as<core::ChartElement>() : nullptr;
}

template <class T>
T clamp_to(T value, T low, T high) {
  return std::min(std::max(value, low), high);
}

using ToJson = std::function<json::Value(const core::ChartElement&)>;

// The steps every chart setter shares: one selected chart of the current
// slide, changed on a copy, committed unless the copy equals it.
void change_selected_chart(EditorState& state, std::string_view prop, const ToJson& to_json,
                           const std::function<void(core::ChartElement&)>& change) {
  if (!can_edit(state)) return;
  auto selected = selected_chart(state);
  if (!selected) return;
  core::ChartElement changed = selected->chart;
  change(changed);
  if (changed == selected->chart) return;
  json::Value value = to_json(changed);
  commit_element_change(state, selected->id, prop, std::move(value), std::move(changed));
}

core::Axis& axis_of(core::ChartElement& chart, std::uint8_t axis) { return axis == 0 ? chart.axis_x : chart.axis_y; }

void change_axis(EditorState& state, std::uint8_t axis, const std::function<void(core::Axis&)>& change) {
  change_selected_chart(
      state, axis == 0 ? "axis_x" : "axis_y",
      [axis](const core::ChartElement& c) { return axis_to_json_value_or_null(axis == 0 ? c.axis_x : c.axis_y); },
      [&](core::ChartElement& chart) { change(axis_of(chart, axis)); });
}

void change_value_labels(EditorState& state, const std::function<void(core::ValueLabels&)>& change) {
  change_selected_chart(
      state, "value_labels",
      [](const core::ChartElement& c) { return value_labels_to_json_value_or_null(c.value_labels); },
      [&](core::ChartElement& chart) { change(chart.value_labels); });
}

void change_legend(EditorState& state, const std::function<void(core::Legend&)>& change) {
  change_selected_chart(
      state, "legend", [](const core::ChartElement& c) { return legend_to_json_value_or_null(c.legend); },
      [&](core::ChartElement& chart) { change(chart.legend); });
}

// An index past the series changes nothing, so nothing is committed.
void change_series(EditorState& state, std::size_t index, const std::function<void(core::Serie&)>& change) {
  change_selected_chart(
      state, "series", [](const core::ChartElement& c) { return series_to_json_value_or_null(c.series); },
      [&](core::ChartElement& chart) {
        if (index < chart.series.size()) change(chart.series[index]);
      });
}

// The colours the slide's "serie_colors" override gives the key; empty without one.
std::vector<std::optional<core::Color>> serie_colors_of(const EditorState& state, const core::Slide& slide,
                                                        const std::string& key) {
  for (const auto& entry : found_template_overrides(state, slide)) {
    const auto* prop = std::get_if<core::PropOverride>(&entry);
    if (!prop || prop->key != key || prop->prop != "serie_colors") continue;
    if (auto colors = core::value_read_optional_color_list_core(prop->value)) return std::move(*colors);
  }
  return {};
}

}  // namespace

core::Element new_chart_element(core::ChartKind kind, const core::Theme& theme, std::string_view language,
                                core::Size slide_size) {
  core::ChartElement chart;
  chart.kind = kind;
  chart.categories = {"T1", "T2", "T3"};
  const std::vector<core::Color> palette = core::theme_chart_palette(theme);
  const bool scatter = kind == core::ChartKind::Scatter;
  const std::array<const char*, 2> labels = scatter ? std::array{"Série A", "Série B"} : std::array{"Ventes", "Coûts"};
  const std::array<std::array<double, 3>, 2> values = {{{42, 55, 61}, {28, 31, 35}}};
  for (std::size_t i = 0; i < 2; ++i) {
    core::Serie serie;
    serie.label = labels[i];
    for (std::size_t j = 0; j < 3; ++j) {
      if (scatter) {
        serie.points.emplace_back(static_cast<double>(j + 1), values[i][j]);
      } else {
        serie.values.push_back(values[i][j]);
      }
    }
    if (!palette.empty()) serie.color = palette[i % palette.size()];
    chart.series.push_back(std::move(serie));
  }
  chart.label_color = theme.colors.text;
  chart.font_family = theme.fonts.body;
  chart.decimal_separator = core::language_decimal_comma(language).value_or("");
  chart.axis_x = core::Axis{.visible = true, .grid = false};
  chart.axis_y = core::Axis{.visible = true, .grid = true};
  core::Element element;
  element.id = core::new_element_id();
  element.transform = {(slide_size.w - chart_width) / 2.0, (slide_size.h - chart_height) / 2.0, chart_width,
                       chart_height, 0.0};
  element.kind = std::move(chart);
  return element;
}

void insert_chart(EditorState& state, ChartPreset preset) {
  if (!can_edit(state)) return;
  const core::Slide* slide = current_slide(state);
  if (!slide) return;
  static constexpr std::array<core::ChartKind, 7> kinds = {
      core::ChartKind::Bars, core::ChartKind::Bars, core::ChartKind::Lines,  core::ChartKind::Lines,
      core::ChartKind::Pie,  core::ChartKind::Pie,  core::ChartKind::Scatter};
  const auto index = static_cast<std::size_t>(preset);
  if (index >= kinds.size()) return;
  core::Element element = new_chart_element(kinds[index], state.deck.theme, state.deck.language, slide->size);
  auto& chart = *element.kind.as<core::ChartElement>();
  switch (preset) {
    case ChartPreset::StackedBars:
      chart.stacking = core::Stacking::Stacked;
      break;
    case ChartPreset::Areas:
      chart.area = true;
      break;
    case ChartPreset::Donut:
      chart.inner_ratio = 0.5;
      break;
    default:
      break;
  }
  insert_element_and_select(state, std::move(element));
}

std::optional<SelectedChart> selected_chart(const EditorState& state) {
  if (state.selected_ids.size() != 1) return std::nullopt;
  const core::ElementId& id = state.selected_ids.front();
  const core::ChartElement* chart = current_chart(state, id);
  if (!chart) return std::nullopt;
  return SelectedChart{id, *chart};
}

void commit_chart_data(EditorState& state, const core::ElementId& id, const core::ChartElement& edited) {
  if (!can_edit(state)) return;
  const core::ChartElement* chart = current_chart(state, id);
  if (!chart || *chart == edited) return;
  const core::Slide& slide = *current_slide(state);
  const auto key = resolve_element(state, state.current_slide, id);
  if (!key) {
    commit_command(state, core::cmd::SetElementKind{slide.id, id, core::ElementKind(edited)});
    return;
  }
  // The template gives the rest of the record; only the data travels.
  std::vector<core::PropOverride> changes;
  if (chart->categories != edited.categories) {
    changes.push_back({*key, "categories", json::to_value(edited.categories)});
  }
  if (chart->series != edited.series) changes.push_back({*key, "series", series_to_json_value_or_null(edited.series)});
  if (changes.empty()) return;
  commit_command(state, core::cmd::SetOverrides{slide.id, overrides_upserted(slide, std::move(changes))});
}

void set_chart_kind(EditorState& state, core::ChartKind kind) {
  change_selected_chart(
      state, "chart_kind", [](const core::ChartElement& c) { return json::to_value(c.kind); },
      [&](core::ChartElement& c) { c.kind = kind; });
}

void set_chart_orientation(EditorState& state, bool horizontal) {
  change_selected_chart(
      state, "orientation", [](const core::ChartElement& c) { return json::to_value(c.orientation); },
      [&](core::ChartElement& c) {
        c.orientation = horizontal ? core::Orientation::Horizontal : core::Orientation::Vertical;
      });
}

void set_chart_stacking(EditorState& state, bool stacked) {
  change_selected_chart(
      state, "stacking", [](const core::ChartElement& c) { return json::to_value(c.stacking); },
      [&](core::ChartElement& c) { c.stacking = stacked ? core::Stacking::Stacked : core::Stacking::None; });
}

void set_chart_area(EditorState& state, bool area) {
  change_selected_chart(
      state, "area", [](const core::ChartElement& c) { return json::Value(c.area); },
      [&](core::ChartElement& c) { c.area = area; });
}

void set_chart_bar_width_ratio(EditorState& state, double ratio) {
  if (std::isnan(ratio)) return;
  change_selected_chart(
      state, "bar_width_ratio",
      [](const core::ChartElement& c) { return f64_to_json_value_or_null(c.bar_width_ratio); },
      [&](core::ChartElement& c) { c.bar_width_ratio = clamp_to(ratio, 0.1, 1.0); });
}

void set_chart_corner_radius(EditorState& state, double radius) {
  if (std::isnan(radius)) return;
  change_selected_chart(
      state, "corner_radius", [](const core::ChartElement& c) { return f64_to_json_value_or_null(c.corner_radius); },
      [&](core::ChartElement& c) { c.corner_radius = clamp_to(radius, 0.0, 60.0); });
}

void set_chart_inner_ratio(EditorState& state, double ratio) {
  if (std::isnan(ratio)) return;
  change_selected_chart(
      state, "inner_ratio", [](const core::ChartElement& c) { return f64_to_json_value_or_null(c.inner_ratio); },
      [&](core::ChartElement& c) { c.inner_ratio = clamp_to(ratio, 0.0, 0.9); });
}

void set_chart_area_opacity(EditorState& state, float opacity) {
  if (std::isnan(opacity)) return;
  change_selected_chart(
      state, "area_opacity", [](const core::ChartElement& c) { return f32_to_json_value_or_null(c.area_opacity); },
      [&](core::ChartElement& c) { c.area_opacity = clamp_to(opacity, 0.0f, 1.0f); });
}

void set_chart_label_size(EditorState& state, float size) {
  if (std::isnan(size)) return;
  change_selected_chart(
      state, "label_size", [](const core::ChartElement& c) { return f32_to_json_value_or_null(c.label_size); },
      [&](core::ChartElement& c) { c.label_size = clamp_to(size, 6.0f, 120.0f); });
}

void set_value_labels_visible(EditorState& state, bool visible) {
  change_value_labels(state, [&](core::ValueLabels& labels) { labels.visible = visible; });
}

void set_value_label_decimals(EditorState& state, std::uint8_t decimals) {
  change_value_labels(state, [&](core::ValueLabels& labels) { labels.decimals = std::min<std::uint8_t>(decimals, 3); });
}

void set_value_label_prefix(EditorState& state, const std::string& prefix) {
  change_value_labels(state, [&](core::ValueLabels& labels) { labels.prefix = prefix; });
}

void set_value_label_suffix(EditorState& state, const std::string& suffix) {
  change_value_labels(state, [&](core::ValueLabels& labels) { labels.suffix = suffix; });
}

void set_legend_visible(EditorState& state, bool visible) {
  change_legend(state, [&](core::Legend& legend) { legend.visible = visible; });
}

void set_legend_position(EditorState& state, core::LegendPosition position) {
  change_legend(state, [&](core::Legend& legend) { legend.position = position; });
}

void set_chart_grid(EditorState& state, bool grid) { set_axis_grid(state, 1, grid); }

void set_axis_grid(EditorState& state, std::uint8_t axis, bool grid) {
  change_axis(state, axis, [&](core::Axis& a) { a.grid = grid; });
}

void set_axis_title(EditorState& state, std::uint8_t axis, std::string_view title) {
  const std::string_view trimmed = core::trim_unicode_whitespace(title);
  change_axis(state, axis,
              [&](core::Axis& a) { a.title = trimmed.empty() ? std::nullopt : std::optional<std::string>(trimmed); });
}

void set_axis_min(EditorState& state, std::uint8_t axis, std::optional<double> value) {
  change_axis(state, axis, [&](core::Axis& a) {
    if (!value || !std::isfinite(*value)) {
      a.min.reset();
    } else {
      a.min = a.max ? std::min(*value, *a.max) : *value;
    }
  });
}

void set_axis_max(EditorState& state, std::uint8_t axis, std::optional<double> value) {
  change_axis(state, axis, [&](core::Axis& a) {
    if (!value || !std::isfinite(*value)) {
      a.max.reset();
    } else {
      a.max = a.min ? std::max(*value, *a.min) : *value;
    }
  });
}

void set_series_dash(EditorState& state, std::size_t index, core::Dash dash) {
  change_series(state, index, [&](core::Serie& s) { s.dash = dash; });
}

void set_series_points_visible(EditorState& state, std::size_t index, bool visible) {
  change_series(state, index, [&](core::Serie& s) { s.points_visible = visible; });
}

void set_series_point_size(EditorState& state, std::size_t index, double size) {
  if (std::isnan(size)) return;
  change_series(state, index, [&](core::Serie& s) { s.point_size = clamp_to(size, 1.0, 40.0); });
}

void set_series_stroke_width(EditorState& state, std::size_t index, double width) {
  if (std::isnan(width)) return;
  change_series(state, index, [&](core::Serie& s) { s.stroke_width = clamp_to(width, 0.5, 40.0); });
}

void set_series_opacity(EditorState& state, std::size_t index, float opacity) {
  if (std::isnan(opacity)) return;
  change_series(state, index, [&](core::Serie& s) { s.opacity = clamp_to(opacity, 0.0f, 1.0f); });
}

void set_series_color(EditorState& state, std::size_t index, core::Color color) {
  if (!can_edit(state)) return;
  const auto selected = selected_chart(state);
  if (!selected || index >= selected->chart.series.size()) return;
  if (selected->chart.series[index].color == color) return;
  const core::Slide& slide = *current_slide(state);
  const auto key = resolve_element(state, state.current_slide, selected->id);
  if (!key) {
    core::ChartElement chart = selected->chart;
    chart.series[index].color = color;
    commit_command(state, core::cmd::SetElementKind{slide.id, selected->id, core::ElementKind(std::move(chart))});
    return;
  }
  // A template chart's series come from the template's data: the colour lives beside them.
  auto colors = serie_colors_of(state, slide, *key);
  if (colors.size() <= index) colors.resize(index + 1);
  colors[index] = color;
  commit_command(state,
                 core::cmd::SetOverride{slide.id, core::PropOverride{*key, "serie_colors", json::to_value(colors)}});
}

}  // namespace lumivale::editor
