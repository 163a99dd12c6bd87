// JSON forms of style records, paragraphs, tables and charts: what reads, what
// is refused with which text, and how both printings look.
#include <gtest/gtest.h>

#include "forms_test_support.hpp"

#include <functional>

#include "lumivale/core/model/json/chart_json.hpp"
#include "lumivale/core/model/json/style_json.hpp"
#include "lumivale/core/model/json/table_json.hpp"
#include "lumivale/core/model/json/text_paragraph_json.hpp"

namespace lumivale::core {
namespace {

using forms_testing::reprint;
using forms_testing::reprint_value;

constexpr auto reprint_chart = reprint<ChartElement, chart_element_from_text, chart_element_to_text>;

struct Case {
  std::function<std::string(std::string_view)> run;
  std::string_view input;
  std::string_view expected;
};

void run_cases(const std::vector<Case>& cases) {
  for (const auto& c : cases) EXPECT_EQ(c.run(c.input), c.expected) << c.input;
}

TEST(StyleForms, records_and_errors) {
  run_cases({
      {reprint<Marker>, R"({"kind":"arrow","scale":1.0})", R"({"kind":"arrow"})"},
      {reprint<Marker>, R"({"kind":"diamond","scale":2})", R"({"kind":"diamond","scale":2.0})"},
      {reprint<Marker>, R"({"kind":"dot","scale":100})", R"({"kind":"dot","scale":4.0})"},
      {reprint<Marker>, R"({"kind":3})", "error: invalid type: integer `3`, expected a string at line 1 column 9"},
      {reprint<PathCommand>, R"({"op":"close"})", R"({"op":"close"})"},
      {reprint<PathCommand>, R"({"op":"close","x":1})", R"({"op":"close"})"},
      {reprint<PathCommand>, R"({"x":1,"y":2})", "error: missing field `op` at line 1 column 13"},
      {reprint<PathCommand>, R"({"op":"arc"})",
       "error: unknown variant `arc`, expected one of `move_to`, `line_to`, `cubic_to`, `close` at line 1 "
       "column 11"},
      {reprint<PathCommand>, R"({"op":"cubic_to","x1":1,"y1":2,"x2":3,"y2":4,"x":5})", "error: missing field `y`"},
      {reprint<PathData>, R"({"commands":[{"op":"cubic_to","x1":1,"y1":2,"x2":3,"y2":4,"x":5}]})",
       "error: missing field `y` at line 1 column 65"},
      {reprint<GradientKind>, R"({"type":"linear"})", "error: missing field `angle`"},
      {reprint<GradientKind>, R"({"type":"conic","angle":0})",
       "error: unknown variant `conic`, expected `linear` or `radial` at line 1 column 15"},
      {reprint<GradientStop>, R"({"offset":0.3,"color":[1,2,3,4]})",
       R"({"offset":0.3,"color":{"r":1,"g":2,"b":3,"a":4}})"},
      {reprint_value<GradientStop>, R"({"offset":0.3,"color":[1,2,3,4]})",
       R"({"color":{"a":4,"b":3,"g":2,"r":1},"offset":0.30000001192092896})"},
      {reprint<FontWeight>, R"("Bold")",
       "error: unknown variant `Bold`, expected one of `light`, `regular`, `medium`, `semibold`, `bold` at line 1 "
       "column 6"},
      {reprint<FontWeight>, R"({"bold":null})", R"("bold")"},
      {reprint<ImageFilter>, R"({"type":"grayscale","shadow":1})", R"({"type":"grayscale"})"},
      {reprint_value<ImageFilter>,
       R"({"type":"duotone","shadow":{"r":0,"g":0,"b":0,"a":255},"highlight":[255,255,255,255]})",
       R"({"highlight":{"a":255,"b":255,"g":255,"r":255},"shadow":{"a":255,"b":0,"g":0,"r":0},"type":"duotone"})"},
      {reprint<Shadow>, R"([{"r":1,"g":2,"b":3,"a":4},2,3])",
       "error: invalid length 3, expected struct Shadow with 4 elements at line 1 column 31"},
      {reprint<ShapeKind>, R"("Ellipse")", R"("Ellipse")"},
      {reprint<Color>, R"("#FF0000")",
       R"(error: invalid type: string "#FF0000", expected struct Color at line 1 column 9)"},
      {reprint<Color>, R"([15,98,254,255])", R"({"r":15,"g":98,"b":254,"a":255})"},
      {reprint<Color>, R"({"r":256,"g":0,"b":0,"a":0})",
       "error: invalid value: integer `256`, expected u8 at line 1 column 8"},
      {reprint<Color>, R"({"r":-1,"g":0,"b":0,"a":0})",
       "error: invalid value: integer `-1`, expected u8 at line 1 column 7"},
      {reprint<Color>, R"({"r":1.5,"g":0,"b":0,"a":0})",
       "error: invalid type: floating point `1.5`, expected u8 at line 1 column 8"},
      {reprint<Size>, R"({"w":1920,"h":1080})", R"({"w":1920.0,"h":1080.0})"},
      {reprint<Transform>, R"({"x":1,"y":2,"w":3,"h":4})", R"({"x":1.0,"y":2.0,"w":3.0,"h":4.0,"rotation":0.0})"},
      {reprint<SlideId>, R"("01arz3ndektsv4rrffq69g5fav")", R"("01ARZ3NDEKTSV4RRFFQ69G5FAV")"},
      {reprint<SlideId>, R"("01ARZ3NDEKTSV4RRFFQ69G5FA")", "error: invalid length at line 1 column 27"},
      {reprint<SlideId>, R"("01ARZ3NDEKTSV4RRFFQ69G5FAU")", "error: invalid character at line 1 column 28"},
  });
}

TEST(ParagraphForms, lenient_list_and_spacing) {
  run_cases({
      {reprint<TextParagraph>, "{}", "{}"},
      {reprint<TextParagraph>, R"({"list":{"kind":"bullet","glyph":""}})", R"({"list":{"kind":"bullet"}})"},
      {reprint<TextParagraph>, R"({"list":{"kind":"number"}})", R"({"list":{"kind":"number"}})"},
      {reprint<TextParagraph>, R"({"list":{"level":2,"start":3,"scheme":"roman_upper_period","kind":"number"}})",
       R"({"list":{"kind":"number","scheme":"roman_upper_period","start":3,"level":2}})"},
      {reprint<TextParagraph>, R"({"list":{"kind":"number","start":-4}})", R"({"list":{"kind":"number"}})"},
      {reprint<TextParagraph>, R"({"list":{"kind":"number","start":40000}})",
       R"({"list":{"kind":"number","start":32767}})"},
      {reprint<TextParagraph>, R"({"list":{"kind":"bullet","level":12}})", R"({"list":{"kind":"bullet","level":8}})"},
      {reprint<TextParagraph>, R"({"list":{"kind":"bullet","family":null,"other":1}})",
       R"({"list":{"kind":"bullet"}})"},
      // Unreadable lists and spacings are dropped, never errors.
      {reprint<TextParagraph>, R"({"list":{"kind":"number","start":3.0}})", "{}"},
      {reprint<TextParagraph>, R"({"list":{"kind":"number","start":2.5}})", "{}"},
      {reprint<TextParagraph>, R"({"list":{"kind":"bullet","level":300}})", "{}"},
      {reprint<TextParagraph>, R"({"list":{"kind":"bullet","level":-1}})", "{}"},
      {reprint<TextParagraph>, R"({"list":"bullet"})", "{}"},
      {reprint<TextParagraph>, R"({"list":null})", "{}"},
      {reprint<TextParagraph>, R"({"list":{"kind":"star"}})", "{}"},
      {reprint<TextParagraph>, R"({"list":{"glyph":"-"}})", "{}"},
      {reprint<TextParagraph>, R"({"list":{"kind":"number","scheme":"roman"}})", "{}"},
      {reprint<TextParagraph>, R"({"line_spacing":{"proportion":0}})", R"({"line_spacing":{"proportion":0.25}})"},
      {reprint<TextParagraph>, R"({"line_spacing":{"points":5000}})", R"({"line_spacing":{"points":1584.0}})"},
      {reprint<TextParagraph>, R"({"line_spacing":{"points":1e40}})", "{}"},
      {reprint<TextParagraph>, R"({"line_spacing":{"points":12,"proportion":1}})", "{}"},
      {reprint<TextParagraph>, R"({"line_spacing":"points"})", "{}"},
      {reprint<TextParagraph>, R"({"line_spacing":{"points":"12"}})", "{}"},
      {reprint<TextParagraph>, R"({"line_spacing":1.5,"list":{"kind":"bullet"}})", R"({"list":{"kind":"bullet"}})"},
      // Read from text, a key the list reads given twice drops the list; other keys may repeat.
      {reprint<TextParagraph>, R"({"list":{"kind":"bullet","kind":"bullet"}})", "{}"},
      {reprint<TextParagraph>, R"({"list":{"kind":"number","level":1,"level":2},"line_spacing":{"points":12}})",
       R"({"line_spacing":{"points":12.0}})"},
      {reprint<TextParagraph>, R"({"list":{"kind":"bullet","glyph":"-","glyph":"*"}})", "{}"},
      {reprint<TextParagraph>, R"({"list":{"kind":"bullet","family":null,"family":"Inter"}})", "{}"},
      {reprint<TextParagraph>, R"({"list":{"kind":"number","scheme":"arabic_paren","scheme":"arabic_paren"}})", "{}"},
      {reprint<TextParagraph>, R"({"list":{"start":2,"kind":"number","start":3}})", "{}"},
      {reprint<TextParagraph>, R"({"list":{"kind":"bullet","other":1,"other":2}})", R"({"list":{"kind":"bullet"}})"},
      {reprint<TextParagraph>, R"({"list":{"kind":"bullet","glyph":"-","glyph":)",
       "error: EOF while parsing a value at line 1 column 45"},
      // A value tree keeps the later of two keys.
      {reprint_value<TextParagraph>, R"({"list":{"kind":"bullet","glyph":"-","glyph":"*"}})",
       R"({"list":{"glyph":"*","kind":"bullet"}})"},
      // Only a non-object paragraph, a repeated key or broken JSON fail.
      {reprint<TextParagraph>, R"({"list":null,"list":null})", "error: duplicate field `list` at line 1 column 19"},
      {reprint<TextParagraph>, R"({"list":{"kind":"bullet"},"list":{"kind":"bullet"}})",
       "error: duplicate field `list` at line 1 column 32"},
      {reprint<TextParagraph>, R"({"line_spacing":{"points":12},"line_spacing":null})",
       "error: duplicate field `line_spacing` at line 1 column 44"},
      {reprint<TextParagraph>, R"("x")",
       R"(error: invalid type: string "x", expected struct TextParagraph at line 1 column 3)"},
      {reprint<TextParagraph>, R"({"list":{"kind":"bullet",}})", "error: trailing comma at line 1 column 26"},
      {reprint_value<TextParagraph>, R"({"list":{"kind":"bullet","glyph":"-"},"list":{"kind":"number"}})",
       R"({"list":{"kind":"number"}})"},
  });
}

TEST(TableForms, reads_normalised_and_prints_omissions) {
  auto read_table = reprint<TableElement, table_element_from_text, table_element_to_text>;
  run_cases({
      {read_table, R"({"rows":[[{"text":"a"},{"text":"b"}],[{"text":"c"}]]})",
       R"({"columns":[{"weight":1.0,"align":"left"},{"weight":1.0,"align":"left"}],)"
       R"("rows":[[{"text":"a"},{"text":"b"}],[{"text":"c"},{"text":""}]],"header_rows":1,"header_cols":0,)"
       R"("cell_padding":8.0,"font_size":18.0,"text_color":{"r":0,"g":0,"b":0,"a":255}})"},
      {read_table,
       R"({"columns":[{}],"rows":[[{"text":"a","col_span":3,"covered":true},{"text":"cut"}]],"row_weights":[2,-1]})",
       R"({"columns":[{"weight":1.0,"align":"left"}],"rows":[[{"text":"a"}]],"row_weights":[2.0],"header_rows":1,)"
       R"("header_cols":0,"cell_padding":8.0,"font_size":18.0,"text_color":{"r":0,"g":0,"b":0,"a":255}})"},
      {read_table, R"({"columns":[]})", "error: missing field `rows` at line 1 column 14"},
      {read_table, R"({"rows":[],"rows":[]})", "error: duplicate field `rows` at line 1 column 17"},
      {read_table, R"({"rows":[[{"col_span":2}]]})", "error: missing field `text` at line 1 column 24"},
      {read_table, R"({"rows":[[{"text":"a","align":"justify"}]]})",
       "error: unknown variant `justify`, expected one of `left`, `center`, `right` at line 1 column 39"},
      {read_table, R"([])", "error: invalid length 1, expected struct TableWire with 13 elements at line 1 column 2"},
  });
  // A few bytes must not claim a huge grid.
  std::string wide = R"({"rows":[[)";
  for (int i = 0; i < 1000; ++i) wide += std::string(i ? "," : "") + R"({"text":""})";
  wide += "]";
  for (int i = 0; i < 999; ++i) wide += ",[]";
  wide += "]}";
  EXPECT_NE(read_table(wide).find("error: table has too many cells: 1000 rows of 1000 columns"), std::string::npos);
}

TEST(ChartForms, defaults_and_errors) {
  ChartElement defaults;
  defaults.kind = ChartKind::Bars;
  auto read = chart_element_from_text(R"({"kind":"bars","series":[]})");
  ASSERT_TRUE(read) << read.error().display();
  EXPECT_EQ(*read, defaults);
  EXPECT_EQ(chart_element_to_text(*read),
            R"({"kind":"bars","orientation":"vertical","stacking":"none","categories":[],"series":[],)"
            R"("bar_width_ratio":0.7,"corner_radius":0.0,"inner_ratio":0.0,"area":false,"area_opacity":0.25,)"
            R"("value_labels":{"visible":false,"decimals":0,"prefix":"","suffix":""},"label_size":18.0,)"
            R"("legend":{"visible":true,"position":"right"},"axis_x":{"visible":true,"grid":false},)"
            R"("axis_y":{"visible":true,"grid":true}})");
  run_cases({
      {reprint<Axis>, "{}", R"({"visible":true,"grid":false})"},
      {reprint<Axis>, R"({"title":"","min":null,"subtitle":1})", R"({"visible":true,"title":"","grid":false})"},
      {reprint<Legend>, "{}", R"({"visible":true,"position":"right"})"},
      {reprint<Serie>, R"({"label":"A"})",
       R"({"label":"A","values":[],"stroke_width":3.0,"dash":"solid","points_visible":false,"point_size":8.0,"opacity":1.0})"},
      {reprint<Serie>, R"({"label":"A","value_colors":[null,{"r":255,"g":0,"b":0,"a":255}],"points":[]})",
       R"({"label":"A","values":[],"value_colors":[null,{"r":255,"g":0,"b":0,"a":255}],"stroke_width":3.0,)"
       R"("dash":"solid","points_visible":false,"point_size":8.0,"opacity":1.0})"},
      {reprint<Serie>, R"({"label":"A","value_colors":[]})",
       R"({"label":"A","values":[],"stroke_width":3.0,"dash":"solid","points_visible":false,"point_size":8.0,"opacity":1.0})"},
      {reprint<Serie>, R"({"values":[]})", "error: missing field `label` at line 1 column 13"},
      {reprint_chart, R"({"kind":"bar","series":[]})",
       "error: unknown variant `bar`, expected one of `bars`, `lines`, `pie`, `scatter` at line 1 column 13"},
      {reprint_chart, R"({"kind":"bars","orientation":"Vertical","series":[]})",
       "error: unknown variant `Vertical`, expected `vertical` or `horizontal` at line 1 column 39"},
      {reprint_chart, R"({"kind":"pie"})", "error: missing field `series` at line 1 column 14"},
      {reprint<ValueLabels>, R"({"decimals":256})",
       "error: invalid value: integer `256`, expected u8 at line 1 column 15"},
      {reprint<ValueLabels>, R"({"decimals":-1})",
       "error: invalid value: integer `-1`, expected u8 at line 1 column 14"},
      {reprint<ValueLabels>, R"({"decimals":3})", R"({"visible":false,"decimals":3,"prefix":"","suffix":""})"},
      {reprint<ValueLabels>, R"({"visible":null})",
       "error: invalid type: null, expected a boolean at line 1 column 15"},
  });
  auto axis_y_without_grid = chart_element_from_text(R"({"kind":"pie","series":[],"axis_y":{}})");
  ASSERT_TRUE(axis_y_without_grid);
  EXPECT_FALSE(axis_y_without_grid->axis_y.grid);
}

// f32 fields print at their own width in text and widened in value trees.
TEST(ChartForms, single_precision_fields_in_both_printings) {
  ChartElement chart;
  chart.area_opacity = 0.85f;
  auto text = chart_element_to_text(chart);
  auto value = json::print(chart_element_to_value(chart));
  EXPECT_NE(text.find(R"("area_opacity":0.85)"), std::string::npos);
  EXPECT_NE(value.find(R"("area_opacity":0.8500000238418579)"), std::string::npos);
  for (const auto& printed : {text, value}) {
    auto back = chart_element_from_text(printed);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->area_opacity, 0.85f);
  }
}

}  // namespace
}  // namespace lumivale::core

