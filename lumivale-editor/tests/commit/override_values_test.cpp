// Property values in the spellings template overrides carry: nulls for
// absent and non-finite values, records as the file writes them.
#include "lumivale/editor/commit/override_values.hpp"

#include <limits>

#include <gtest/gtest.h>

#include "lumivale/core/model/json/chart_json.hpp"
#include "lumivale/json/writer.hpp"

namespace lumivale::editor {
namespace {

TEST(OverrideValues, file_spellings_and_nulls) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  core::Serie serie;
  serie.label = "north";
  serie.values = {1.0, nan};
  core::TextRun run;
  run.text = "Hi";
  run.weight = core::FontWeight::Bold;
  struct Case {
    const char* name;
    json::Value value;
    const char* expected;
  };
  const Case cases[] = {
      {"f32", f32_to_json_value_or_null(1.5f), "1.5"},
      {"f32 not finite", f32_to_json_value_or_null(static_cast<float>(nan)), "null"},
      {"f64 not finite", f64_to_json_value_or_null(std::numeric_limits<double>::infinity()), "null"},
      {"weight", font_weight_to_json_value_or_null(core::FontWeight::Semibold), R"("semibold")"},
      {"absent colour", optional_color_to_json_value_or_null(std::nullopt), "null"},
      {"colour", color_to_json_value_or_null({1, 2, 3, 4}), R"({"a":4,"b":3,"g":2,"r":1})"},
      {"absent measure", optional_f32_to_json_value_or_null(std::nullopt), "null"},
      {"absent stroke", stroke_to_json_value_or_null(std::nullopt), "null"},
      {"stroke", stroke_to_json_value_or_null(core::Stroke{{0, 0, 0, 255}, 2.0}),
       R"({"color":{"a":255,"b":0,"g":0,"r":0},"width":2.0})"},
      {"runs", text_runs_to_json_value_or_null({run}), R"([{"text":"Hi","weight":"bold"}])"},
      {"columns", table_columns_to_json_value_or_null({core::Column{2.0, core::TextAlign::Right}}),
       R"([{"align":"right","weight":2.0}])"},
  };
  for (const Case& c : cases) EXPECT_EQ(json::print(c.value), c.expected) << c.name;
  // A value that is not finite inside a record is null where it stands.
  const json::Value series = series_to_json_value_or_null({serie});
  EXPECT_TRUE(series.as_array()[0].as_object().find("values")->as_array()[1].is_null());
  EXPECT_EQ(axis_to_json_value_or_null(core::Axis{}), json::to_value(core::Axis{}));
  EXPECT_EQ(legend_to_json_value_or_null(core::Legend{}), json::to_value(core::Legend{}));
  EXPECT_EQ(value_labels_to_json_value_or_null(core::ValueLabels{}), json::to_value(core::ValueLabels{}));
}

}  // namespace
}  // namespace lumivale::editor
