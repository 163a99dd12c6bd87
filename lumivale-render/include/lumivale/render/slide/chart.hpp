// Chart elements drawn through any painter: bars (vertical or horizontal,
// grouped or stacked), lines (areas, dashes, markers), scatter dots, pie and
// doughnut slices, with nice-number axes, grid lines, value and category
// labels and a legend. Laid out afresh on every paint; every call carries the
// element's transform, so the chart turns with its box.
//
//   render::paint_chart(chart, element.transform, element.opacity, context, painter);
//
// The helpers are the steps of that painting, public for the PDF writer, the
// exporters and tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/core/model/chart.hpp"
#include "lumivale/core/model/values.hpp"
#include "lumivale/render/paint/painter.hpp"
#include "lumivale/render/text/text_context.hpp"
#include "lumivale/text/layout.hpp"

namespace lumivale::render {

// An axis after scaling: max is above min, ticks ascend.
struct AxisScale {
  double min = 0.0;
  double max = 1.0;
  std::vector<double> ticks;
  friend bool operator==(const AxisScale&, const AxisScale&) = default;
};

// What every text of one chart is laid out and painted with; the texts are
// borrowed from the chart.
struct ChartLabelStyle {
  std::string_view font_family;        // empty: none
  std::string_view decimal_separator;  // empty: keep the point
  float size = 18.0f;
  core::Color color;
};

struct LegendEntry {
  std::string label;
  core::Color color;
  friend bool operator==(const LegendEntry&, const LegendEntry&) = default;
};

// Series without a colour of their own take entry (index mod 8).
inline constexpr std::array<core::Color, 8> default_series_palette = {{
    {0x0F, 0x62, 0xFE, 255},
    {0x11, 0x92, 0x8A, 255},
    {0xD1, 0x27, 0x71, 255},
    {0xF1, 0x8F, 0x01, 255},
    {0x6F, 0x42, 0xC1, 255},
    {0x19, 0x80, 0x38, 255},
    {0xDA, 0x1E, 0x28, 255},
    {0x52, 0x52, 0x52, 255},
}};

// The whole chart in the element's box; nothing for a chart without series.
void paint_chart(const core::ChartElement& chart, const core::Transform& transform, float opacity, TextContext& context,
                 Painter& painter);

// The value axis (bars and lines; the vertical axis of scatter charts).
AxisScale chart_value_range(const core::ChartElement& chart);
// The horizontal axis of a scatter chart.
AxisScale scatter_x_scale(const core::ChartElement& chart);
// Nice-number ticks over low..high, narrowed by the axis's own min and max.
AxisScale axis_scale(double low, double high, const core::Axis& axis);
// 0 to 3: the decimals that tell the ticks apart.
std::uint8_t tick_decimals(std::span<const double> ticks);
// Fixed notation, correctly rounded, with exactly `decimals` digits; the
// separator, when not empty, stands for the point. A value that rounds to
// zero prints without a minus sign.
std::string format_tick_label(double value, std::uint8_t decimals, std::string_view separator);
// Prefix, the value with the labels' decimals, suffix.
std::string value_label_text(double value, const core::ValueLabels& labels, std::string_view separator);
// The larger of the category count and the longest value list.
std::size_t category_slot_count(const core::ChartElement& chart);
// One per series when the legend is visible and there are two series or more.
std::vector<LegendEntry> legend_entries(const core::ChartElement& chart);
// Reserves the legend's room out of `plot` and returns its box; nothing (and
// `plot` untouched) without entries.
std::optional<core::Rect> layout_legend_box(core::Rect& plot, std::span<const LegendEntry> entries,
                                            const core::ChartElement& chart, TextContext& context);
ChartLabelStyle chart_label_style(const core::ChartElement& chart);
// One unwrapped line in the chart's family, then Inter, then sans-serif.
text::Layout layout_chart_label(const ChartLabelStyle& style, std::string_view text, TextContext& context);
double chart_label_width(const ChartLabelStyle& style, std::string_view text, TextContext& context);
// The dashes along a polyline, the pattern restarting at every vertex.
std::vector<std::array<core::Point, 2>> dash_segments(std::span<const core::Point> points, double dash, double gap);
// The points of one line series: one per value below the slot count, at the
// centre of its slot and the value clamped into the scale. With running
// totals (a stacked chart, one per slot), each value is added to its slot's
// total first and the point sits at the total.
std::vector<core::Point> line_points(std::span<const double> values, std::size_t slot_count, std::span<double> totals,
                                     const core::Rect& plot, const AxisScale& scale);

// Other names the same steps go by.
inline constexpr auto& chart_value_scale = chart_value_range;
inline constexpr auto& chart_x_scale = scatter_x_scale;
inline constexpr auto& nice_chart_scale = axis_scale;
inline constexpr auto& format_chart_number = format_tick_label;
inline constexpr auto& format_value_label = value_label_text;
inline constexpr auto& measure_chart_label = chart_label_width;
inline constexpr auto& chart_category_count = category_slot_count;
inline constexpr auto& chart_legend_entries = legend_entries;
inline constexpr auto& layout_chart_legend = layout_legend_box;
inline constexpr auto& chart_line_points = line_points;
inline constexpr auto& chart_value_points = line_points;
inline constexpr auto& series_points = line_points;

}  // namespace lumivale::render