namespace lumivale::core {
namespace {

// The four ways through a record's codec: the generic calls for small records,
// the named calls for charts and tables.
template <typename T>
struct Calls {
  json::Result<T> (*from_text)(std::string_view);
  std::string (*to_text)(const T&, json::Layout);
  json::Result<T> (*from_value)(const json::Value&);
  json::Value (*to_value)(const T&);
};

template <typename T>
constexpr Calls<T> generic_calls{json::from_text<T>, json::to_text<T>, json::from_value<T>, json::to_value<T>};

template <typename T>
void expect_round_trips(const T& record, const Calls<T>& calls = generic_calls<T>) {
  for (auto layout : {json::Layout::Compact, json::Layout::Pretty}) {
    auto text = calls.to_text(record, layout);
    auto from_text = calls.from_text(text);
    ASSERT_TRUE(from_text) << text << "\n" << from_text.error().display();
    EXPECT_EQ(*from_text, record) << text;
  }
  auto value = calls.to_value(record);
  auto from_value = calls.from_value(value);
  ASSERT_TRUE(from_value) << from_value.error().display();
  EXPECT_EQ(*from_value, record);
  // The printed value reads back too, keys sorted at every level.
  auto printed = json::print(value, json::Layout::Pretty);
  auto reread = calls.from_text(printed);
  ASSERT_TRUE(reread) << printed;
  EXPECT_EQ(*reread, record);
}

TEST(StyleForms, every_record_round_trips_through_both_printings) {
  const Color red{255, 0, 0, 128};
  expect_round_trips(Stroke{red, 2.5});
  expect_round_trips(Shadow{red, 4, -1, 1e-7});
  expect_round_trips(Gradient{RadialGradient{0.25, 0.75, 1.5}, {{0.3f, red}, {1.0f, Color{}}}});
  expect_round_trips(Gradient{LinearGradient{45}, {}});
  expect_round_trips(PathData{{MoveTo{0, 0}, LineTo{1, 0.5}, CubicTo{1, 2, 3, 4, 5, 6}, Close{}}});
  expect_round_trips(ImageFilter{Duotone{red, Color{1, 2, 3, 4}}});
  expect_round_trips(ImageFilter{Grayscale{}});
  expect_round_trips(Marker{marker_kind_from_name("diamond"), 0.5});
  expect_round_trips(TextParagraph{TextList{Number{NumberScheme::AlphaUpperPeriod, 7}, 3}, LineSpacing::points(14.5f)});
  expect_round_trips(TextParagraph{TextList{Bullet{"-", "Inter"}, 0}, LineSpacing::proportion(1.2f)});

  ChartElement chart;
  chart.kind = ChartKind::Scatter;
  chart.orientation = Orientation::Horizontal;
  chart.categories = {"a", "b"};
  chart.series = {Serie{.label = "S",
                        .values = {1, 2.5},
                        .points = {{1, 2}},
                        .color = red,
                        .value_colors = {std::nullopt, red},
                        .dash = Dash::Dotted,
                        .opacity = 0.1f}};
  chart.value_labels = {true, 2, "$", "%"};
  chart.label_color = red;
  chart.font_family = "Inter";
  chart.decimal_separator = ",";
  chart.axis_x = {false, "x", -1.0, 1.0, true};
  chart.axis_y = {};
  chart.legend = {false, LegendPosition::Bottom};
  expect_round_trips(
      chart, {chart_element_from_text, chart_element_to_text, chart_element_from_value, chart_element_to_value});

  auto table = new_table({Column{2, TextAlign::Right}, Column{}}, {{"a", "b"}, {"c", "d"}});
  ASSERT_TRUE(table);
  table->rows[0][0] = Cell{"merged", 2, 1, false, TextAlign::Center, true, red, red};
  ASSERT_TRUE(normalize_table(*table));
  table->row_weights = {1, 3};
  table->border = Stroke{red, 1};
  table->font_family = "Sora";
  table->font_size = 0.3f;
  expect_round_trips(
      *table, {table_element_from_text, table_element_to_text, table_element_from_value, table_element_to_value});
}

}  // namespace
}  // namespace lumivale::core
