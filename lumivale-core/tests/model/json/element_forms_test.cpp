// JSON forms of elements and element kinds, through both printings.
#include <gtest/gtest.h>

#include "forms_test_support.hpp"

#include <fstream>
#include <sstream>

#include "lumivale/core/model/json/element_json.hpp"

namespace lumivale::core {
namespace {

using forms_testing::reprint;
using forms_testing::reprint_value;

constexpr auto reprint_element = reprint<Element, element_from_text, element_to_text>;

std::string read_fixture(const std::string& name) {
  std::ifstream file(std::string(LUMIVALE_FIXTURES) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<Element> fixture_elements() {
  auto elements = elements_from_text(read_fixture("elements.json"));
  EXPECT_TRUE(elements) << elements.error().display();
  return elements ? *elements : std::vector<Element>{};
}

// One compact text line per element, as written field by field.
std::string text_lines(const std::vector<Element>& elements) {
  std::string out;
  for (const auto& element : elements) out += element_to_text(element) + "\n";
  return out;
}

std::string value_print(const std::vector<Element>& elements) {
  return json::print(elements_to_value(elements), json::Layout::Pretty) + "\n";
}

// The expected printings are committed; tests/fixtures/check_element_forms.py
// checks them independently (sorted keys, tag first, equal values).
TEST(ElementForms, fixture_prints_both_forms_and_reads_back) {
  auto elements = fixture_elements();
  ASSERT_EQ(elements.size(), 9u);
  EXPECT_EQ(text_lines(elements), read_fixture("elements.text.jsonl"));
  EXPECT_EQ(value_print(elements), read_fixture("elements.value.json"));

  auto from_value = elements_from_text(value_print(elements));
  ASSERT_TRUE(from_value) << from_value.error().display();
  EXPECT_EQ(*from_value, elements);
  std::vector<Element> from_text;
  std::istringstream lines(text_lines(elements));
  for (std::string line; std::getline(lines, line);) {
    auto element = element_from_text(line);
    ASSERT_TRUE(element) << element.error().display();
    from_text.push_back(*element);
  }
  EXPECT_EQ(from_text, elements);
}

TEST(ElementForms, kinds_and_records) {
  auto unknown = fixture_elements().back();
  EXPECT_EQ(element_kind_tag(unknown.kind), "hexagon");
  EXPECT_EQ(unknown.kind.known(), nullptr);
  EXPECT_EQ(json::to_text(unknown.kind),
            R"({"corner_radius":3,"nested":{"a":"x","z":null},"sides":[6,6.0,-1],"type":"hexagon"})");

  auto first = fixture_elements().front();
  const auto* text = first.kind.as<TextElement>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->runs[0].highlight, RunHighlight::inherit());
  EXPECT_EQ(text->runs[1].highlight, RunHighlight::none());
  EXPECT_EQ(text->runs[2].highlight, RunHighlight::of({255, 230, 0, 128}));
  EXPECT_EQ(text->runs[1].italic, false);
  EXPECT_EQ(first.opacity, 0.1f);
}

constexpr std::string_view element_head =
    R"({"id":"01HZX3M5K8Q2W7R9T4V6B1N0CD","transform":{"x":0,"y":0,"w":1,"h":1},)";

std::string element_with(std::string_view rest) { return std::string(element_head) + std::string(rest); }

constexpr std::string_view written_head =
    R"({"id":"01HZX3M5K8Q2W7R9T4V6B1N0CD","transform":{"x":0.0,"y":0.0,"w":1.0,"h":1.0,"rotation":0.0},)";

TEST(ElementForms, edge_cases) {
  struct Case {
    std::string (*run)(std::string_view);
    std::string input;
    std::string expected;
  };
  const std::string icon = R"("kind":{"type":"icon","name":"x","color":[0,0,0,255]}})";
  const Case cases[] = {
      {reprint<TextRun>, R"({"text":"a","color":[1,2,3,4]})", R"({"text":"a","color":{"r":1,"g":2,"b":3,"a":4}})"},
      {reprint<TextRun>, R"({"text":"a","highlight":null})", R"({"text":"a","highlight":null})"},
      {reprint<TextRun>, R"({"text":"a","italic":null,"size":null})", R"({"text":"a"})"},
      {reprint<TextRun>, R"({"text":"a","italic":false,"underline":false})",
       R"({"text":"a","italic":false,"underline":false})"},
      {reprint<TextRun>, R"(["a",true,"bold"])", R"({"text":"a","italic":true,"weight":"bold"})"},
      {reprint<TextRun>, R"(["a",null,null,null,null,null,null,null,null])", R"({"text":"a","highlight":null})"},
      {reprint<TextRun>, R"([])",
       "error: invalid length 0, expected struct TextRun with 9 elements at line 1 column 2"},
      {reprint<TextRun>, R"({"italic":true})", "error: missing field `text` at line 1 column 15"},
      {reprint<TextRun>, R"({"text":"a","weight":"heavy"})",
       "error: unknown variant `heavy`, expected one of `light`, `regular`, `medium`, `semibold`, `bold` at line 1 "
       "column 28"},
      {reprint<ElementKind>, R"({"shape":"rectangle"})",
       "error: element kind: missing \"type\" tag at line 1 column 21"},
      {reprint<ElementKind>, R"({"type":5})", "error: element kind: missing \"type\" tag at line 1 column 10"},
      {reprint<ElementKind>, R"(["shape"])", "error: element kind: missing \"type\" tag at line 1 column 9"},
      {reprint<ElementKind>, R"({"type":"shape"})", "error: missing field `shape` at line 1 column 16"},
      {reprint<ElementKind>, R"({"type":"Shape","shape":"rectangle"})", R"({"shape":"rectangle","type":"Shape"})"},
      {reprint<ElementKind>, R"({"type":"shape","shape":"rectangle"})",
       R"({"type":"shape","shape":"rectangle","fill":null,"stroke":null,"corner_radius":0.0})"},
      {reprint<ElementKind>, R"({"type":"shape","shape":"rectangle","fill":null,"stroke":null})",
       R"({"type":"shape","shape":"rectangle","fill":null,"stroke":null,"corner_radius":0.0})"},
      {reprint<ElementKind>, R"({"type":"shape","shape":"cloud","stroke_dash":[1,2,3]})",
       "error: invalid length 3, expected 2 elements in sequence at line 1 column 54"},
      {reprint<ElementKind>,
       R"({"type":"text","content":"","font_family":"Inter","font_size":12,"weight":"regular","color":[0,0,0,255],"align":"left","valign":"top","justify":false,"runs":[],"paragraphs":[]})",
       R"({"type":"text","content":"","font_family":"Inter","font_size":12.0,"weight":"regular","color":{"r":0,"g":0,"b":0,"a":255},"align":"left"})"},
      {reprint_value<ElementKind>,
       R"({"type":"text","content":"","font_family":"Inter","font_size":12,"weight":"regular","color":[0,0,0,255],"align":"left"})",
       R"({"align":"left","color":{"a":255,"b":0,"g":0,"r":0},"content":"","font_family":"Inter","font_size":12.0,"type":"text","weight":"regular"})"},
      {reprint<ElementKind>, R"({"type":"image","asset":"a.png","fit":"fill","mask":"none","blend":"normal"})",
       R"({"type":"image","asset":"a.png"})"},
      {reprint<ElementKind>, R"({"type":"decor","motif":"dots","color":[1,1,1,1]})",
       R"({"type":"decor","motif":"dots","color":{"r":1,"g":1,"b":1,"a":1},"stroke_width":1.5,"density":12})"},
      {reprint<ElementKind>, R"({"type":"decor","motif":"dots","color":[1,1,1,1],"density":-1})",
       "error: invalid value: integer `-1`, expected u32 at line 1 column 62"},
      {reprint<ElementKind>, R"({"type":"icon","name":"x","color":[1,1,1,1]})",
       R"({"type":"icon","name":"x","color":{"r":1,"g":1,"b":1,"a":1},"stroke_width":2.0})"},
      {reprint<ElementKind>, R"({"type":"shape","shape":"cloud","type":"text"})",
       "error: missing field `content` at line 1 column 46"},
      // A table kind is read as its stored record, undeclared members skipped, then normalised.
      {reprint<ElementKind>, R"({"type":"table","caption":"c","rows":[[{"text":"a"},{"text":"b"}],[{"text":"c"}]]})",
       R"({"type":"table","columns":[{"weight":1.0,"align":"left"},{"weight":1.0,"align":"left"}],)"
       R"("rows":[[{"text":"a"},{"text":"b"}],[{"text":"c"},{"text":""}]],"header_rows":1,"header_cols":0,)"
       R"("cell_padding":8.0,"font_size":18.0,"text_color":{"r":0,"g":0,"b":0,"a":255}})"},
      {reprint<ElementKind>, R"({"type":"table","columns":[{}],"rows":[[{"text":"a"},{"text":"cut"}],[]]})",
       R"({"type":"table","columns":[{"weight":1.0,"align":"left"}],"rows":[[{"text":"a"}],[{"text":""}]],)"
       R"("header_rows":1,"header_cols":0,"cell_padding":8.0,"font_size":18.0,"text_color":{"r":0,"g":0,"b":0,"a":255}})"},
      {reprint<ElementKind>, R"({"type":"table","columns":[]})", "error: missing field `rows` at line 1 column 29"},
      {reprint_element, element_with(icon),
       std::string(written_head) +
           R"("opacity":1.0,"locked":false,"kind":{"type":"icon","name":"x","color":{"r":0,"g":0,"b":0,"a":255},"stroke_width":2.0}})"},
      {reprint_element, element_with(R"("opacity":null,)" + icon),
       "error: invalid type: null, expected f32 at line 1 column 87"},
      {reprint_element, element_with(R"("template_key":null,"group":null,"clip":null,"bleed":false,)" + icon),
       std::string(written_head) +
           R"("opacity":1.0,"locked":false,"kind":{"type":"icon","name":"x","color":{"r":0,"g":0,"b":0,"a":255},"stroke_width":2.0}})"},
      {reprint_element, R"({"transform":{"x":0,"y":0,"w":1,"h":1}})", "error: missing field `id` at line 1 column 39"},
      {reprint_element, element_with(R"("group":"nope",)" + icon), "error: invalid length at line 1 column 87"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.run(c.input), c.expected) << c.input;
}

TEST(ElementOutline, commands_per_shape) {
  struct Case {
    std::string_view shape;
    std::optional<std::size_t> commands;
  };
  const Case cases[] = {{"ellipse", 6}, {"rectangle", 5},       {"triangle", 4},           {"arrow", 8},
                        {"star", 11},   {"line", std::nullopt}, {"hexagon", std::nullopt}, {"path", std::nullopt}};
  for (const auto& c : cases) {
    ShapeElement shape;
    shape.shape = shape_kind_from_name(c.shape);
    auto outline = shape_outline(shape);
    EXPECT_EQ(outline ? std::optional(outline->size()) : std::nullopt, c.commands) << c.shape;
  }
  ShapeElement path;
  path.shape = ShapeKind::of(ShapeKind::Known::Path);
  path.path = PathData{{MoveTo{0, 0}, LineTo{1, 1}}};
  EXPECT_EQ(shape_outline(path), path.path->commands);

  ShapeElement star;
  star.shape = ShapeKind::of(ShapeKind::Known::Star);
  auto points = *shape_outline(star);
  const std::pair<double, double> expected[] = {
      {0.5, 0},     {0.612267, 0.345478}, {0.975528, 0.345492}, {0.681652, 0.559022}, {0.793893, 0.904508},
      {0.5, 0.691}, {0.206107, 0.904508}, {0.318348, 0.559022}, {0.024472, 0.345492}, {0.387733, 0.345478}};
  for (std::size_t i = 0; i < 10; ++i) {
    auto [x, y] = std::visit(
        [](const auto& command) -> std::pair<double, double> {
          if constexpr (requires { command.x; }) return {command.x, command.y};
          return {-1, -1};
        },
        points[i]);
    EXPECT_NEAR(x, expected[i].first, 1e-6) << i;
    EXPECT_NEAR(y, expected[i].second, 1e-6) << i;
  }
}

TEST(ElementRuns, same_style) {
  TextRun a{.text = "a", .size = 12.0f};
  TextRun b = a;
  b.text = "b";
  EXPECT_TRUE(same_run_style(a, b));
  b.highlight = RunHighlight::none();
  EXPECT_FALSE(same_run_style(a, b));
  a.size = b.size = std::numeric_limits<float>::quiet_NaN();
  b.highlight = RunHighlight::inherit();
  EXPECT_FALSE(same_run_style(a, b));
}

}  // namespace
}  // namespace lumivale::core
