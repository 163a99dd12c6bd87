// JSON forms of templates: template files, slot definitions, template elements
// and kinds, read through a value tree as template files are.
#include <gtest/gtest.h>

#include "forms_test_support.hpp"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "lumivale/core/model/json/template_json.hpp"

namespace lumivale::core {
namespace {

using forms_testing::reprint_value;

std::string read_fixture(const std::string& name) {
  std::ifstream file(std::string(LUMIVALE_FIXTURES) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Read from a parsed value, written back field by field (compact).
template <typename T, json::Result<T> (*from_value)(const json::Value&) = json::from_value<T>,
          std::string (*to_text)(const T&, json::Layout) = json::to_text<T>>
std::string reprint(std::string_view input) {
  auto tree = json::parse(input);
  if (!tree) return "parse error: " + tree.error().display();
  auto value = from_value(*tree);
  if (!value) return "error: " + value.error().display();
  return to_text(*value, json::Layout::Compact);
}

// Template kinds and whole templates go through their named calls.
constexpr auto reprint_kind = reprint<TemplateKind, template_kind_from_value, template_kind_to_text>;
constexpr auto reprint_template = reprint<Template, template_from_value, template_to_text>;

std::string parse_file(std::string_view input) {
  auto tmpl = parse_template_json(input);
  if (!tmpl) return tmpl.error().debug();
  return template_to_text(*tmpl);
}

// Which alternative a slide's template value reads as.
std::string slide_template(std::string_view input) {
  auto tree = json::parse(input);
  if (!tree) return "parse error";
  auto value = slide_template_from_value(*tree);
  if (!value) return "error: " + value.error().display();
  if (const auto* binding = value->binding()) return "binding " + template_binding_to_text(*binding);
  return "raw";
}

struct Case {
  std::string (*run)(std::string_view);
  std::string input;
  std::string expected;
};

void run_cases(std::span<const Case> cases) {
  for (const auto& c : cases) EXPECT_EQ(c.run(c.input), c.expected) << c.input;
}

constexpr std::string_view written_text_kind =
    R"({"type":"text","content":"x","font_family":"$fonts.body","font_size":20.0,"weight":"bold","color":"$colors.text","align":"left"})";

TEST(TemplateForms, template_record) {
  const Case cases[] = {
      // Size and slots take their defaults and are always written; no description, no key.
      {parse_file, R"({"format_version":"0.16.0","id":"t","name":"T","elements":[]})",
       R"({"format_version":"0.16.0","id":"t","name":"T","size":{"w":1920.0,"h":1080.0},"slots":{},"elements":[]})"},
      {parse_file,
       R"({"format_version":"0.16.0","id":"t","name":"T","description":null,"elements":[],"extra":{"a":[1]}})",
       R"({"format_version":"0.16.0","id":"t","name":"T","size":{"w":1920.0,"h":1080.0},"slots":{},"elements":[]})"},
      {parse_file,
       R"({"elements":[],"description":"d","name":"T","id":"t","size":{"w":595.28,"h":841.89},"format_version":"0.1"})",
       R"({"format_version":"0.1","id":"t","name":"T","description":"d","size":{"w":595.28,"h":841.89},"slots":{},"elements":[]})"},
      {parse_file, R"({"format_version":"0.16.0","id":"t","name":"T"})",
       R"(MalformedTemplate("missing field `elements`"))"},
      {parse_file, R"({"format_version":"0.16.0","name":"T","elements":[]})",
       R"(MalformedTemplate("missing field `id`"))"},
      {parse_file, R"({"format_version":"0.16.0","id":"t","name":"T","elements":{}})",
       R"(MalformedTemplate("invalid type: map, expected a sequence"))"},
      {parse_file, R"({"format_version":"0.16.0","id":"t","name":"T","size":null,"elements":[]})",
       R"(MalformedTemplate("invalid type: null, expected struct Size"))"},
      // The positional form, from a version that is a string.
      {reprint_template, R"(["0.2.0","t","T",null,[10,20],{},[]])",
       R"({"format_version":"0.2.0","id":"t","name":"T","size":{"w":10.0,"h":20.0},"slots":{},"elements":[]})"},
      {reprint_template, R"(["0.2.0","t","T"])", "error: invalid length 6, expected struct Template with 7 elements"},
      {reprint_template, R"(["0.2.0","t","T",null,[1,1],{},[],0])",
       "error: invalid length 8, expected fewer elements in array"},
      {reprint_template, R"("template")", "error: invalid type: string \"template\", expected struct Template"},
  };
  run_cases(cases);
}

TEST(TemplateForms, format_version) {
  const Case cases[] = {
      {parse_file, R"({"format_version":"0.x","id":"t","name":"T","elements":[]})",
       R"({"format_version":"0.x","id":"t","name":"T","size":{"w":1920.0,"h":1080.0},"slots":{},"elements":[]})"},
      {parse_file, R"({"format_version":"0.","id":"t","name":"T","elements":[]})",
       R"({"format_version":"0.","id":"t","name":"T","size":{"w":1920.0,"h":1080.0},"slots":{},"elements":[]})"},
      {parse_file, R"({"format_version":"1.0.0","id":"t","name":"T","elements":[]})",
       R"(UnsupportedTemplateVersion("1.0.0"))"},
      {parse_file, R"({"format_version":"0","id":"t","name":"T","elements":[]})", R"(UnsupportedTemplateVersion("0"))"},
      {parse_file, R"({"format_version":"","id":"t","name":"T","elements":[]})", R"(UnsupportedTemplateVersion(""))"},
      {parse_file, R"({"format_version":"00.1"})", R"(UnsupportedTemplateVersion("00.1"))"},
      // The version is checked before anything else of the template.
      {parse_file, R"({"format_version":"2.0"})", R"(UnsupportedTemplateVersion("2.0"))"},
      {parse_file, R"({"id":"t","name":"T","elements":[]})", R"(MalformedTemplate("missing format_version"))"},
      {parse_file, R"({"format_version":16,"id":"t","name":"T","elements":[]})",
       R"(MalformedTemplate("missing format_version"))"},
      {parse_file, R"({"format_version":null})", R"(MalformedTemplate("missing format_version"))"},
      {parse_file, R"(["0.16.0","t","T",null,null,{},[]])", R"(MalformedTemplate("missing format_version"))"},
      {parse_file, R"("0.16.0")", R"(MalformedTemplate("missing format_version"))"},
      {parse_file, R"({"format_version":"1.0.0","format_version":"0.3.0","id":"t","name":"T","elements":[]})",
       R"({"format_version":"0.3.0","id":"t","name":"T","size":{"w":1920.0,"h":1080.0},"slots":{},"elements":[]})"},
      // Not JSON: the reader's own message.
      {parse_file, R"({"format_version":)", R"(MalformedTemplate("EOF while parsing a value at line 1 column 18"))"},
      {parse_file, "", R"(MalformedTemplate("EOF while parsing a value at line 1 column 0"))"},
      {parse_file, "\xEF\xBB\xBF{}", R"(MalformedTemplate("expected value at line 1 column 1"))"},
  };
  run_cases(cases);
}

TEST(TemplateForms, parse_errors_display) {
  auto unsupported = parse_template_json(R"({"format_version":"1.2.0"})");
  ASSERT_FALSE(unsupported);
  EXPECT_EQ(unsupported.error().kind, TemplateParseError::Kind::UnsupportedTemplateVersion);
  EXPECT_EQ(unsupported.error().text, "1.2.0");
  EXPECT_EQ(unsupported.error().display(), "unsupported template version: 1.2.0");
  auto malformed = parse_template_json("{}");
  ASSERT_FALSE(malformed);
  EXPECT_EQ(malformed.error().kind, TemplateParseError::Kind::MalformedTemplate);
  EXPECT_EQ(malformed.error().text, "missing format_version");
  EXPECT_EQ(malformed.error().display(), "malformed template: missing format_version");
}

TEST(TemplateForms, slot_definitions) {
  using Slots = std::map<std::string, SlotDef>;
  const Case cases[] = {
      // Written in key order, every field always.
      {reprint<Slots>, R"({"title":{"type":"text"},"image":{"type":"text","required":true},"eyebrow":{"type":"text"}})",
       R"({"eyebrow":{"type":"text","required":false},"image":{"type":"text","required":true},"title":{"type":"text","required":false}})"},
      {reprint<SlotDef>,
       R"({"min":1,"type":"list","max":3,"item":{"value":{"type":"text"},"label":{"type":"text","required":true}}})",
       R"({"type":"list","min":1,"max":3,"item":{"label":{"type":"text","required":true},"value":{"type":"text","required":false}}})"},
      {reprint<SlotDef>, R"({"type":"text_list","min":0,"max":0})",
       R"({"type":"text_list","required":false,"min":0,"max":0})"},
      {reprint<SlotDef>, R"({"type":"data","category":"month","series":[],"min":9,"max":2,"required":true})",
       R"({"type":"data","required":true,"category":"month","series":[],"min":9,"max":2})"},
      {reprint<SlotDef>, R"({"type":"text","min":1})", R"({"type":"text","required":false})"},
      {reprint<SlotDef>, R"({"type":"text_list","max":3})", "error: missing field `min`"},
      {reprint<SlotDef>, R"({"type":"text_list"})", "error: missing field `min`"},
      {reprint<SlotDef>, R"({"type":"list","min":2,"max":10})", "error: missing field `item`"},
      {reprint<SlotDef>, R"({"type":"list","min":2,"max":10,"item":[]})",
       "error: invalid type: sequence, expected a map"},
      {reprint<SlotDef>, R"({"type":"data","series":[],"min":1,"max":2})", "error: missing field `category`"},
      {reprint<SlotDef>, R"({"type":"data","category":"c","series":"v","min":1,"max":2})",
       "error: invalid type: string \"v\", expected a sequence"},
      {reprint<SlotDef>, R"({"type":"text_list","min":-1,"max":5})",
       "error: invalid value: integer `-1`, expected usize"},
      {reprint<SlotDef>, R"({"type":"text_list","min":1.0,"max":5})",
       "error: invalid type: floating point `1.0`, expected usize"},
      {reprint<SlotDef>, R"({"type":"text","required":null})", "error: invalid type: null, expected a boolean"},
      {reprint<SlotDef>, R"({"type":"Text"})",
       "error: unknown variant `Text`, expected one of `text`, `text_list`, `list`, `data`"},
      {reprint<SlotDef>, R"({"required":true})", "error: missing field `type`"},
      {reprint<SlotDef>, R"("text")", "error: invalid type: string \"text\", expected internally tagged enum SlotDef"},
      // The tag may also lead an array of the variant's fields.
      {reprint<SlotDef>, R"(["text_list",false,1,5])", R"({"type":"text_list","required":false,"min":1,"max":5})"},
      {reprint<SlotDef>, R"(["text_list",true])",
       "error: invalid length 1, expected struct variant SlotDef::TextList with 3 elements"},
      {reprint<SlotDef>, R"(["text_list",1,5])", "error: invalid type: integer `1`, expected a boolean"},
      // An error deep inside list items fails the whole definition.
      {reprint<SlotDef>,
       R"({"type":"list","min":1,"max":2,"item":{"a":{"type":"list","min":1,"max":1,"item":{"b":{"type":"txt"}}}}})",
       "error: unknown variant `txt`, expected one of `text`, `text_list`, `list`, `data`"},
  };
  run_cases(cases);
}

TEST(TemplateForms, elements_and_transforms) {
  constexpr std::string_view kind = R"("kind":{"type":"decor","motif":"dots","color":"$colors.accent"})";
  const std::string decor_written =
      R"("kind":{"type":"decor","motif":"dots","color":"$colors.accent","stroke_width":1.5,"density":12})";
  auto item = [&](std::string_view transform) {
    return std::string(R"({"key":"k","transform":)") + std::string(transform) + "," + std::string(kind) + "}";
  };
  auto written = [&](std::string_view transform) {
    return std::string(R"({"key":"k","transform":)") + std::string(transform) + R"(,"opacity":1.0,"locked":false,)" +
           decor_written + "}";
  };
  const Case cases[] = {
      {reprint<TemplateElement>, item(R"({"x":1,"y":2,"w":100,"h":50})"),
       written(R"({"x":1.0,"y":2.0,"w":100.0,"h":50.0,"rotation":0.0})")},
      {reprint<TemplateElement>, item(R"({"x":-1.5,"y":0,"w":"fill","h":"fill","rotation":45})"),
       written(R"({"x":-1.5,"y":0.0,"w":"fill","h":"fill","rotation":45.0})")},
      {reprint<TemplateElement>, item(R"([1,2,3,4])"), written(R"({"x":1.0,"y":2.0,"w":3.0,"h":4.0,"rotation":0.0})")},
      {reprint<TemplateElement>, item(R"({"x":0,"y":0,"w":"Fill","h":1})"),
       R"(error: invalid dimension "Fill": expected a number or "fill")"},
      {reprint<TemplateElement>, item(R"({"x":0,"y":0,"w":"say \"hi\"\\\n","h":1})"),
       R"(error: invalid dimension "say \"hi\"\\\n": expected a number or "fill")"},
      {reprint<TemplateElement>, item(R"({"x":0,"y":0,"w":null,"h":1})"),
       "error: data did not match any variant of untagged enum Repr"},
      {reprint<TemplateElement>, item(R"({"x":0,"y":0,"w":[1],"h":1})"),
       "error: data did not match any variant of untagged enum Repr"},
      {reprint<TemplateElement>, item(R"({"x":"0","y":0,"w":1,"h":1})"),
       "error: invalid type: string \"0\", expected f64"},
      {reprint<TemplateElement>, item(R"({"x":0,"y":0,"w":1})"), "error: missing field `h`"},
      // Opacity by the 32-bit rule in text, widened in the value form; keys of an item collapse to the last.
      {reprint<TemplateElement>,
       R"({"key":"a","key":"k","opacity":0.76,"locked":true,"transform":[0,0,1,1],)" + std::string(kind) + "}",
       R"({"key":"k","transform":{"x":0.0,"y":0.0,"w":1.0,"h":1.0,"rotation":0.0},"opacity":0.76,"locked":true,)" +
           decor_written + "}"},
      {reprint_value<TemplateElement>,
       R"({"key":"k","opacity":0.76,"transform":[0,0,"fill",1],)" + std::string(kind) + "}",
       R"({"key":"k","kind":{"color":"$colors.accent","density":12,"motif":"dots","stroke_width":1.5,"type":"decor"},"locked":false,"opacity":0.7599999904632568,"transform":{"h":1.0,"rotation":0.0,"w":"fill","x":0.0,"y":0.0}})"},
      {reprint<TemplateElement>, R"(["k",[0,0,1,1],0.5,true,{"type":"icon","name":"star","color":"$colors.text"}])",
       R"({"key":"k","transform":{"x":0.0,"y":0.0,"w":1.0,"h":1.0,"rotation":0.0},"opacity":0.5,"locked":true,"kind":{"type":"icon","name":"star","color":"$colors.text","stroke_width":2.0}})"},
      {reprint<TemplateElement>, R"({"key":"k","transform":[0,0,1,1]})", "error: missing field `kind`"},
      {reprint<TemplateElement>, R"({"transform":[0,0,1,1],"kind":{"type":"table"}})", "error: missing field `key`"},
      {reprint<TemplateElement>, R"("k")", "error: invalid type: string \"k\", expected struct TemplateItem"},
      {reprint<TemplateElement>, R"(["k",[0,0,1,1]])",
       "error: invalid length 4, expected struct TemplateItem with 5 elements"},
      // "repeat" makes a zone, whatever else the object holds.
      {reprint<TemplateElement>,
       R"({"key":"ignored","repeat":{"slot":"steps","zone":{"x":1,"x":2,"y":0,"w":10,"h":10},"direction":"column","elements":[]}})",
       R"({"repeat":{"slot":"steps","zone":{"x":2.0,"y":0.0,"w":10.0,"h":10.0},"direction":"column","gap":0.0,"elements":[]}})"},
      {reprint_value<TemplateElement>, R"({"repeat":["s",[0,0,100,50],"row",8,[]]})",
       R"({"repeat":{"direction":"row","elements":[],"gap":8.0,"slot":"s","zone":{"h":50.0,"w":100.0,"x":0.0,"y":0.0}}})"},
      {reprint<TemplateElement>, R"({"repeat":["s",[0,0,100],"row",8,[]]})",
       "error: invalid length 3, expected struct Zone with 4 elements"},
      {reprint<TemplateElement>, R"({"repeat":["s",[0,0,100,50,1],"row",8,[]]})",
       "error: invalid length 5, expected fewer elements in array"},
      {reprint<TemplateElement>, R"({"repeat":{"slot":"s","zone":[0,0,1,1],"direction":"diagonal","elements":[]}})",
       "error: unknown variant `diagonal`, expected `row` or `column`"},
      {reprint<TemplateElement>, R"({"repeat":{"slot":"s","zone":[0,0,1,1],"elements":[]}})",
       "error: missing field `direction`"},
      {reprint<TemplateElement>, R"({"repeat":5})", "error: invalid type: integer `5`, expected struct RepeatZone"},
      {reprint<TemplateElement>, R"({"repeat":null,"key":"k"})",
       "error: invalid type: null, expected struct RepeatZone"},
      // Errors inside a zone's elements end the whole read.
      {reprint<TemplateElement>,
       R"({"repeat":{"slot":"s","zone":[0,0,1,1],"direction":"row","elements":[{"key":"k","transform":[0,0,1,1],"kind":{"type":"Text"}}]}})",
       "error: unknown variant `Text`, expected one of `text`, `shape`, `image`, `chart`, `decor`, `icon`, `table`"},
  };
  run_cases(cases);
}

TEST(TemplateForms, kinds) {
  const Case cases[] = {
      {reprint_kind, R"({"type":"decor","motif":"dots","color":"$colors.accent"})",
       R"({"type":"decor","motif":"dots","color":"$colors.accent","stroke_width":1.5,"density":12})"},
      {reprint_kind, R"({"type":"icon","name":"star","color":{"r":0,"g":0,"b":0,"a":255}})",
       R"({"type":"icon","name":"star","color":{"r":0,"g":0,"b":0,"a":255},"stroke_width":2.0})"},
      {reprint_kind, R"({"type":"shape","shape":"rectangle"})",
       R"({"type":"shape","shape":"rectangle","fill":null,"stroke":null,"corner_radius":0.0})"},
      {reprint_kind, R"({"type":"shape","shape":"blob","fill":null,"stroke":null})",
       R"({"type":"shape","shape":"blob","fill":null,"stroke":null,"corner_radius":0.0})"},
      {reprint_kind,
       R"({"type":"shape","shape":"line","stroke":{"color":"$colors.text","width":2},"marker_start":{"kind":"dot","scale":10}})",
       R"({"type":"shape","shape":"line","fill":null,"stroke":{"color":"$colors.text","width":2.0},"corner_radius":0.0,"marker_start":{"kind":"dot","scale":4.0}})"},
      {reprint_kind, R"({"type":"shape","shape":"rectangle","shadow":{"color":"$colors.text","blur":1,"dx":0}})",
       "error: missing field `dy`"},
      {reprint_kind, R"({"type":"shape","shape":"rectangle","stroke":{"color":"$colors.text"}})",
       "error: missing field `width`"},
      {reprint_kind, R"({"type":"shape","shape":"rectangle","fill_gradient":{"stops":[]}})",
       "error: missing field `kind`"},
      {reprint_kind, R"({"type":"shape","shape":"rectangle","fill_gradient":{"kind":{"type":"linear","angle":0}}})",
       "error: missing field `stops`"},
      {reprint_kind,
       R"({"type":"shape","shape":"rectangle","fill_gradient":{"kind":{"type":"radial","cx":0.5,"cy":0.5,"radius":1},"stops":[{"color":"$colors.accent","offset":0.3}]}})",
       R"({"type":"shape","shape":"rectangle","fill":null,"fill_gradient":{"kind":{"type":"radial","cx":0.5,"cy":0.5,"radius":1.0},"stops":[{"offset":0.3,"color":"$colors.accent"}]},"stroke":null,"corner_radius":0.0})"},
      {reprint_kind,
       R"({"type":"shape","shape":"rectangle","fill_gradient":{"kind":{"type":"linear","angle":0},"stops":[{"offset":0.3}]}})",
       "error: missing field `color`"},
      {reprint_kind, R"({"type":"image","asset":"a.png","fit":"fill","mask":"none","blend":"normal"})",
       R"({"type":"image","asset":"a.png"})"},
      {reprint_kind, R"({"type":"image","asset":"a.png","filter":{"type":"sepia"}})",
       "error: unknown variant `sepia`, expected `grayscale` or `duotone`"},
      {reprint_kind, R"({"type":"image","asset":"a.png","filter":{"type":"duotone","shadow":"$colors.text"}})",
       "error: missing field `highlight`"},
      {reprint_kind, R"({"type":"image","asset":"a.png","filter":{"type":"grayscale","shadow":1}})",
       R"({"type":"image","asset":"a.png","filter":{"type":"grayscale"}})"},
      {reprint_kind, R"({"type":"table"})",
       R"({"type":"table","header_rows":1,"header_cols":0,"font_family":"$fonts.body","font_size":18.0,"cell_padding":8.0})"},
      {reprint_kind, R"({"type":"table","labels":""})",
       R"({"type":"table","labels":"","header_rows":1,"header_cols":0,"font_family":"$fonts.body","font_size":18.0,"cell_padding":8.0})"},
      {reprint_kind, R"({"type":"table","labels":[],"merges":[],"rows":[],"data":"","font_family":""})",
       R"({"type":"table","header_rows":1,"header_cols":0,"font_family":"","font_size":18.0,"cell_padding":8.0})"},
      {reprint_kind, R"({"type":"table","labels":["A",1]})",
       "error: data did not match any variant of untagged enum TableLabels"},
      {reprint_kind, R"({"type":"table","labels":null})",
       "error: data did not match any variant of untagged enum TableLabels"},
      {reprint_kind, R"({"type":"table","merges":[[0,0,2]]})",
       "error: invalid length 3, expected struct TableMerge with 4 elements"},
      {reprint_kind, R"({"type":"table","merges":[{"row":0,"col":0,"col_span":-2,"row_span":1}]})",
       "error: invalid value: integer `-2`, expected usize"},
      {reprint_kind, R"({"type":"table","header_rows":null})", "error: invalid type: null, expected usize"},
      {reprint_kind, R"({"type":"chart","data":"$slots.sales","kind":"lines"})",
       R"({"type":"chart","data":"$slots.sales","kind":"lines","orientation":"vertical","stacking":"none","bar_width_ratio":0.7,"corner_radius":0.0,"inner_ratio":0.0,"area":false,"area_opacity":0.25,"value_labels":{"visible":false,"decimals":0,"prefix":"","suffix":""},"label_size":18.0,"legend":{"visible":true,"position":"right"},"axis_x":{"visible":true,"grid":false},"axis_y":{"visible":true,"grid":true}})"},
      {reprint_kind,
       R"({"type":"chart","data":"$slots.s","kind":"pie","font_family":"","decimal_separator":"","axis_y":{}})",
       R"({"type":"chart","data":"$slots.s","kind":"pie","orientation":"vertical","stacking":"none","bar_width_ratio":0.7,"corner_radius":0.0,"inner_ratio":0.0,"area":false,"area_opacity":0.25,"value_labels":{"visible":false,"decimals":0,"prefix":"","suffix":""},"label_size":18.0,"legend":{"visible":true,"position":"right"},"axis_x":{"visible":true,"grid":false},"axis_y":{"visible":true,"grid":false}})"},
      {reprint_kind, R"({"type":"chart","kind":"bars"})", "error: missing field `data`"},
      {reprint_kind,
       R"({"type":"chart","data":"$slots.s","kind":"bars","label_color":"$colors.muted","categories":["x"]})",
       R"({"type":"chart","data":"$slots.s","kind":"bars","orientation":"vertical","stacking":"none","bar_width_ratio":0.7,"corner_radius":0.0,"inner_ratio":0.0,"area":false,"area_opacity":0.25,"value_labels":{"visible":false,"decimals":0,"prefix":"","suffix":""},"label_size":18.0,"label_color":"$colors.muted","legend":{"visible":true,"position":"right"},"axis_x":{"visible":true,"grid":false},"axis_y":{"visible":true,"grid":true}})"},
      {reprint_kind,
       R"({"type":"text","content":"x","font_family":"$fonts.body","font_size":20,"weight":"bold","color":"$colors.text"})",
       "error: missing field `align`"},
      {reprint_kind,
       R"({"type":"text","content":"x","font_family":"$fonts.body","font_size":20,"weight":"bold","color":"$colors.text","align":"left","valign":"top","justify":false,"italic":false,"underline":false,"runs":[],"paragraphs":[],"tracking":null,"highlight":null})",
       std::string(written_text_kind)},
      {reprint_kind,
       R"({"type":"text","content":"x","font_family":"$fonts.body","font_size":20,"weight":"bold","color":"$colors.text","align":"left","valign":"center"})",
       std::string(written_text_kind.substr(0, written_text_kind.size() - 1)) + R"(,"valign":"center"})"},
      {reprint_kind,
       R"({"type":"text","content":"x","font_family":"$fonts.body","font_size":20,"weight":"bold","color":null,"align":"left"})",
       "error: data did not match any variant of untagged enum ColorRef"},
      {reprint_kind,
       R"({"type":"text","content":"x","font_family":"$fonts.body","font_size":20,"weight":"bold","color":{"r":255.0,"g":0,"b":0,"a":255},"align":"left"})",
       "error: data did not match any variant of untagged enum ColorRef"},
      {reprint_kind, R"({"type":"graphique","data":"x"})",
       "error: unknown variant `graphique`, expected one of `text`, `shape`, `image`, `chart`, `decor`, `icon`, "
       "`table`"},
      {reprint_kind, R"({"type":"Text"})",
       "error: unknown variant `Text`, expected one of `text`, `shape`, `image`, `chart`, `decor`, `icon`, `table`"},
      {reprint_kind, R"({"shape":"rectangle"})", "error: missing field `type`"},
      {reprint_kind, R"({"type":7})", "error: invalid type: integer `7`, expected variant identifier"},
      {reprint_kind, R"("text")", "error: invalid type: string \"text\", expected internally tagged enum TemplateKind"},
      {reprint_kind, R"(null)", "error: invalid type: null, expected internally tagged enum TemplateKind"},
      {reprint_kind, R"(true)", "error: invalid type: boolean `true`, expected internally tagged enum TemplateKind"},
      {reprint_kind, R"({"type":"icon","color":"$colors.text"})", "error: missing field `name`"},
      {reprint_kind, R"(["icon","star","$colors.text"])",
       R"({"type":"icon","name":"star","color":"$colors.text","stroke_width":2.0})"},
      {reprint_kind, R"({"type":"decor","motif":"dots","color":"$colors.text","density":1.5})",
       "error: invalid type: floating point `1.5`, expected u32"},
  };
  run_cases(cases);
}

TEST(TemplateForms, runs) {
  const Case cases[] = {
      {reprint<TemplateRun>, R"({"text":"a","highlight":null})", R"({"text":"a","highlight":null})"},
      {reprint<TemplateRun>, R"({"text":"a"})", R"({"text":"a"})"},
      {reprint<TemplateRun>, R"({"text":"a","highlight":"$colors.accent","color":[1,2,3,4]})",
       R"({"text":"a","color":{"r":1,"g":2,"b":3,"a":4},"highlight":"$colors.accent"})"},
      {reprint<TemplateRun>, R"({"text":"a","italic":false,"underline":null,"size":12,"tracking":0.1})",
       R"({"text":"a","italic":false,"size":12.0,"tracking":0.1})"},
      {reprint_value<TemplateRun>, R"({"text":"a","size":0.1,"highlight":null})",
       R"({"highlight":null,"size":0.10000000149011612,"text":"a"})"},
      {reprint<TemplateRun>, R"(["a",true,"bold"])", R"({"text":"a","italic":true,"weight":"bold"})"},
      {reprint<TemplateRun>, R"({"italic":true})", "error: missing field `text`"},
      {reprint<TemplateRun>, R"({"text":"a","link":"https://example.com"})", R"({"text":"a"})"},
      {reprint<TemplateRun>, R"({"text":"a","highlight":{"r":1}})",
       "error: data did not match any variant of untagged enum ColorRef"},
  };
  run_cases(cases);
}

// What a template needs of slide bindings, read as a slide's template value.
TEST(TemplateForms, bindings_read_as_a_slide_template) {
  const Case cases[] = {
      {slide_template, R"({"pack":"p","id":"i","note":"x"})", R"(binding {"pack":"p","id":"i"})"},
      {slide_template, R"(["p"])", "raw"},
      {slide_template, R"(["p","i",null,null,{},[],{},1])", "raw"},
      {slide_template, R"(["p","i","t"])", R"(binding {"pack":"p","id":"i","theme_id":"t"})"},
      {slide_template, R"({"pack":"p","id":"i","theme_id":null,"theme_revision_id":"r"})",
       R"(binding {"pack":"p","id":"i","theme_revision_id":"r"})"},
      {slide_template, R"({"pack":"p","id":"i","chart_labels":null})", "raw"},
      {slide_template, R"({"pack":"p","id":"i","slots":null})", "raw"},
      {slide_template, R"({"pack":"p","id":"i","overrides":null})", "raw"},
      {slide_template, R"({"pack":"p","id":"i","overrides":[["k","opacity",0.5],["j",true]]})",
       R"(binding {"pack":"p","id":"i","overrides":[{"key":"k","prop":"opacity","value":0.5},{"key":"j","deleted":true}]})"},
      {slide_template, R"({"pack":"p","id":"i","overrides":[["k",true,1]]})", "raw"},
      {slide_template, R"({"pack":"p","id":"i","overrides":[{"key":"k","prop":"opacity","value":1,"note":"x"}]})",
       "raw"},
      {slide_template, R"({"pack":"p","id":"i","overrides":[{"key":"k","deleted":true,"prop":"opacity"}]})", "raw"},
      {slide_template, R"({"pack":"p","id":"i","chart_labels":{"label_color":"$colors.text","theme_palette":true}})",
       R"(binding {"pack":"p","id":"i","chart_labels":{"label_color":"$colors.text","theme_palette":true}})"},
      {slide_template,
       R"({"pack":"p","id":"i","chart_labels":{"label_color":null,"font_family":"","decimal_separator":"","theme_palette":false}})",
       R"(binding {"pack":"p","id":"i"})"},
      {slide_template, R"({"pack":"p","id":"i","chart_labels":{"label_color":{"r":1,"g":2,"b":3}}})", "raw"},
      {slide_template, R"({"pack":"p","id":"i","chart_labels":{"label_color":{"r":1,"g":2,"b":3,"a":4,"note":"x"}}})",
       R"(binding {"pack":"p","id":"i","chart_labels":{"label_color":{"r":1,"g":2,"b":3,"a":4}}})"},
      {slide_template, R"({"pack":"p","id":"i","chart_labels":{"label_color":{"r":256,"g":2,"b":3,"a":4}}})", "raw"},
      {slide_template, R"({"pack":"p","id":"i","chart_labels":{"font_family":null}})", "raw"},
      {slide_template, R"({"pack":"p","id":"i","chart_labels":{"decimal_separator":null}})", "raw"},
      {slide_template, R"({"pack":"p","id":"i","chart_labels":{"theme_palette":null}})", "raw"},
      {slide_template, R"({"pack":"p","id":"i","chart_labels":["$colors.text","$fonts.body",",",true]})",
       R"(binding {"pack":"p","id":"i","chart_labels":{"label_color":"$colors.text","font_family":"$fonts.body","decimal_separator":",","theme_palette":true}})"},
      {slide_template, R"({"pack":"p","id":"i","chart_labels":[]})", R"(binding {"pack":"p","id":"i"})"},
      {slide_template, R"({"pack":"p","id":"i","chart_labels":[null,"","",false,1]})", "raw"},
      {reprint<ChartLabels>, R"({"theme_palette":true})", R"({"theme_palette":true})"},
      {reprint<ChartLabels>, R"({})", R"({})"},
  };
  run_cases(cases);
}

// Read straight from text, a template reports a key given twice; inside an
// element, which is read from its whole value, the last one counts.
TEST(TemplateForms, repeated_keys_from_text) {
  auto twice = template_from_text(R"({"format_version":"0.1.0","name":"a","name":"b","id":"t","elements":[]})");
  ASSERT_FALSE(twice);
  EXPECT_EQ(twice.error().display(), "duplicate field `name` at line 1 column 43");

  auto collapsed = template_from_text(
      R"({"format_version":"0.1.0","id":"t","name":"T","elements":[{"key":"a","key":"b","transform":[0,0,1,1],"kind":{"type":"icon","name":"x","name":"y","color":"$colors.text"}}]})");
  ASSERT_TRUE(collapsed) << collapsed.error().display();
  const TemplateItem* item = collapsed->elements.at(0).item();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->key, "b");
  EXPECT_EQ(std::get<TemplateIcon>(item->kind).name, "y");

  // An error inside an element is placed at the element read from the text.
  auto misplaced =
      template_from_text("{\"format_version\":\"0.1.0\",\"id\":\"t\",\"name\":\"T\",\n\"elements\":[{\"key\":\"k\"}]}");
  ASSERT_FALSE(misplaced);
  EXPECT_EQ(misplaced.error().display(), "missing field `transform` at line 2 column 23");
}

TEST(TemplateForms, dimensions_write_null_when_not_finite) {
  TemplateTransform transform{
      .x = 0, .y = 0, .w = std::numeric_limits<double>::infinity(), .h = TemplateDimension::fill()};
  EXPECT_EQ(json::to_text(transform), R"({"x":0.0,"y":0.0,"w":null,"h":"fill","rotation":0.0})");
  EXPECT_EQ(json::print(json::to_value(transform)), R"({"h":"fill","rotation":0.0,"w":null,"x":0.0,"y":0.0})");
  transform.w = std::nan("");
  EXPECT_EQ(json::to_text(transform.w), "null");
}

// The committed file is what a template file looks like when written; a
// Python check (fixtures/check_template_file.py) confirms its layout and key
// order independently.
TEST(TemplateFile, written_text_is_the_committed_file_and_reads_back_equal) {
  auto tmpl = parse_template_json(read_fixture("template_showcase.json"));
  ASSERT_TRUE(tmpl) << tmpl.error().debug();
  const std::string expected = read_fixture("template_showcase.expected.json");
  EXPECT_EQ(template_file_text(*tmpl), expected);

  auto again = parse_template_json(expected);
  ASSERT_TRUE(again) << again.error().debug();
  EXPECT_EQ(*again, *tmpl);
  EXPECT_EQ(template_file_text(*again), expected);

  // The compact text and the value form carry the same template.
  auto compact = parse_template_json(template_to_text(*tmpl));
  ASSERT_TRUE(compact) << compact.error().debug();
  EXPECT_EQ(*compact, *tmpl);
  auto from_value = parse_template_json(json::print(template_to_value(*tmpl), json::Layout::Pretty));
  ASSERT_TRUE(from_value) << from_value.error().debug();
  EXPECT_EQ(*from_value, *tmpl);
}

TEST(TemplateFile, fixture_reads_as_written) {
  auto tmpl = parse_template_json(read_fixture("template_showcase.json"));
  ASSERT_TRUE(tmpl) << tmpl.error().debug();
  ASSERT_EQ(tmpl->elements.size(), 10u);
  EXPECT_EQ(tmpl->elements[2].item()->key, "headline");
  EXPECT_EQ(tmpl->elements[1].item()->opacity, 0.76f);
  const auto& text = std::get<TemplateText>(tmpl->elements[2].item()->kind);
  EXPECT_EQ(text.runs.at(0).highlight, TemplateRunHighlight::none());
  EXPECT_EQ(text.runs.at(1).highlight, TemplateRunHighlight::inherit());
  EXPECT_EQ(text.runs.at(1).italic, false);
  const RepeatZone* zone = tmpl->elements[9].zone();
  ASSERT_NE(zone, nullptr);
  EXPECT_TRUE(zone->elements.at(1).item()->transform.w.is_fill());
  ASSERT_NE(zone->elements.at(2).zone(), nullptr);
  EXPECT_EQ(zone->elements.at(2).zone()->direction, Direction::Column);
  const auto& list = std::get<ListSlot>(tmpl->slots.at("steps"));
  EXPECT_TRUE(std::get<TextSlot>(list.item.at("label")).required);
  EXPECT_EQ(std::get<TemplateTable>(tmpl->elements[7].item()->kind).labels, TableLabels(std::string("$slots.tags")));
}

}  // namespace
}  // namespace lumivale::core
