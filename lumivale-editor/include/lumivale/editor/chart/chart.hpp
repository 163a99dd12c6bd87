// Charts: inserting one of the insert menu's seven presets, the selected
// chart for the inspector and the data sheet, committing edited data, and the
// chart page's setters. Each change is one undo step; a template chart keeps
// its data and series colours in overrides. A setter that is not accepted
// (busy, not one selected chart, index out of range, value unchanged, NaN)
// commits nothing.
//
//   insert_chart(state, ChartPreset::Donut);   // a pie with a hole of 0.5
//   set_chart_label_size(state, 200.0f);       // stored as 120
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lumivale/core/model/chart.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/element.hpp"
#include "lumivale/editor/session/state.hpp"

namespace lumivale::editor {

enum class ChartPreset : std::uint8_t { Bars, StackedBars, Lines, Areas, Pie, Donut, Scatter };

struct SelectedChart {
  core::ElementId id;
  core::ChartElement chart;
};

// Two series over "T1".."T3" in the theme's chart palette, 960 x 540 in the
// middle of the slide, under a fresh id.
core::Element new_chart_element(core::ChartKind kind, const core::Theme& theme, std::string_view language,
                                core::Size slide_size);
// Inserted on the current slide and selected alone.
void insert_chart(EditorState& state, ChartPreset preset);

std::optional<SelectedChart> selected_chart(const EditorState& state);

// The data sheet's chart for the current slide's chart `id`: a template
// chart's categories and series become overrides.
void commit_chart_data(EditorState& state, const core::ElementId& id, const core::ChartElement& edited);

void set_chart_kind(EditorState& state, core::ChartKind kind);
void set_chart_orientation(EditorState& state, bool horizontal);
void set_chart_stacking(EditorState& state, bool stacked);
void set_chart_area(EditorState& state, bool area);
void set_chart_bar_width_ratio(EditorState& state, double ratio);  // 0.1..1
void set_chart_corner_radius(EditorState& state, double radius);   // 0..60
void set_chart_inner_ratio(EditorState& state, double ratio);      // 0..0.9
void set_chart_area_opacity(EditorState& state, float opacity);    // 0..1
void set_chart_label_size(EditorState& state, float size);         // 6..120
void set_value_labels_visible(EditorState& state, bool visible);
void set_value_label_decimals(EditorState& state, std::uint8_t decimals);  // at most 3
void set_value_label_prefix(EditorState& state, const std::string& prefix);
void set_value_label_suffix(EditorState& state, const std::string& suffix);
void set_legend_visible(EditorState& state, bool visible);
void set_legend_position(EditorState& state, core::LegendPosition position);
// The y axis's grid.
void set_chart_grid(EditorState& state, bool grid);
// Axis 0 is the x axis, any other value the y axis.
void set_axis_grid(EditorState& state, std::uint8_t axis, bool grid);
// Trimmed; blank removes the title.
void set_axis_title(EditorState& state, std::uint8_t axis, std::string_view title);
// Absent or not finite: unset. A minimum never lands above the maximum, nor a maximum below the minimum.
void set_axis_min(EditorState& state, std::uint8_t axis, std::optional<double> value);
void set_axis_max(EditorState& state, std::uint8_t axis, std::optional<double> value);
void set_series_dash(EditorState& state, std::size_t index, core::Dash dash);
void set_series_points_visible(EditorState& state, std::size_t index, bool visible);
void set_series_point_size(EditorState& state, std::size_t index, double size);     // 1..40
void set_series_stroke_width(EditorState& state, std::size_t index, double width);  // 0.5..40
void set_series_opacity(EditorState& state, std::size_t index, float opacity);      // 0..1
// A template chart records the colour in its "serie_colors" override.
void set_series_color(EditorState& state, std::size_t index, core::Color color);

}  // namespace lumivale::editor
