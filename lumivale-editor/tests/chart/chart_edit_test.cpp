// Inserting a chart and its presets, and the setters that clamp its values.
#include "lumivale/editor/chart/chart.hpp"

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../session/editor_support.hpp"
#include "chart_support.hpp"
#include "lumivale/editor/session/undo.hpp"

namespace lumivale::editor {
namespace {

using testing::chart_of;
using testing::element_id;

TEST(ChartInsert, default_chart_placed_and_filled) {
  const core::Theme theme = core::default_theme();
  struct Case {
    const char* name;
    core::ChartKind kind;
    std::string language;
    core::Size size;
    double x, y;
    const char* separator;
  };
  const Case cases[] = {
      {"bars on 1920 x 1080, English", core::ChartKind::Bars, "en", {1920, 1080}, 480, 270, ""},
      {"wider than an A4 portrait slide, still centred",
       core::ChartKind::Lines,
       "fr-FR",
       {595.28, 841.89},
       (595.28 - 960) / 2,
       (841.89 - 540) / 2,
       ","},
      {"scatter", core::ChartKind::Scatter, "fr", {1920, 1080}, 480, 270, ","},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const core::Element element = new_chart_element(c.kind, theme, c.language, c.size);
    EXPECT_EQ(element.transform, (core::Transform{c.x, c.y, 960, 540, 0}));
    const auto& chart = chart_of(element);
    EXPECT_EQ(chart.kind, c.kind);
    EXPECT_EQ(chart.categories, (std::vector<std::string>{"T1", "T2", "T3"}));
    EXPECT_EQ(chart.decimal_separator, c.separator);
    ASSERT_EQ(chart.series.size(), 2u);
    const bool scatter = c.kind == core::ChartKind::Scatter;
    EXPECT_EQ(chart.series[0].label, scatter ? "Série A" : "Ventes");
    EXPECT_EQ(chart.series[1].label, scatter ? "Série B" : "Coûts");
    const std::vector<double> values = scatter ? std::vector<double>{} : std::vector<double>{28, 31, 35};
    EXPECT_EQ(chart.series[1].values, values);
    EXPECT_EQ(chart.series[0].points.size(), scatter ? 3u : 0u);
    if (scatter) {
      EXPECT_EQ(chart.series[0].points[2], (std::pair<double, double>{3, 61}));
    }
    EXPECT_EQ(chart.series[0].color, theme.colors.accent);
    EXPECT_EQ(chart.label_color, theme.colors.text);
    EXPECT_EQ(chart.font_family, theme.fonts.body);
    EXPECT_TRUE(chart.legend.visible && chart.axis_y.grid && !chart.axis_x.grid);
  }
  // A palette of one colour gives both series that colour.
  core::Theme plain = theme;
  plain.colors.positive = plain.colors.negative = plain.colors.muted = plain.colors.text = plain.colors.accent;
  plain.colors.extra.clear();
  const auto& chart = chart_of(new_chart_element(core::ChartKind::Pie, plain, "en", {1920, 1080}));
  EXPECT_EQ(chart.series[0].color, plain.colors.accent);
  EXPECT_EQ(chart.series[1].color, plain.colors.accent);
}

TEST(ChartInsert, presets_adjust_the_default_chart) {
  struct Case {
    ChartPreset preset;
    core::ChartKind kind;
    std::function<void(core::ChartElement&)> adjust;
  };
  const std::vector<Case> cases = {
      {ChartPreset::Bars, core::ChartKind::Bars, [](auto&) {}},
      {ChartPreset::StackedBars, core::ChartKind::Bars, [](auto& c) { c.stacking = core::Stacking::Stacked; }},
      {ChartPreset::Areas, core::ChartKind::Lines, [](auto& c) { c.area = true; }},
      {ChartPreset::Donut, core::ChartKind::Pie, [](auto& c) { c.inner_ratio = 0.5; }},
      {ChartPreset::Scatter, core::ChartKind::Scatter, [](auto&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.preset));
    EditorState state = open_editor(testing::deck_of({testing::free_slide(1)}), {});
    insert_chart(state, c.preset);
    const auto selected = selected_chart(state);
    ASSERT_TRUE(selected);
    core::ChartElement expected =
        chart_of(new_chart_element(c.kind, state.deck.theme, state.deck.language, state.deck.slides[0].size));
    c.adjust(expected);
    EXPECT_EQ(selected->chart, expected);
    EXPECT_EQ(history_depth(state), 1u);
  }
}

EditorState chart_editor() {
  core::Element element = new_chart_element(core::ChartKind::Bars, core::default_theme(), "en", {1920, 1080});
  element.id = element_id(5);
  EditorState state = open_editor(testing::deck_of({testing::free_slide(1, {element})}), {});
  state.selected_ids = {element_id(5)};
  return state;
}

TEST(ChartSetters, clamps_and_unchanged_values) {
  const float nanf = std::numeric_limits<float>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  using Chart = core::ChartElement;
  struct Case {
    const char* name;
    std::function<void(EditorState&)> set;
    std::function<bool(const Chart&)> holds;
    bool committed;
    std::function<void(EditorState&)> prepare = [](EditorState&) {};
  };
  const std::vector<Case> cases = {
      {"label size 200", [](auto& s) { set_chart_label_size(s, 200); },
       [](const Chart& c) { return c.label_size == 120; }, true},
      {"label size 2", [](auto& s) { set_chart_label_size(s, 2); }, [](const Chart& c) { return c.label_size == 6; },
       true},
      {"label size NaN", [=](auto& s) { set_chart_label_size(s, nanf); },
       [](const Chart& c) { return c.label_size == 18; }, false},
      {"inner ratio 1", [](auto& s) { set_chart_inner_ratio(s, 1); },
       [](const Chart& c) { return c.inner_ratio == 0.9; }, true},
      {"bar width 0", [](auto& s) { set_chart_bar_width_ratio(s, 0); },
       [](const Chart& c) { return c.bar_width_ratio == 0.1; }, true},
      {"bar width as it is", [](auto& s) { set_chart_bar_width_ratio(s, 0.7); },
       [](const Chart& c) { return c.bar_width_ratio == 0.7; }, false},
      {"decimals 7", [](auto& s) { set_value_label_decimals(s, 7); },
       [](const Chart& c) { return c.value_labels.decimals == 3; }, true},
      {"minimum above the maximum", [](auto& s) { set_axis_min(s, 1, 50.0); },
       [](const Chart& c) { return c.axis_y.min == 40.0 && c.axis_y.max == 40.0; }, true,
       [](auto& s) { set_axis_max(s, 1, 40.0); }},
      {"an infinite maximum removes it", [=](auto& s) { set_axis_max(s, 0, inf); },
       [](const Chart& c) { return !c.axis_x.max; }, true, [](auto& s) { set_axis_max(s, 0, 10.0); }},
      {"a blank title removes it", [](auto& s) { set_axis_title(s, 0, " \t"); },
       [](const Chart& c) { return !c.axis_x.title; }, true, [](auto& s) { set_axis_title(s, 0, " Mois "); }},
      {"a title is trimmed", [](auto& s) { set_axis_title(s, 1, "  Ventes "); },
       [](const Chart& c) { return c.axis_y.title == "Ventes"; }, true},
      {"series index equal to the count", [](auto& s) { set_series_point_size(s, 2, 20); },
       [](const Chart& c) { return c.series[1].point_size == 8; }, false},
      {"series opacity 3", [](auto& s) { set_series_opacity(s, 1, 3); },
       [](const Chart& c) { return c.series[1].opacity == 1.0f; }, false},
      {"series stroke 0", [](auto& s) { set_series_stroke_width(s, 0, 0); },
       [](const Chart& c) { return c.series[0].stroke_width == 0.5; }, true},
      {"series colour",
       [](auto& s) {
         set_series_color(s, 1, core::Color{1, 2, 3, 255});
       },
       [](const Chart& c) {
         return c.series[1].color == core::Color{1, 2, 3, 255};
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = chart_editor();
    c.prepare(state);
    const HistoryDepth depth = history_depth(state);
    c.set(state);
    EXPECT_TRUE(c.holds(selected_chart(state)->chart));
    EXPECT_EQ(history_depth(state), depth + (c.committed ? 1 : 0));
    c.set(state);  // the value now stored, or one clamping to it
    EXPECT_EQ(history_depth(state), depth + (c.committed ? 1 : 0));
  }
}

}  // namespace
}  // namespace lumivale::editor
