// Property overrides of template-made elements: one property at a time, the
// vocabulary of each kind, and the replay of a binding's overrides.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "lumivale/core/model/json/element_json_calls.hpp"
#include "lumivale/core/model/json/template_binding_json_calls.hpp"
#include "lumivale/core/templates/template_overrides.hpp"

namespace lumivale::core {
namespace {

constexpr std::string_view group_text = "01ARZ3NDEKTSV4RRFFQ69G5FAV";
constexpr Color red{255, 0, 0, 255};
constexpr Color blue{0, 0, 255, 255};

json::Value parse(std::string_view text) {
  auto value = json::parse(text);
  EXPECT_TRUE(value) << text;
  return value ? *value : json::Value();
}

Element element_of(ElementKind kind, std::string key = "k") {
  Element element;
  element.transform = {10, 20, 300, 200, 0};
  element.template_key = std::move(key);
  element.group = *ulid::from_text(group_text);
  element.kind = std::move(kind);
  return element;
}

TextElement text_kind() {
  TextElement text;
  text.content = "Hello";
  text.font_family = "Inter";
  text.font_size = 24;
  text.tracking = 1.0f;
  text.line_height = 1.5f;
  text.highlight = blue;
  text.link = "https://example.org";
  text.paragraphs = {TextParagraph{}};
  return text;
}

ShapeElement shape_kind() {
  ShapeElement shape;
  shape.fill = blue;
  shape.stroke = Stroke{red, 2};
  shape.stroke_dash = std::pair{6.0, 3.0};
  shape.corner_radius = 5;
  shape.marker_end = Marker{};
  return shape;
}

ImageElement image_kind() {
  ImageElement image;
  image.asset = "assets/a.png";
  image.crop = Rect{0.1, 0.1, 0.5, 0.5};
  image.corner_radius = 12;
  return image;
}

ChartElement chart_kind() {
  ChartElement chart;
  chart.categories = {"a", "b"};
  chart.series = {Serie{.label = "one"}, Serie{.label = "two"}, Serie{.label = "three"}};
  chart.label_color = red;
  return chart;
}

IconElement icon_kind() { return IconElement{.name = "star", .color = red}; }

TableElement table_kind(std::size_t rows = 2, std::size_t columns = 3) {
  TableElement table;
  table.columns.assign(columns, Column{});
  table.rows.assign(rows, std::vector<Cell>(columns, Cell{.text = "x"}));
  table.border = Stroke{red, 1};
  return table;
}

ElementKind kind_named(std::string_view name) {
  if (name == "text") return text_kind();
  if (name == "shape") return shape_kind();
  if (name == "image") return image_kind();
  if (name == "chart") return chart_kind();
  if (name == "decor") return DecorElement{};
  if (name == "icon") return icon_kind();
  if (name == "table") return table_kind();
  return UnknownElementKind{parse(R"({"type":"hologram","depth":3})")};
}

template <class Kind>
Kind& kind_of(Element& element) {
  return std::get<Kind>(*element.kind.known());
}
TextElement& text(Element& e) { return kind_of<TextElement>(e); }
ShapeElement& shape(Element& e) { return kind_of<ShapeElement>(e); }
ImageElement& image(Element& e) { return kind_of<ImageElement>(e); }
ChartElement& chart(Element& e) { return kind_of<ChartElement>(e); }
TableElement& table(Element& e) { return kind_of<TableElement>(e); }

using Change = std::function<void(Element&)>;

struct PropertyCase {
  std::string_view kind;
  std::string_view prop;
  std::string_view value;  // JSON text
  bool belongs;
  Change expected;  // null: the element stays as it was
};

void run_cases(std::span<const PropertyCase> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::string(c.prop) + " = " + std::string(c.value));
    Element element = element_of(kind_named(c.kind));
    Element expected = element;
    if (c.expected) c.expected(expected);
    const json::Value value = parse(c.value);
    const json::Value copy = value;
    EXPECT_EQ(apply_property_override(element, c.prop, value), c.belongs);
    EXPECT_EQ(element_to_text(element), element_to_text(expected));
    EXPECT_TRUE(element == expected);
    EXPECT_EQ(value, copy);
  }
}

