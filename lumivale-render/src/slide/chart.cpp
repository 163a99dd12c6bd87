#include "lumivale/render/slide/chart.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "lumivale/render/text/text_paint.hpp"

namespace lumivale::render {
namespace {

using core::Point;
using core::Rect;

// fmin and fmax pass over NaN, so a NaN ratio or bound settles on the limit.
double at_least(double value, double floor) { return std::fmax(value, floor); }
double at_most(double value, double ceiling) { return std::fmin(value, ceiling); }
double clamp_into(double value, double low, double high) { return at_most(at_least(value, low), high); }

constexpr core::Color default_label_color{0x52, 0x52, 0x52, 255};
constexpr core::Color grid_color{0xE2, 0xE1, 0xDD, 255};
constexpr core::Color axis_color{0xB9, 0xB8, 0xB4, 255};
constexpr double plot_inset = 12.0;
constexpr double label_gap = 12.0;
constexpr double tick_label_drop = 6.0;
constexpr double bar_label_gap = 4.0;
constexpr double point_label_gap = 6.0;
constexpr double swatch = 14.0;
constexpr double swatch_radius = 3.0;
constexpr double legend_text_offset = 22.0;
constexpr double legend_entry_gap = 20.0;
constexpr double legend_margin = 8.0;
constexpr double right_legend_extra = 24.0;
constexpr double tick_tolerance = 1e-9;
constexpr double target_intervals = 5.0;
constexpr double coordinate_limit = 1e300;
// A dash pattern along one edge stops after this many dashes: a huge element
// box must not turn into millions of painter calls.
constexpr std::size_t max_dashes_per_edge = 10'000;

core::Color series_color(const core::Serie& serie, std::size_t index) {
  return serie.color.value_or(default_series_palette[index % default_series_palette.size()]);
}

double legend_row(const core::ChartElement& chart) { return at_least(chart.label_size, 14.0) + 8.0; }

double bottom(const Rect& r) { return r.y + r.h; }

bool near_whole(double value) { return std::fabs(value - std::round(value)) <= tick_tolerance; }

// The value axis mapped across the plot: upwards for vertical charts,
// rightwards for horizontal bars.
struct ValueAxis {
  const AxisScale& scale;
  const Rect& plot;
  double fraction(double v) const { return (v - scale.min) / (scale.max - scale.min); }
  double y(double v) const { return bottom(plot) - fraction(v) * plot.h; }
  double x(double v) const { return plot.x + fraction(v) * plot.w; }
};

// What every painting step needs of the call.
struct Canvas {
  const core::ChartElement& chart;
  const core::Transform& transform;
  float opacity;
  TextContext& context;
  Painter& painter;
  ChartLabelStyle style;
  core::Color text_color;

