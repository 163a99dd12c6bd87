// Chart elements: kind, series, axes, legend and value labels. The model keeps
// what it is given; nothing here is clamped or validated.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lumivale/core/model/style.hpp"
#include "lumivale/core/model/values.hpp"

namespace lumivale::core {

enum class ChartKind { Bars, Lines, Pie, Scatter };
enum class Orientation { Vertical, Horizontal };
enum class Stacking { None, Stacked };
enum class LegendPosition { Right, Bottom };
enum class Dash { Solid, Dashed, Dotted };

struct Serie {
  std::string label;
  std::vector<double> values;                      // one per category
  std::vector<std::pair<double, double>> points;   // (x, y), scatter charts
  std::optional<Color> color;                      // absent: no colour of its own
  std::vector<std::optional<Color>> value_colors;  // by value position
  double stroke_width = 3.0;
  Dash dash = Dash::Solid;
  bool points_visible = false;
  double point_size = 8.0;
  float opacity = 1.0f;
  friend bool operator==(const Serie&, const Serie&) = default;
};

struct Axis {
  bool visible = true;
  std::optional<std::string> title;
  std::optional<double> min;  // absent: automatic
  std::optional<double> max;
  bool grid = false;
  friend bool operator==(const Axis&, const Axis&) = default;
};

struct Legend {
  bool visible = true;
  LegendPosition position = LegendPosition::Right;
  friend bool operator==(const Legend&, const Legend&) = default;
};

struct ValueLabels {
  bool visible = false;
  std::uint8_t decimals = 0;
  std::string prefix;
  std::string suffix;
  friend bool operator==(const ValueLabels&, const ValueLabels&) = default;
};

// What a chart element and a template chart share: everything but the data.
template <class C>
struct BasicChartStyle {
  ChartKind kind = ChartKind::Bars;
  Orientation orientation = Orientation::Vertical;
  Stacking stacking = Stacking::None;
  double bar_width_ratio = 0.7;
  double corner_radius = 0.0;
  double inner_ratio = 0.0;  // hole of a pie, as a fraction of its radius
  bool area = false;
  float area_opacity = 0.25f;
  ValueLabels value_labels;
  float label_size = 18.0f;
  std::optional<C> label_color;
  std::string font_family;        // empty: not set; in a template, may be a "$fonts." reference
  std::string decimal_separator;  // empty: not set
  Legend legend;
  Axis axis_x;
  // A chart without a y axis gets grid lines on it, unlike an axis read
  // without "grid".
  Axis axis_y{.grid = true};
  friend bool operator==(const BasicChartStyle&, const BasicChartStyle&) = default;
};

using ChartStyle = BasicChartStyle<Color>;

struct ChartElement : ChartStyle {
  std::vector<std::string> categories;
  std::vector<Serie> series;
  friend bool operator==(const ChartElement&, const ChartElement&) = default;
};

template <class C, class F>
BasicChartStyle<MappedColor<F, C>> map_colors(const BasicChartStyle<C>& style, F&& f) {
  return {.kind = style.kind,
          .orientation = style.orientation,
          .stacking = style.stacking,
          .bar_width_ratio = style.bar_width_ratio,
          .corner_radius = style.corner_radius,
          .inner_ratio = style.inner_ratio,
          .area = style.area,
          .area_opacity = style.area_opacity,
          .value_labels = style.value_labels,
          .label_size = style.label_size,
          .label_color = map_color(style.label_color, f),
          .font_family = style.font_family,
          .decimal_separator = style.decimal_separator,
          .legend = style.legend,
          .axis_x = style.axis_x,
          .axis_y = style.axis_y};
}

// "," when the tag's primary subtag is "fr" in any ASCII case, else none.
std::optional<std::string> language_decimal_comma(std::string_view language_tag);

// Sora, Inter or JetBrains Mono, ignoring ASCII case, untrimmed.
bool is_builtin_font_family(std::string_view family);

}  // namespace lumivale::core