TEST(PropertyOverride, common_properties_on_every_kind) {
  const PropertyCase cases[] = {
      {"shape", "opacity", "2.5", true, [](Element& e) { e.opacity = 2.5f; }},
      {"shape", "opacity", "-1", true, [](Element& e) { e.opacity = -1.0f; }},
      {"shape", "opacity", R"("0.5")", true, nullptr},
      {"shape", "opacity", "null", true, nullptr},
      {"shape", "opacity", "1e39", true, nullptr},
      {"decor", "opacity", "0.25", true, [](Element& e) { e.opacity = 0.25f; }},
      {"other", "opacity", "0.25", true, [](Element& e) { e.opacity = 0.25f; }},
      {"text", "transform", R"({"x":1,"y":2,"w":3,"h":4})", true,
       [](Element& e) {
         e.transform = {1, 2, 3, 4, 0};
       }},
      {"text", "transform", "[1,2,3,4,45]", true,
       [](Element& e) {
         e.transform = {1, 2, 3, 4, 45};
       }},
      {"text", "transform", R"({"x":1,"y":2,"w":3})", true, nullptr},
      {"icon", "locked", "true", true, [](Element& e) { e.locked = true; }},
      {"icon", "locked", "1", true, nullptr},
      {"image", "bleed", "true", true, [](Element& e) { e.bleed = true; }},
      {"chart", "group", R"("01BX5ZZKBKACTAV9WEVGEMMVRZ")", true,
       [](Element& e) { e.group = *ulid::from_text("01BX5ZZKBKACTAV9WEVGEMMVRZ"); }},
      {"chart", "group", "7", true, nullptr},
      {"chart", "group", R"("not-a-ulid")", true, nullptr},
      {"chart", "group", "null", true, [](Element& e) { e.group.reset(); }},
      // Never overridable, whatever the kind.
      {"text", "id", R"("01BX5ZZKBKACTAV9WEVGEMMVRZ")", false, nullptr},
      {"table", "template_key", R"("other")", false, nullptr},
      {"shape", "clip", R"({"commands":[]})", false, nullptr},
      {"other", "content", R"("x")", false, nullptr},
      {"text", "Opacity", "0.5", false, nullptr},
  };
  run_cases(cases);
}