  text::Layout label(std::string_view text) const { return layout_chart_label(style, text, context); }
  double width(std::string_view text) const { return chart_label_width(style, text, context); }
  void draw(const text::Layout& layout, std::string_view text, double x, double y) const {
    draw_text_layout(layout, text, transform, {x, y}, text_color, painter);
  }
  void line(Point a, Point b, core::Color color) const {
    const Point points[] = {a, b};
    painter.stroke_polyline(points, transform, {core::color_with_opacity(color, opacity), 1.0});
  }
};

double widest(const Canvas& canvas, std::span<const std::string> texts) {
  double w = 0.0;
  for (const auto& text : texts) w = at_least(canvas.width(text), w);
  return w;
}

std::vector<std::string> tick_labels(const AxisScale& scale, std::string_view separator) {
  const std::uint8_t decimals = tick_decimals(scale.ticks);
  std::vector<std::string> labels;
  labels.reserve(scale.ticks.size());
  for (double tick : scale.ticks) labels.push_back(format_tick_label(tick, decimals, separator));
  return labels;
}

void paint_legend(const Canvas& canvas, const Rect& box, std::span<const LegendEntry> entries) {
  const double row = legend_row(canvas.chart);
  const bool right = canvas.chart.legend.position == core::LegendPosition::Right;
  double x = box.x + legend_margin;
  double y = box.y;
  if (right) y += at_least(box.h - static_cast<double>(entries.size()) * row, 0.0) / 2.0;
  for (const auto& entry : entries) {
    canvas.painter.fill_rounded_rect({x, y + (row - swatch) / 2.0, swatch, swatch}, canvas.transform,
                                     core::color_with_opacity(entry.color, canvas.opacity), swatch_radius);
    const text::Layout layout = canvas.label(entry.label);
    canvas.draw(layout, entry.label, x + legend_text_offset, y + (row - layout.height()) / 2.0);
    if (right) {
      y += row;
    } else {
      x += legend_text_offset + layout.width() + legend_entry_gap;
    }
  }
}

void paint_pie(const Canvas& canvas, const Rect& plot) {
  const auto& series = canvas.chart.series;
  std::vector<double> slices;
  slices.reserve(series.size());
  double total = 0.0;
  for (const auto& serie : series) {
    slices.push_back(serie.values.empty() ? 0.0 : at_least(serie.values.front(), 0.0));
    total += slices.back();
  }
  if (!(total > 0.0)) return;
  const double cx = plot.x + plot.w / 2.0;
  const double cy = plot.y + plot.h / 2.0;
  const double radius = 0.5 * at_most(plot.w, plot.h);
  const double inner = clamp_into(canvas.chart.inner_ratio, 0.0, 0.95);
  double start = -std::numbers::pi / 2.0;
  for (std::size_t s = 0; s < series.size(); ++s) {
    const double sweep = slices[s] / total * 2.0 * std::numbers::pi;
    const core::Color color = core::color_with_opacity(series_color(series[s], s), series[s].opacity * canvas.opacity);
    canvas.painter.fill_circle_segment({cx, cy, radius, inner, start, sweep, canvas.transform, color});
    start += sweep;
  }
}

void paint_bars(const Canvas& canvas, const Rect& plot, const AxisScale& scale, bool horizontal) {
  const auto& chart = canvas.chart;
  const std::size_t n = category_slot_count(chart);
  if (n == 0) return;
  const ValueAxis axis{scale, plot};
  const bool stacked = chart.stacking == core::Stacking::Stacked;
  const double count = static_cast<double>(chart.series.size());
  const double band = (horizontal ? plot.h : plot.w) / static_cast<double>(n);
  const double group = at_most(at_least(chart.bar_width_ratio, 0.05), 1.0) * band;
  const double offset = (band - group) / 2.0;
  const double thickness = stacked ? group : group / count;
  const double origin = horizontal ? plot.y : plot.x;
  const double base = at_most(scale.max, at_least(scale.min, 0.0));
  std::vector<double> positive(n, 0.0);
  std::vector<double> negative(n, 0.0);
  for (std::size_t s = 0; s < chart.series.size(); ++s) {
    const auto& serie = chart.series[s];
    const double place = stacked ? 0.0 : static_cast<double>(s) * group / count;
    for (std::size_t k = 0; k < serie.values.size() && k < n; ++k) {
      const double v = serie.values[k];
      double from = base;
      double to = 0.0;
      if (stacked) {
        double& total = v >= 0.0 ? positive[k] : negative[k];
        from = clamp_into(total, scale.min, scale.max);
        total += v;
        to = clamp_into(total, scale.min, scale.max);
      } else {
        to = clamp_into(v, scale.min, scale.max);
      }
      const double high = std::max(from, to);
      const double low = std::min(from, to);
      const double slot = origin + static_cast<double>(k) * band + offset + place;
      const Rect rect = horizontal ? Rect{axis.x(low), slot, at_least(axis.x(high) - axis.x(low), 0.0), thickness}
                                   : Rect{slot, axis.y(high), thickness, at_least(axis.y(low) - axis.y(high), 0.0)};
      core::Color color = series_color(serie, s);
      if (k < serie.value_colors.size() && serie.value_colors[k]) color = *serie.value_colors[k];
      canvas.painter.fill_rounded_rect(
          rect, canvas.transform, core::color_with_opacity(color, serie.opacity * canvas.opacity), chart.corner_radius);
      if (!chart.value_labels.visible) continue;
      const std::string text = value_label_text(v, chart.value_labels, chart.decimal_separator);
      const text::Layout layout = canvas.label(text);
      if (horizontal) {
        canvas.draw(layout, text, rect.x + rect.w + bar_label_gap, slot + thickness / 2.0 - layout.height() / 2.0);
      } else {
        canvas.draw(layout, text, rect.x + rect.w / 2.0 - layout.width() / 2.0,
                    rect.y - layout.height() - bar_label_gap);
      }
    }
  }
}

void paint_lines(const Canvas& canvas, const Rect& plot, const AxisScale& scale) {
  const auto& chart = canvas.chart;
  const std::size_t n = category_slot_count(chart);
  if (n == 0) return;
  const ValueAxis axis{scale, plot};
  const bool stacked = chart.stacking == core::Stacking::Stacked;
  const double base_y = axis.y(at_most(scale.max, at_least(scale.min, 0.0)));
  std::vector<double> totals(stacked ? n : 0, 0.0);
  std::vector<Point> previous;
  for (std::size_t s = 0; s < chart.series.size(); ++s) {
    const auto& serie = chart.series[s];
    const std::vector<Point> points = line_points(serie.values, n, totals, plot, scale);
    if (points.size() < 2) continue;
    const core::Color color = core::color_with_opacity(series_color(serie, s), serie.opacity * canvas.opacity);
    if (chart.area) {
      std::vector<Point> outline = points;
      if (stacked && !previous.empty()) {
        outline.insert(outline.end(), previous.rbegin(), previous.rend());
      } else {
        outline.push_back({points.back().x, base_y});
        outline.push_back({points.front().x, base_y});
      }
      canvas.painter.fill_polygon(outline, canvas.transform,
                                  core::color_with_opacity(color, serie.opacity * chart.area_opacity * canvas.opacity));
    }
    if (stacked) previous = points;
    const core::Stroke stroke{color, serie.stroke_width};
    if (serie.dash == core::Dash::Solid) {
      canvas.painter.stroke_polyline(points, canvas.transform, stroke);
    } else {
      const bool dashed = serie.dash == core::Dash::Dashed;
      for (const auto& piece : dash_segments(points, dashed ? 12.0 : 2.5, dashed ? 8.0 : 6.0))
        canvas.painter.stroke_polyline(piece, canvas.transform, stroke);
    }
    if (serie.points_visible) {
      const double d = serie.point_size;
      for (const Point& p : points)
        canvas.painter.fill_ellipse({p.x - d / 2.0, p.y - d / 2.0, d, d}, canvas.transform, color);
    }
    if (!chart.value_labels.visible) continue;
    for (std::size_t k = 0; k < points.size(); ++k) {
      const std::string text = value_label_text(serie.values[k], chart.value_labels, chart.decimal_separator);
      const text::Layout layout = canvas.label(text);
      canvas.draw(layout, text, points[k].x - layout.width() / 2.0, points[k].y - layout.height() - point_label_gap);
    }
  }
}

void paint_scatter(const Canvas& canvas, const Rect& plot, const AxisScale& scale, const AxisScale& x_scale) {
  const ValueAxis axis{scale, plot};
  const ValueAxis across{x_scale, plot};
  for (std::size_t s = 0; s < canvas.chart.series.size(); ++s) {
    const auto& serie = canvas.chart.series[s];
    const core::Color color = core::color_with_opacity(series_color(serie, s), serie.opacity * canvas.opacity);
    const double d = serie.point_size;
    for (const auto& [px, py] : serie.points) {
      canvas.painter.fill_ellipse({across.x(px) - d / 2.0, axis.y(py) - d / 2.0, d, d}, canvas.transform, color);
    }
  }
}

void paint_cartesian(const Canvas& canvas, Rect& plot) {
  const auto& chart = canvas.chart;
  const bool horizontal = chart.kind == core::ChartKind::Bars && chart.orientation == core::Orientation::Horizontal;
  const bool scatter = chart.kind == core::ChartKind::Scatter;
  const double band_height = 1.5 * chart.label_size;
  const AxisScale scale = chart_value_range(chart);
  const std::optional<AxisScale> x_scale = scatter ? std::optional(scatter_x_scale(chart)) : std::nullopt;
  const std::vector<std::string> value_labels = tick_labels(scale, chart.decimal_separator);
  const std::vector<std::string> x_labels =
      x_scale ? tick_labels(*x_scale, chart.decimal_separator) : std::vector<std::string>{};
  const bool left_labels = chart.axis_y.visible;
  const bool bottom_labels = chart.axis_x.visible;

  if (left_labels && !(horizontal && chart.categories.empty())) {
    const double w = horizontal ? widest(canvas, chart.categories) : widest(canvas, value_labels);
    plot.x += w + label_gap;
    plot.w = at_least(plot.w - w - label_gap, 1.0);
  }
  if (bottom_labels && (horizontal || scatter || !chart.categories.empty()))
    plot.h = at_least(plot.h - band_height, 1.0);
  if (bottom_labels && (horizontal || scatter)) {
    const double half = widest(canvas, horizontal ? value_labels : x_labels) / 2.0;
    plot.x += half;
    plot.w = at_least(plot.w - 2.0 * half, 1.0);
  }
  const bool y_title = chart.axis_y.title && chart.axis_y.visible;
  const bool x_title = chart.axis_x.title && chart.axis_x.visible;
  if (y_title) {
    plot.y += band_height;
    plot.h = at_least(plot.h - band_height, 1.0);
  }
  if (x_title) plot.h = at_least(plot.h - band_height, 1.0);

  if (y_title) {
    const std::string& text = *chart.axis_y.title;
    canvas.draw(canvas.label(text), text, plot.x, plot.y - band_height);
  }
  if (x_title) {
    const std::string& text = *chart.axis_x.title;
    const text::Layout layout = canvas.label(text);
    canvas.draw(layout, text, plot.x + (plot.w - layout.width()) / 2.0,
                bottom(plot) + 2.0 * band_height - layout.height());
  }

  const ValueAxis axis{scale, plot};
  for (std::size_t i = 0; i < scale.ticks.size(); ++i) {
    const double t = scale.ticks[i];
    const std::string& text = value_labels[i];
    if (horizontal) {
      const double x = axis.x(t);
      if (chart.axis_y.grid) canvas.line({x, plot.y}, {x, bottom(plot)}, grid_color);
      if (bottom_labels) {
        const text::Layout layout = canvas.label(text);
        canvas.draw(layout, text, x - layout.width() / 2.0, bottom(plot) + tick_label_drop);
      }
    } else {
      const double y = axis.y(t);
      if (chart.axis_y.grid) canvas.line({plot.x, y}, {plot.x + plot.w, y}, grid_color);
      if (left_labels) {
        const text::Layout layout = canvas.label(text);
        canvas.draw(layout, text, plot.x - label_gap - layout.width(), y - layout.height() / 2.0);
      }
    }
  }
  const double base = at_most(scale.max, at_least(scale.min, 0.0));
  if (horizontal) {
    canvas.line({axis.x(base), plot.y}, {axis.x(base), bottom(plot)}, axis_color);
  } else if (bottom_labels) {
    canvas.line({plot.x, axis.y(base)}, {plot.x + plot.w, axis.y(base)}, axis_color);
  }
  if (x_scale) {
    const ValueAxis across{*x_scale, plot};
    for (std::size_t i = 0; i < x_scale->ticks.size(); ++i) {
      const double x = across.x(x_scale->ticks[i]);
      if (chart.axis_x.grid) canvas.line({x, plot.y}, {x, bottom(plot)}, grid_color);
      if (bottom_labels) {
        const text::Layout layout = canvas.label(x_labels[i]);
        canvas.draw(layout, x_labels[i], x - layout.width() / 2.0, bottom(plot) + tick_label_drop);
      }
    }
  }

  switch (chart.kind) {
    case core::ChartKind::Bars:
      paint_bars(canvas, plot, scale, horizontal);
      break;
    case core::ChartKind::Lines:
      paint_lines(canvas, plot, scale);
      break;
    case core::ChartKind::Scatter:
      paint_scatter(canvas, plot, scale, *x_scale);
      return;
    case core::ChartKind::Pie:
      return;
  }

  const std::size_t n = category_slot_count(chart);
  for (std::size_t k = 0; k < chart.categories.size() && k < n; ++k) {
    const std::string& text = chart.categories[k];
    const double middle = static_cast<double>(k) + 0.5;
    if (horizontal && left_labels) {
      const text::Layout layout = canvas.label(text);
      const double band = plot.h / static_cast<double>(n);
      canvas.draw(layout, text, plot.x - label_gap - layout.width(), plot.y + middle * band - layout.height() / 2.0);
    } else if (!horizontal && bottom_labels) {
      const text::Layout layout = canvas.label(text);
      const double band = plot.w / static_cast<double>(n);
      canvas.draw(layout, text, plot.x + middle * band - layout.width() / 2.0, bottom(plot) + 0.25 * chart.label_size);
    }
  }
}

// The smallest and largest of the values the visitor is handed; NaN passes.
struct Extent {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  void add(double v) {
    low = std::fmin(low, v);
    high = std::fmax(high, v);
  }
  bool finite() const { return std::isfinite(low) && std::isfinite(high); }
};

}  // namespace

ChartLabelStyle chart_label_style(const core::ChartElement& chart) {
  return {chart.font_family, chart.decimal_separator, chart.label_size,
          chart.label_color.value_or(default_label_color)};
}

AxisScale chart_value_range(const core::ChartElement& chart) {
  Extent extent;
  if (chart.kind == core::ChartKind::Scatter) {
    for (const auto& serie : chart.series) {
      for (const auto& point : serie.points) extent.add(point.second);
    }
  } else if (chart.stacking == core::Stacking::Stacked) {
    const std::size_t n = category_slot_count(chart);
    for (std::size_t k = 0; k < n; ++k) {
      double negative = 0.0;
      double positive = 0.0;
      for (const auto& serie : chart.series) {
        if (k >= serie.values.size()) continue;
        const double v = serie.values[k];
        (v >= 0.0 ? positive : negative) += v;
      }
      extent.add(negative);
      extent.add(positive);
    }
  } else {
    for (const auto& serie : chart.series) {
      for (double v : serie.values) extent.add(v);
    }
  }
  double low = 0.0;
  double high = 1.0;
  if (extent.finite()) {
    low = extent.low;
    high = extent.high;
  }
  if (chart.kind == core::ChartKind::Bars) {
    low = std::fmin(low, 0.0);
    high = std::fmax(high, 0.0);
  }
  return axis_scale(low, high, chart.axis_y);
}

AxisScale scatter_x_scale(const core::ChartElement& chart) {
  Extent extent;
  for (const auto& serie : chart.series) {
    for (const auto& point : serie.points) extent.add(point.first);
  }
  return extent.finite() ? axis_scale(extent.low, extent.high, chart.axis_x) : axis_scale(0.0, 1.0, chart.axis_x);
}

AxisScale axis_scale(double low, double high, const core::Axis& axis) {
  if (axis.min) low = *axis.min;
  if (axis.max) high = *axis.max;
  low = clamp_into(low, -coordinate_limit, coordinate_limit);
  high = clamp_into(high, -coordinate_limit, coordinate_limit);
  if (low >= high) high = low + at_least(std::fabs(low), 1.0) * 0.5;
  AxisScale scale;
  const double raw = (high - low) / target_intervals;
  if (raw > 0.0 && std::isfinite(raw)) {
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double r = raw / magnitude;
    const double step = magnitude * (r <= 1.0 ? 1.0 : r <= 2.0 ? 2.0 : r <= 5.0 ? 5.0 : 10.0);
    const double first = std::floor(low / step) * step;
    for (std::size_t i = 0;; ++i) {
      const double tick = first + static_cast<double>(i) * step;
      scale.ticks.push_back(tick);
      if (tick >= high - tick_tolerance * step) break;
    }
    if (!axis.min) low = scale.ticks.front();
    if (!axis.max) high = scale.ticks.back();
  } else {
    scale.ticks = {low, high};
  }
  const double epsilon = tick_tolerance * (high - low);
  std::erase_if(scale.ticks, [&](double t) { return t < low - epsilon || t > high + epsilon; });
  scale.min = low;
  scale.max = high;
  return scale;
}

std::uint8_t tick_decimals(std::span<const double> ticks) {
  const double d = ticks.size() < 2 ? 1.0 : ticks[1] - ticks[0];
  if (near_whole(d)) return 0;
  if (near_whole(10.0 * d)) return 1;
  if (near_whole(100.0 * d)) return 2;
  return 3;
}

std::string format_tick_label(double value, std::uint8_t decimals, std::string_view separator) {
  std::string text = fmt::format("{:.{}f}", value, static_cast<int>(decimals));
  // A tick that arithmetic leaves a hair below zero must not read "-0.0".
  if (text.starts_with('-') && text.find_first_not_of("0.", 1) == std::string::npos) text.erase(0, 1);
  if (!separator.empty()) {
    if (const auto point = text.find('.'); point != std::string::npos) text.replace(point, 1, separator);
  }
  return text;
}

std::string value_label_text(double value, const core::ValueLabels& labels, std::string_view separator) {
  return labels.prefix + format_tick_label(value, labels.decimals, separator) + labels.suffix;
}

std::size_t category_slot_count(const core::ChartElement& chart) {
  std::size_t n = chart.categories.size();
  for (const auto& serie : chart.series) n = std::max(n, serie.values.size());
  return n;
}

std::vector<LegendEntry> legend_entries(const core::ChartElement& chart) {
  std::vector<LegendEntry> entries;
  if (!chart.legend.visible || chart.series.size() < 2) return entries;
  entries.reserve(chart.series.size());
  for (std::size_t s = 0; s < chart.series.size(); ++s)
    entries.push_back({chart.series[s].label, series_color(chart.series[s], s)});
  return entries;
}

std::optional<Rect> layout_legend_box(Rect& plot, std::span<const LegendEntry> entries, const core::ChartElement& chart,
                                      TextContext& context) {
  if (entries.empty()) return std::nullopt;
  if (chart.legend.position == core::LegendPosition::Bottom) {
    const double band = legend_row(chart);
    const Rect box{plot.x, bottom(plot) - band, plot.w, band};
    plot.h = at_least(plot.h - band - label_gap, 1.0);
    return box;
  }
  const ChartLabelStyle style = chart_label_style(chart);
  double widest_label = 0.0;
  for (const auto& entry : entries)
    widest_label = at_least(chart_label_width(style, entry.label, context), widest_label);
  const double column = at_most(swatch + widest_label + right_legend_extra, 0.5 * plot.w);
  const Rect box{plot.x + plot.w - column, plot.y, column, plot.h};
  plot.w = at_least(plot.w - column - label_gap, 1.0);
  return box;
}

text::Layout layout_chart_label(const ChartLabelStyle& style, std::string_view text, TextContext& context) {
  auto& builder = context.label_builder;
  text::FontFamilies families;
  if (!style.font_family.empty()) families.names.push_back(font_family_name(style.font_family));
  families.names.emplace_back(std::string("Inter"));
  families.names.emplace_back(text::GenericFamily::SansSerif);
  builder.push_default(std::move(families));
  builder.push_default(text::FontSize{style.size});
  return builder.build(context.fonts, text);
}

double chart_label_width(const ChartLabelStyle& style, std::string_view text, TextContext& context) {
  return layout_chart_label(style, text, context).width();
}

std::vector<std::array<Point, 2>> dash_segments(std::span<const Point> points, double dash, double gap) {
  std::vector<std::array<Point, 2>> segments;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const Point a = points[i];
    const Point b = points[i + 1];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (!(length > std::numeric_limits<double>::epsilon()) || !std::isfinite(length)) continue;
    const auto at = [&](double d) { return Point{a.x + (b.x - a.x) * d / length, a.y + (b.y - a.y) * d / length}; };
    double d = 0.0;
    for (std::size_t count = 0; d < length && count < max_dashes_per_edge; ++count) {
      const double end = std::min(d + dash, length);
      segments.push_back({at(d), at(end)});
      const double next = end + gap;
      if (!(next > d)) break;
      d = next;
    }
  }
  return segments;
}

