// Editing a chart bound to a template: series colours and data sheet changes
// go into the slide's overrides.
#include "lumivale/editor/chart/chart.hpp"

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "../side_panel/bound_support.hpp"
#include "chart_support.hpp"
#include "lumivale/core/model/json/chart_json.hpp"
#include "lumivale/editor/session/undo.hpp"
#include "lumivale/json/codec.hpp"

namespace lumivale::editor {
namespace {

using testing::chart_of;

const core::Element& figure(const EditorState& state) { return *testing::keyed(state.deck.slides[0], "figure"); }

TEST(ChartTemplate, series_colour_goes_into_the_serie_colors_override) {
  const core::Color picked{1, 2, 3, 255};
  const core::Color red{255, 0, 0, 255};
  struct Case {
    const char* name;
    std::vector<core::Override> overrides;
    json::Value expected;
  };
  const std::vector<Case> cases = {
      {"without an override", {}, json::to_value(std::vector<std::optional<core::Color>>{{}, {}, picked})},
      {"four entries",
       {core::PropOverride{"figure", "serie_colors",
                           json::to_value(std::vector<std::optional<core::Color>>{red, {}, red, red})}},
       json::to_value(std::vector<std::optional<core::Color>>{red, {}, picked, red})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = testing::inspect_editor("figure", c.overrides);
    const auto before = chart_of(figure(state)).series;
    ASSERT_EQ(before.size(), 3u);
    set_series_color(state, 2, picked);
    EXPECT_EQ(history_depth(state), 1u);
    ASSERT_EQ(testing::overrides_of(state).size(), 1u);
    const auto& entry = std::get<core::PropOverride>(testing::overrides_of(state)[0]);
    EXPECT_EQ(entry.prop, "serie_colors");
    EXPECT_EQ(entry.value, c.expected);
    const auto& after = chart_of(figure(state)).series;
    EXPECT_EQ(after[2].color, picked);
    EXPECT_EQ(after[1].color, before[1].color);
    set_series_color(state, 2, picked);
    EXPECT_EQ(history_depth(state), 1u);
  }
}

TEST(ChartTemplate, data_sheet_writes_only_the_changed_categories) {
  const core::PropOverride kept{"panel", "corner_radius", json::Value(4.0)};
  const core::PropOverride old_categories{"figure", "categories", json::Value(json::Array{"x", "y"})};
  EditorState state = testing::inspect_editor("figure", {old_categories, kept});
  core::ChartElement edited = chart_of(figure(state));
  edited.categories = {"Q1", "Q2"};
  edited.label_size = 50;  // not carried
  commit_chart_data(state, figure(state).id, edited);
  EXPECT_EQ(history_depth(state), 1u);
  const auto& overrides = testing::overrides_of(state);
  ASSERT_EQ(overrides.size(), 2u);
  EXPECT_EQ(std::get<core::PropOverride>(overrides[0]).value, json::Value(json::Array{"Q1", "Q2"}));
  EXPECT_EQ(overrides[1], core::Override(kept));
  EXPECT_EQ(chart_of(figure(state)).categories, edited.categories);
  EXPECT_NE(chart_of(figure(state)).label_size, 50.0f);

  commit_chart_data(state, figure(state).id, chart_of(figure(state)));  // unchanged
  EXPECT_EQ(history_depth(state), 1u);
}

}  // namespace
}  // namespace lumivale::editor