TEST(PropertyOverride, text_properties) {
  const PropertyCase cases[] = {
      {"text", "fill", R"({"r":1,"g":2,"b":3,"a":4})", false, nullptr},
      {"text", "content", R"("New")", true, [](Element& e) { text(e).content = "New"; }},
      {"text", "content", "5", true, nullptr},
      {"text", "font_family", R"("Sora")", true, [](Element& e) { text(e).font_family = "Sora"; }},
      {"text", "font_size", "12", true, [](Element& e) { text(e).font_size = 12; }},
      {"text", "font_size", "-3.5", true, [](Element& e) { text(e).font_size = -3.5f; }},
      // Beyond the 32-bit range the value is refused, never stored as an infinity;
      // the largest f32 is kept and what rounds to 0 is 0.
      {"text", "font_size", "1e39", true, nullptr},
      {"text", "font_size", "-1e39", true, nullptr},
      {"text", "font_size", "3.5e38", true, nullptr},
      {"text", "font_size", "3.4028234e38", true,
       [](Element& e) { text(e).font_size = std::numeric_limits<float>::max(); }},
      {"text", "font_size", "1e-50", true, [](Element& e) { text(e).font_size = 0.0f; }},
      {"text", "weight", R"("bold")", true, [](Element& e) { text(e).weight = FontWeight::Bold; }},
      {"text", "weight", R"({"semibold":null})", true, [](Element& e) { text(e).weight = FontWeight::Semibold; }},
      {"text", "weight", R"("heavy")", true, nullptr},
      {"text", "weight", R"("Bold")", true, nullptr},
      {"text", "color", R"({"r":1,"g":2,"b":3,"a":4})", true,
       [](Element& e) {
         text(e).color = {1, 2, 3, 4};
       }},
      {"text", "color", "[1,2,3,4]", true,
       [](Element& e) {
         text(e).color = {1, 2, 3, 4};
       }},
      {"text", "color", R"({"r":256,"g":2,"b":3,"a":4})", true, nullptr},
      {"text", "color", R"({"r":1.0,"g":2,"b":3,"a":4})", true, nullptr},
      {"text", "color", R"("#ff0000")", true, nullptr},
      {"text", "color", "null", true, nullptr},
      {"text", "align", R"("center")", true, [](Element& e) { text(e).align = TextAlign::Center; }},
      {"text", "valign", R"("bottom")", true, [](Element& e) { text(e).valign = VAlign::Bottom; }},
      {"text", "justify", "true", true, [](Element& e) { text(e).justify = true; }},
      {"text", "italic", "true", true, [](Element& e) { text(e).italic = true; }},
      {"text", "underline", "true", true, [](Element& e) { text(e).underline = true; }},
      {"text", "tracking", "-0.5", true, [](Element& e) { text(e).tracking = -0.5f; }},
      {"text", "tracking", "1e39", true, nullptr},
      {"text", "tracking", "null", true, [](Element& e) { text(e).tracking.reset(); }},
      {"text", "line_height", "1.2", true, [](Element& e) { text(e).line_height = 1.2f; }},
      {"text", "line_height", "0", true, nullptr},
      {"text", "line_height", "-1", true, nullptr},
      {"text", "line_height", "1e39", true, nullptr},
      {"text", "line_height", "null", true, [](Element& e) { text(e).line_height.reset(); }},
      {"text", "runs", R"([{"text":"a","italic":true},{"text":"b"}])", true,
       [](Element& e) {
         text(e).runs = {TextRun{.text = "a", .italic = true}, TextRun{.text = "b"}};
       }},
      {"text", "runs", R"([{"text":"a"},{"italic":true}])", true, nullptr},
      {"text", "runs", "null", true, nullptr},
      {"text", "link", R"("https://other.org")", true, [](Element& e) { text(e).link = "https://other.org"; }},
      {"text", "link", "null", true, [](Element& e) { text(e).link.reset(); }},
      {"text", "highlight", "null", true, [](Element& e) { text(e).highlight.reset(); }},
      {"text", "highlight", "[255,0,0,255]", true, [](Element& e) { text(e).highlight = red; }},
      {"text", "paragraphs", "[]", true, [](Element& e) { text(e).paragraphs.clear(); }},
      {"text", "paragraphs", R"([{"line_spacing":{"points":12}},{}])", true,
       [](Element& e) {
         text(e).paragraphs = {TextParagraph{.line_spacing = LineSpacing::points(12)}, TextParagraph{}};
       }},
      {"text", "paragraphs", "[null]", true, nullptr},
      // The array form of a paragraph record would read; only objects are taken.
      {"text", "paragraphs", "[[]]", true, nullptr},
      {"text", "paragraphs", "{}", true, nullptr},
  };
  run_cases(cases);
}

TEST(PropertyOverride, shape_properties) {
  const PropertyCase cases[] = {
      {"shape", "shape", R"("ellipse")", false, nullptr},
      {"shape", "fill", "null", true, [](Element& e) { shape(e).fill.reset(); }},
      {"shape", "fill", R"({"r":255,"g":0,"b":0,"a":255})", true, [](Element& e) { shape(e).fill = red; }},
      {"shape", "fill", R"("$colors.accent")", true, nullptr},
      {"shape", "fill_gradient",
       R"({"kind":{"type":"linear","angle":90},"stops":[{"offset":0,"color":[255,0,0,255]}]})", true,
       [](Element& e) {
         shape(e).fill_gradient = Gradient{LinearGradient{90}, {GradientStop{0, red}}};
       }},
      {"shape", "fill_gradient", R"({"kind":{"type":"conic"},"stops":[]})", true, nullptr},
      {"shape", "stroke", R"({"color":[0,0,255,255],"width":4})", true,
       [](Element& e) {
         shape(e).stroke = Stroke{blue, 4};
       }},
      {"shape", "stroke", "null", true, [](Element& e) { shape(e).stroke.reset(); }},
      {"shape", "stroke_dash", "[4,2]", true,
       [](Element& e) {
         shape(e).stroke_dash = std::pair{4.0, 2.0};
       }},
      {"shape", "stroke_dash", "[4]", true, nullptr},
      {"shape", "stroke_dash", "[4,2,1]", true, nullptr},
      {"shape", "stroke_dash", "null", true, [](Element& e) { shape(e).stroke_dash.reset(); }},
      {"shape", "path", R"({"commands":[{"op":"move_to","x":0,"y":0},{"op":"close"}]})", true,
       [](Element& e) {
         shape(e).path = PathData{{MoveTo{0, 0}, Close{}}};
       }},
      {"shape", "path", "null", true, nullptr},
      {"shape", "shadow", R"({"color":[255,0,0,255],"blur":3,"dx":1,"dy":2})", true,
       [](Element& e) {
         shape(e).shadow = Shadow{red, 3, 1, 2};
       }},
      {"shape", "corner_radius", "0", true, [](Element& e) { shape(e).corner_radius = 0; }},
      {"shape", "corner_radius", "null", true, nullptr},
      {"shape", "link", R"("https://x.org")", true, [](Element& e) { shape(e).link = "https://x.org"; }},
      {"shape", "marker_start", R"({"kind":"dot"})", true,
       [](Element& e) {
         shape(e).marker_start = Marker{MarkerKind::of(MarkerKind::Known::Dot), 1.0};
       }},
      {"shape", "marker_end", "null", true, [](Element& e) { shape(e).marker_end.reset(); }},
  };
  run_cases(cases);
}

TEST(PropertyOverride, image_properties) {
  const PropertyCase cases[] = {
      {"image", "filter", R"({"type":"grayscale"})", false, nullptr},
      {"image", "blend", R"("multiply")", false, nullptr},
      {"image", "asset", R"("assets/b.png")", true, [](Element& e) { image(e).asset = "assets/b.png"; }},
      {"image", "fit", R"("contain")", true, [](Element& e) { image(e).fit = ImageFit::Contain; }},
      {"image", "mask", R"("circle")", true, [](Element& e) { image(e).mask = ImageMask::Circle; }},
      {"image", "link", "null", true, nullptr},
      {"image", "link", R"("https://x.org")", true, [](Element& e) { image(e).link = "https://x.org"; }},
      // x + w is exactly 1.0.
      {"image", "crop", R"({"x":0.25,"y":0,"w":0.75,"h":1})", true,
       [](Element& e) {
         image(e).crop = Rect{0.25, 0, 0.75, 1};
       }},
      {"image", "crop", R"({"x":0.5,"y":0,"w":0.6,"h":1})", true, nullptr},
      {"image", "crop", R"({"x":0,"y":0,"w":0,"h":1})", true, nullptr},
      {"image", "crop", R"({"x":-0.1,"y":0,"w":0.5,"h":1})", true, nullptr},
      {"image", "crop", "null", true, [](Element& e) { image(e).crop.reset(); }},
      {"image", "corner_radius", "4", true, [](Element& e) { image(e).corner_radius = 4.0; }},
      {"image", "corner_radius", "0", true, [](Element& e) { image(e).corner_radius.reset(); }},
      {"image", "corner_radius", "-2", true, [](Element& e) { image(e).corner_radius.reset(); }},
      {"image", "corner_radius", "null", true, [](Element& e) { image(e).corner_radius.reset(); }},
      {"image", "corner_radius", R"("4")", true, nullptr},
  };
  run_cases(cases);
}

TEST(PropertyOverride, chart_properties) {
  const Change second_is_red = [](Element& e) { chart(e).series[1].color = red; };
  const PropertyCase cases[] = {
      {"chart", "kind", R"("pie")", false, nullptr},
      {"chart", "chart_kind", R"("pie")", true, [](Element& e) { chart(e).kind = ChartKind::Pie; }},
      {"chart", "orientation", R"("horizontal")", true,
       [](Element& e) { chart(e).orientation = Orientation::Horizontal; }},
      {"chart", "stacking", R"("stacked")", true, [](Element& e) { chart(e).stacking = Stacking::Stacked; }},
      {"chart", "categories", R"(["x"])", true, [](Element& e) { chart(e).categories = {"x"}; }},
      {"chart", "categories", R"(["x",1])", true, nullptr},
      {"chart", "series", R"([{"label":"s","values":[1,2]}])", true,
       [](Element& e) {
         chart(e).series = {Serie{.label = "s", .values = {1, 2}}};
       }},
      {"chart", "series", R"([{"values":[1,2]}])", true, nullptr},
      {"chart", "bar_width_ratio", "0.5", true, [](Element& e) { chart(e).bar_width_ratio = 0.5; }},
      {"chart", "corner_radius", "3", true, [](Element& e) { chart(e).corner_radius = 3; }},
      {"chart", "inner_ratio", "0.4", true, [](Element& e) { chart(e).inner_ratio = 0.4; }},
      {"chart", "area", "true", true, [](Element& e) { chart(e).area = true; }},
      {"chart", "area_opacity", "0.5", true, [](Element& e) { chart(e).area_opacity = 0.5f; }},
      {"chart", "value_labels", R"({"visible":true,"decimals":2,"suffix":"%"})", true,
       [](Element& e) {
         chart(e).value_labels = ValueLabels{true, 2, "", "%"};
       }},
      {"chart", "label_size", "11", true, [](Element& e) { chart(e).label_size = 11; }},
      {"chart", "label_size", "-1e39", true, nullptr},
      {"chart", "label_color", "null", true, [](Element& e) { chart(e).label_color.reset(); }},
      {"chart", "font_family", R"("Sora")", true, [](Element& e) { chart(e).font_family = "Sora"; }},
      {"chart", "decimal_separator", R"(",")", true, [](Element& e) { chart(e).decimal_separator = ","; }},
      {"chart", "legend", R"({"visible":false,"position":"bottom"})", true,
       [](Element& e) {
         chart(e).legend = Legend{false, LegendPosition::Bottom};
       }},
      {"chart", "legend", R"({"position":"left"})", true, nullptr},
      {"chart", "axis_x", R"({"title":"Year","min":0})", true,
       [](Element& e) { chart(e).axis_x = Axis{.title = "Year", .min = 0.0}; }},
      {"chart", "axis_y", R"({"visible":false})", true, [](Element& e) { chart(e).axis_y = Axis{.visible = false}; }},
      // Colours by position; null keeps a series' colour, extra entries are ignored.
      {"chart", "serie_colors", R"([null,[255,0,0,255]])", true, second_is_red},
      {"chart", "serie_colors", R"([[255,0,0,255],null,[0,0,255,255],[0,0,255,255]])", true,
       [](Element& e) {
         chart(e).series[0].color = red;
         chart(e).series[2].color = blue;
       }},
      {"chart", "serie_colors", R"([null,[255,0,0,255],"blue"])", true, nullptr},
      {"chart", "serie_colors", "null", true, nullptr},
  };
  run_cases(cases);
}

TEST(PropertyOverride, icon_and_decor_properties) {
  const PropertyCase cases[] = {
      {"icon", "name", R"("heart")", true, [](Element& e) { kind_of<IconElement>(e).name = "heart"; }},
      {"icon", "color", "[0,0,255,255]", true, [](Element& e) { kind_of<IconElement>(e).color = blue; }},
      {"icon", "stroke_width", "1.5", true, [](Element& e) { kind_of<IconElement>(e).stroke_width = 1.5; }},
      {"decor", "motif", R"("dots")", false, nullptr},
      {"decor", "color", "[0,0,255,255]", false, nullptr},
      {"decor", "stroke_width", "3", false, nullptr},
      {"decor", "density", "3", false, nullptr},
  };
  run_cases(cases);
}

TEST(PropertyOverride, table_properties) {
  const PropertyCase cases[] = {
      {"table", "header_rows", "2", true, [](Element& e) { table(e).header_rows = 2; }},
      {"table", "header_rows", "2.0", true, nullptr},
      {"table", "header_rows", "-1", true, nullptr},
      {"table", "header_cols", "1", true, [](Element& e) { table(e).header_cols = 1; }},
      {"table", "border", "null", true, [](Element& e) { table(e).border.reset(); }},
      {"table", "header_fill", "[255,0,0,255]", true, [](Element& e) { table(e).header_fill = red; }},
      {"table", "body_fill", "[255,0,0,255]", true, [](Element& e) { table(e).body_fill = red; }},
      {"table", "header_text_color", "[255,0,0,255]", true, [](Element& e) { table(e).header_text_color = red; }},
      {"table", "text_color", "[255,0,0,255]", true, [](Element& e) { table(e).text_color = red; }},
      {"table", "text_color", "null", true, nullptr},
      {"table", "cell_padding", "4", true, [](Element& e) { table(e).cell_padding = 4; }},
      {"table", "font_family", R"("Sora")", true, [](Element& e) { table(e).font_family = "Sora"; }},
      {"table", "font_size", "10", true, [](Element& e) { table(e).font_size = 10; }},
      {"table", "font_size", "3.5e38", true, nullptr},
      {"table", "columns", "[]", true, nullptr},
      {"table", "columns", R"([{"weight":2}])", true,
       [](Element& e) {
         table(e).columns = {Column{2, TextAlign::Left}};
         for (auto& row : table(e).rows) row.resize(1);
       }},
      {"table", "columns", R"([{"weight":"wide"}])", true, nullptr},
      // A wider row adds left-aligned columns of weight 1; none is ever removed.
      {"table", "rows", R"([[{"text":"a"},{"text":"b"},{"text":"c"},{"text":"d"},{"text":"e"}]])", true,
       [](Element& e) {
         table(e).columns.resize(5, Column{1.0, TextAlign::Left});
         table(e).rows = {
             {Cell{.text = "a"}, Cell{.text = "b"}, Cell{.text = "c"}, Cell{.text = "d"}, Cell{.text = "e"}}};
       }},
      {"table", "rows", R"([[{"text":"a"}]])", true,
       [](Element& e) {
         table(e).rows = {{Cell{.text = "a"}, Cell{}, Cell{}}};
       }},
      {"table", "rows", R"([[{"text":"a"}],[7]])", true, nullptr},
      {"table", "row_weights", "[1,2]", true,
       [](Element& e) {
         table(e).row_weights = {1, 2};
       }},
      {"table", "row_weights", "[3]", true,
       [](Element& e) {
         table(e).row_weights = {3, 1};
       }},
      {"table", "row_weights", R"([1,"2"])", true, nullptr},
  };
  run_cases(cases);
}

// A table too large to be made consistent keeps everything it had, rather
// than rows without matching columns.
TEST(PropertyOverride, table_too_large_to_normalise_stays_as_it_was) {
  Element element = element_of(table_kind(2, 3));
  const Element before = element;
  json::Value::Array columns(max_table_cells / 2 + 1, json::Value(json::Object()));
  EXPECT_TRUE(apply_property_override(element, "columns", json::Value(std::move(columns))));
  EXPECT_TRUE(element == before);

  json::Value::Array row(max_table_cells + 1, parse(R"({"text":"x"})"));
  EXPECT_TRUE(apply_property_override(element, "rows", json::Value(json::Value::Array{json::Value(std::move(row))})));
  EXPECT_TRUE(element == before);
}

TEST(PropertyOverride, vocabulary_of_each_kind) {
  struct Case {
    std::string_view prop;
    std::string_view kind;
    bool expected;
  };
  const Case cases[] = {
      {"fill", "text", false},
      {"fill", "shape", true},
      {"content", "text", true},
      {"content", "shape", false},
      {"chart_kind", "chart", true},
      {"kind", "chart", false},
      {"serie_colors", "chart", true},
      {"serie_colors", "table", false},
      {"rows", "table", true},
      {"rows", "text", false},
      {"motif", "decor", false},
      {"filter", "image", false},
      {"shape", "shape", false},
      {"corner_radius", "image", true},
      {"corner_radius", "icon", false},
      {"name", "icon", true},
      {"id", "text", false},
      {"template_key", "shape", false},
      {"clip", "image", false},
      {"", "text", false},
      {"Opacity", "text", false},
  };
  for (const auto& c : cases) {
    const ElementKind kind = kind_named(c.kind);
    EXPECT_EQ(is_overridable_property(c.prop, *kind.known()), c.expected) << c.prop << " on " << c.kind;
  }
  for (std::string_view kind : {"text", "shape", "image", "chart", "decor", "icon", "table"}) {
    for (std::string_view common : {"transform", "opacity", "locked", "bleed", "group"}) {
      EXPECT_TRUE(is_overridable_property(common, *kind_named(kind).known())) << common << " on " << kind;
    }
  }
}

// ---- Replaying a binding ---------------------------------------------------------

Override prop(std::string key, std::string name, std::string_view value) {
  return new_prop_override(std::move(key), std::move(name), parse(value));
}

Override deletion(std::string key) { return DeleteOverride{std::move(key)}; }

std::vector<TextRun> runs_of(std::initializer_list<std::string> texts) {
  std::vector<TextRun> runs;
  for (const auto& t : texts) runs.push_back(TextRun{.text = t, .italic = true});
  return runs;
}

struct ReplayCase {
  std::string_view name;
  std::vector<Element> elements;
  std::vector<Override> overrides;
  std::function<void(std::vector<Element>&)> expected;  // applied to the elements as given
};

TEST(BindingOverrides, replay_in_passes) {
  const std::string ab_cd = R"([{"text":"ab","italic":true},{"text":"cd","italic":true}])";
  const std::string five_cells = R"([[{"text":"1"},{"text":"2"},{"text":"3"},{"text":"4"},{"text":"5"}]])";
  const std::string three_rows = R"([[{"text":"a"}],[{"text":"b"}],[{"text":"c"}]])";
  const std::string two_series = R"([{"label":"n"},{"label":"m"}])";
  TableElement ragged = table_kind(2, 3);
  ragged.columns.clear();
  ragged.rows[1].resize(1);

  const ReplayCase cases[] = {
      {"later overrides of a property win",
       {element_of(shape_kind())},
       {prop("k", "opacity", "0.2"), prop("k", "opacity", "0.7")},
       [](auto& es) { es[0].opacity = 0.7f; }},
      {"a deletion removes every element of the key and keeps the others in order",
       {element_of(shape_kind(), "a"), element_of(shape_kind(), "k"), element_of(text_kind(), "b"),
        element_of(text_kind(), "k")},
       {deletion("k")},
       [](auto& es) {
         es = {es[0], es[2]};
       }},
      {"a property after the deletion of its key finds nothing",
       {element_of(shape_kind())},
       {deletion("k"), prop("k", "opacity", "0.2")},
       [](auto& es) { es.clear(); }},
      {"a property goes to the first element of its key only",
       {element_of(shape_kind()), element_of(shape_kind())},
       {prop("k", "opacity", "0.2")},
       [](auto& es) { es[0].opacity = 0.2f; }},
      {"elements without a template key and unknown keys are left alone",
       {[] {
         Element e = element_of(text_kind());
         e.template_key.reset();
         return e;
       }()},
       {prop("k", "opacity", "0.2"), prop("", "opacity", "0.2"), deletion("k"), deletion("")},
       nullptr},
      {"table data on a text element changes nothing",
       {element_of(text_kind())},
       {prop("k", "rows", five_cells), prop("k", "columns", R"([{}])"), prop("k", "row_weights", "[1]")},
       nullptr},
      {"serie colours on a table change nothing",
       {element_of(table_kind())},
       {prop("k", "serie_colors", "[[255,0,0,255]]")},
       nullptr},
      {"rows wider than the columns add columns",
       {element_of(table_kind(2, 3))},
       {prop("k", "rows", five_cells)},
       [](auto& es) {
         table(es[0]).columns.resize(5, Column{1.0, TextAlign::Left});
         table(es[0]).rows = {
             {Cell{.text = "1"}, Cell{.text = "2"}, Cell{.text = "3"}, Cell{.text = "4"}, Cell{.text = "5"}}};
       }},
      {"supplied columns win over wider rows, in either order",
       {element_of(table_kind(2, 3)), element_of(table_kind(2, 3), "j")},
       {prop("k", "rows", five_cells), prop("k", "columns", R"([{"weight":2},{"weight":3}])"),
        prop("j", "columns", R"([{"weight":2},{"weight":3}])"), prop("j", "rows", five_cells)},
       [](auto& es) {
         for (auto& e : es) {
           table(e).columns = {Column{2, TextAlign::Left}, Column{3, TextAlign::Left}};
           table(e).rows = {{Cell{.text = "1"}, Cell{.text = "2"}}};
         }
       }},
      {"an empty column list is ignored and rows still add columns",
       {element_of(table_kind(2, 3))},
       {prop("k", "columns", "[]"), prop("k", "rows", five_cells)},
       [](auto& es) {
         table(es[0]).columns.resize(5, Column{});
         table(es[0]).rows = {
             {Cell{.text = "1"}, Cell{.text = "2"}, Cell{.text = "3"}, Cell{.text = "4"}, Cell{.text = "5"}}};
       }},
      {"row weights are fitted to the final rows, not to the rows before them",
       {element_of(table_kind(2, 1))},
       {prop("k", "row_weights", "[1,2,3]"), prop("k", "rows", three_rows)},
       [](auto& es) {
         table(es[0]).rows = {{Cell{.text = "a"}}, {Cell{.text = "b"}}, {Cell{.text = "c"}}};
         table(es[0]).row_weights = {1, 2, 3};
       }},
      {"unreadable table data is skipped",
       {element_of(table_kind(2, 1))},
       {prop("k", "rows", three_rows), prop("k", "rows", R"({"rows":[]})"), prop("k", "row_weights", R"(["x"])")},
       [](auto& es) {
         table(es[0]).rows = {{Cell{.text = "a"}}, {Cell{.text = "b"}}, {Cell{.text = "c"}}};
       }},
      {"every templated table is normalised",
       {element_of(ragged)},
       {},
       [](auto& es) {
         table(es[0]).columns.assign(3, Column{});
         table(es[0]).rows[1].resize(3);
       }},
      {"serie colours apply to the series an override left",
       {element_of(chart_kind())},
       {prop("k", "serie_colors", "[[255,0,0,255],[0,0,255,255]]"), prop("k", "series", two_series)},
       [](auto& es) {
         chart(es[0]).series = {Serie{.label = "n", .color = red}, Serie{.label = "m", .color = blue}};
       }},
      {"serie colours with a null and one colour colour the second series",
       {element_of(chart_kind())},
       {prop("k", "serie_colors", "[null,[255,0,0,255]]")},
       [](auto& es) { chart(es[0]).series[1].color = red; }},
      {"content follows the runs",
       {element_of(text_kind())},
       {prop("k", "runs", ab_cd)},
       [](auto& es) {
         text(es[0]).runs = runs_of({"ab", "cd"});
         text(es[0]).content = "abcd";
       }},
      {"a content text wins over the runs, before or after them",
       {element_of(text_kind()), element_of(text_kind(), "j")},
       {prop("k", "runs", ab_cd), prop("k", "content", R"("xy")"), prop("j", "content", R"("xy")"),
        prop("j", "runs", ab_cd)},
       [](auto& es) {
         for (auto& e : es) {
           text(e).runs = runs_of({"ab", "cd"});
           text(e).content = "xy";
         }
       }},
      {"a content override that is no text does not stop the rebuild",
       {element_of(text_kind())},
       {prop("k", "content", "5"), prop("k", "runs", ab_cd)},
       [](auto& es) {
         text(es[0]).runs = runs_of({"ab", "cd"});
         text(es[0]).content = "abcd";
       }},
      {"an empty last run list keeps the content",
       {element_of(text_kind())},
       {prop("k", "runs", ab_cd), prop("k", "runs", "[]")},
       [](auto& es) { text(es[0]).runs.clear(); }},
      {"an unreadable run list does not replace what an earlier one noted",
       {element_of(text_kind())},
       {prop("k", "runs", ab_cd), prop("k", "runs", "[7]")},
       [](auto& es) {
         text(es[0]).runs = runs_of({"ab", "cd"});
         text(es[0]).content = "abcd";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Element> elements = c.elements;
    std::vector<Element> expected = c.elements;
    if (c.expected) c.expected(expected);
    apply_binding_overrides(elements, c.overrides);
    EXPECT_EQ(elements_to_text(elements), elements_to_text(expected));
    EXPECT_TRUE(elements == expected);
  }
}

TEST(BindingOverrides, table_too_large_after_its_data_stays_as_it_was) {
  std::vector<Element> elements = {element_of(table_kind(2, 3))};
  const auto before = elements;
  json::Value::Array columns(max_table_cells / 2 + 1, json::Value(json::Object()));
  apply_binding_overrides(elements, {new_prop_override("k", "columns", json::Value(std::move(columns)))});
  EXPECT_TRUE(elements == before);
}

}  // namespace
}  // namespace lumivale::core
