// JSON form of chart elements and their series, axes, legend and value labels.
#pragma once

#include <tuple>

#include "lumivale/core/model/chart.hpp"
#include "lumivale/core/model/json/values_json.hpp"

namespace lumivale::json {

template <>
struct Codec<core::ChartKind> {
  static constexpr auto spellings = spelling_table<core::ChartKind>({{core::ChartKind::Bars, "bars"},
                                                                     {core::ChartKind::Lines, "lines"},
                                                                     {core::ChartKind::Pie, "pie"},
                                                                     {core::ChartKind::Scatter, "scatter"}});
};

template <>
struct Codec<core::Orientation> {
  static constexpr auto spellings = spelling_table<core::Orientation>(
      {{core::Orientation::Vertical, "vertical"}, {core::Orientation::Horizontal, "horizontal"}});
};

template <>
struct Codec<core::Stacking> {
  static constexpr auto spellings =
      spelling_table<core::Stacking>({{core::Stacking::None, "none"}, {core::Stacking::Stacked, "stacked"}});
};

template <>
struct Codec<core::LegendPosition> {
  static constexpr auto spellings = spelling_table<core::LegendPosition>(
      {{core::LegendPosition::Right, "right"}, {core::LegendPosition::Bottom, "bottom"}});
};

template <>
struct Codec<core::Dash> {
  static constexpr auto spellings = spelling_table<core::Dash>(
      {{core::Dash::Solid, "solid"}, {core::Dash::Dashed, "dashed"}, {core::Dash::Dotted, "dotted"}});
};

template <>
struct Codec<core::Serie> {
  static constexpr std::string_view name = "Serie";
  static constexpr auto fields = std::make_tuple(
      field<&core::Serie::label>("label"), field<&core::Serie::values>("values", dflt()),
      field<&core::Serie::points>("points", dflt(), write::unless_empty),
      field<&core::Serie::color>("color", optional_may_end, write::when_present),
      field<&core::Serie::value_colors>("value_colors", dflt(), write::unless_empty),
      field<&core::Serie::stroke_width>("stroke_width", dflt(3.0)),
      field<&core::Serie::dash>("dash", dflt(core::Dash::Solid)),
      field<&core::Serie::points_visible>("points_visible", dflt(false)),
      field<&core::Serie::point_size>("point_size", dflt(8.0)), field<&core::Serie::opacity>("opacity", dflt(1.0f)));
};

template <>
struct Codec<core::Axis> {
  static constexpr std::string_view name = "Axis";
  static constexpr auto fields =
      std::make_tuple(field<&core::Axis::visible>("visible", dflt(true)),
                      field<&core::Axis::title>("title", optional_may_end, write::when_present),
                      field<&core::Axis::min>("min", optional_may_end, write::when_present),
                      field<&core::Axis::max>("max", optional_may_end, write::when_present),
                      field<&core::Axis::grid>("grid", dflt(false)));
};

template <>
struct Codec<core::Legend> {
  static constexpr std::string_view name = "Legend";
  static constexpr auto fields =
      std::make_tuple(field<&core::Legend::visible>("visible", dflt(true)),
                      field<&core::Legend::position>("position", dflt(core::LegendPosition::Right)));
};

template <>
struct Codec<core::ValueLabels> {
  static constexpr std::string_view name = "ValueLabels";
  static constexpr auto fields = std::make_tuple(field<&core::ValueLabels::visible>("visible", dflt(false)),
                                                 field<&core::ValueLabels::decimals>("decimals", dflt(std::uint8_t{0})),
                                                 field<&core::ValueLabels::prefix>("prefix", dflt()),
                                                 field<&core::ValueLabels::suffix>("suffix", dflt()));
};

// The fields of the chart style, shared by chart elements and template charts:
// the kind and layout, which come first, and the rest, which follows each
// record's data fields.
template <class C>
struct ChartStyleFields {
  using Style = core::BasicChartStyle<C>;
  static constexpr auto kind_and_layout = std::make_tuple(
      field<&Style::kind>("kind"), field<&Style::orientation>("orientation", dflt(core::Orientation::Vertical)),
      field<&Style::stacking>("stacking", dflt(core::Stacking::None)));
  static constexpr auto rest = std::make_tuple(
      field<&Style::bar_width_ratio>("bar_width_ratio", dflt(0.7)),
      field<&Style::corner_radius>("corner_radius", dflt(0.0)), field<&Style::inner_ratio>("inner_ratio", dflt(0.0)),
      field<&Style::area>("area", dflt(false)), field<&Style::area_opacity>("area_opacity", dflt(0.25f)),
      field<&Style::value_labels>("value_labels", dflt()), field<&Style::label_size>("label_size", dflt(18.0f)),
      field<&Style::label_color>("label_color", optional_may_end, write::when_present),
      field<&Style::font_family>("font_family", dflt(), write::unless_empty),
      field<&Style::decimal_separator>("decimal_separator", dflt(), write::unless_empty),
      field<&Style::legend>("legend", dflt()), field<&Style::axis_x>("axis_x", dflt()),
      // Absent, the y axis has grid lines; an axis object without "grid" has none.
      field<&Style::axis_y>("axis_y", dflt_from([] { return core::Axis{.grid = true}; })));
};

template <>
struct Codec<core::ChartElement> {
  static constexpr std::string_view name = "ChartElement";
  static constexpr auto fields =
      std::tuple_cat(ChartStyleFields<core::Color>::kind_and_layout,
                     std::make_tuple(field<&core::ChartElement::categories>("categories", dflt()),
                                     field<&core::ChartElement::series>("series")),
                     ChartStyleFields<core::Color>::rest);
};

}  // namespace lumivale::json

// Reading and writing charts whole, compiled once in chart_json.cpp.
#include "lumivale/core/model/json/chart_json_calls.hpp"

// Compiled once, in chart_json.cpp.
LUMIVALE_JSON_EXTERN_RECORD(core::ChartElement)
LUMIVALE_JSON_EXTERN_RECORD(core::Serie)
LUMIVALE_JSON_EXTERN_RECORD(core::Axis)
LUMIVALE_JSON_EXTERN_RECORD(core::Legend)
LUMIVALE_JSON_EXTERN_RECORD(core::ValueLabels)