std::vector<Point> line_points(std::span<const double> values, std::size_t slot_count, std::span<double> totals,
                               const Rect& plot, const AxisScale& scale) {
  const ValueAxis axis{scale, plot};
  const std::size_t count = std::min(values.size(), slot_count);
  std::vector<Point> points;
  points.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    double v = values[k];
    if (k < totals.size()) {
      totals[k] += v;
      v = totals[k];
    }
    const double x = plot.x + (static_cast<double>(k) + 0.5) * plot.w / static_cast<double>(slot_count);
    points.push_back({x, axis.y(clamp_into(v, scale.min, scale.max))});
  }
  return points;
}

void paint_chart(const core::ChartElement& chart, const core::Transform& transform, float opacity, TextContext& context,
                 Painter& painter) {
  if (chart.series.empty()) return;
  const ChartLabelStyle style = chart_label_style(chart);
  const Canvas canvas{
      chart, transform, opacity, context, painter, style, core::color_with_opacity(style.color, opacity)};
  Rect plot{transform.x + plot_inset, transform.y + plot_inset, at_least(transform.w - 2.0 * plot_inset, 1.0),
            at_least(transform.h - 2.0 * plot_inset, 1.0)};
  const std::vector<LegendEntry> entries = legend_entries(chart);
  const std::optional<Rect> legend = layout_legend_box(plot, entries, chart, context);
  if (chart.kind == core::ChartKind::Pie) {
    paint_pie(canvas, plot);
  } else {
    paint_cartesian(canvas, plot);
  }
  if (legend) paint_legend(canvas, *legend, entries);
}

}  // namespace lumivale::render
