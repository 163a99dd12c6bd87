// Queries over whole templates, the template store and the equality tests of
// overrides and run styles.
#include <gtest/gtest.h>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/json/model_readers.hpp"
#include "lumivale/core/model/json/template_binding_json_calls.hpp"
#include "lumivale/core/model/json/template_json_calls.hpp"
#include "lumivale/core/model/template_store.hpp"
#include "lumivale/core/templates/template_queries.hpp"

namespace lumivale::core {
namespace {

Template template_of(std::string_view elements) {
  const std::string text = R"({"format_version":"0.1.0","id":"t","name":"T","elements":)" + std::string(elements) + "}";
  auto read = template_from_text(text);
  EXPECT_TRUE(read) << read.error().display() << "\n" << text;
  return read ? *read : Template{};
}

std::string item(std::string_view key, std::string_view kind) {
  return R"({"key":")" + std::string(key) + R"(","transform":[0,0,10,10],"kind":)" + std::string(kind) + "}";
}

std::string zone(std::string_view elements) {
  return R"({"repeat":{"slot":"s","zone":[0,0,1,1],"direction":"row","elements":)" + std::string(elements) + "}}";
}

std::string image(std::string_view asset) {
  return item("i", R"({"type":"image","asset":")" + std::string(asset) + R"("})");
}

std::string chart() { return item("c", R"({"type":"chart","data":"$slots.d","kind":"bars"})"); }

std::string decor(std::string_view color) {
  return item("d", R"({"type":"decor","motif":"dots","color":")" + std::string(color) + R"("})");
}

TEST(TemplateQueries, image_assets_leave_out_references_and_repeats) {
  struct Case {
    std::string elements;
    std::set<std::string> expected;
  };
  const Case cases[] = {
      {"[" + image("$slots.image") + "]", {}},
      {"[" + image("assets/a.png") + "," + image("assets/a.png") + "]", {"assets/a.png"}},
      {"[" + image("$item.photo") + "," + image("$colors.x") + "," + image("$fonts.x") + "," + image("") + "]", {}},
      // Prefixes without their dot are plain paths.
      {"[" + image("$slots") + "," + image("$item") + "]", {"$item", "$slots"}},
      {"[" + image("b.png") + "," + zone("[" + zone("[" + image("a.png") + "]") + "]") + "," + decor("$colors.text") +
           "]",
       {"a.png", "b.png"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(template_image_assets(template_of(c.elements)), c.expected) << c.elements;
  }
  std::set<std::string> held{"kept.png"};
  collect_template_image_assets(template_of("[" + image("z.png") + "]").elements, held);
  EXPECT_EQ(held, (std::set<std::string>{"kept.png", "z.png"}));
}

TEST(TemplateQueries, missing_extra_colours_once_in_order_of_use) {
  ThemeColors colors;
  colors.extra = {NamedColor{"brand", {}}, NamedColor{"ink", {}}};
  struct Case {
    std::string elements;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"[" + decor("$colors.extra.brand") + "," + decor("$colors.extra.sea") + "," + decor("$colors.extra.brand") + "]",
       {"sea"}},
      {"[" + decor("$colors.extra.Brand") + "," + decor("$colors.extra.") + "," + decor("$colors.extra.Brand") + "]",
       {"Brand", ""}},
      // Not extra-colour references.
      {"[" + decor("$colors.extra") + "," + decor("$colors.accent") + "," + decor("extra.sea") + "]", {}},
      // Text: its colour, its highlight, then run colours, then run highlights.
      {"[" +
           item("t",
                R"({"type":"text","content":"x","font_family":"F","font_size":1,"weight":"regular","align":"left",)"
                R"("color":"$colors.extra.a","highlight":"$colors.extra.b","runs":[)"
                R"({"text":"1","highlight":"$colors.extra.e","color":"$colors.extra.c"},)"
                R"({"text":"2","highlight":null,"color":"$colors.extra.d"}]})") +
           "]",
       {"a", "b", "c", "d", "e"}},
      {"[" +
           item(
               "s",
               R"({"type":"shape","shape":"rectangle","fill":"$colors.extra.a","stroke":{"color":"$colors.extra.c","width":1},)"
               R"("shadow":{"color":"$colors.extra.d","blur":1,"dx":0,"dy":0},)"
               R"("fill_gradient":{"kind":{"type":"linear","angle":0},"stops":[[0,"$colors.extra.b"]]}})") +
           "," +
           zone("[" +
                item("g", R"({"type":"table","border":{"color":"$colors.extra.e","width":1},)"
                          R"("header_fill":"$colors.extra.f","body_fill":"$colors.extra.g",)"
                          R"("text_color":"$colors.extra.h","header_text_color":"$colors.extra.i"})") +
                "]") +
           "," +
           item(
               "p",
               R"({"type":"image","asset":"a","filter":{"type":"duotone","shadow":"$colors.extra.j","highlight":"$colors.extra.k"}})") +
           "," + item("c", R"({"type":"chart","data":"$slots.d","kind":"bars","label_color":"$colors.extra.l"})") +
           "," + item("n", R"({"type":"icon","name":"star","color":"$colors.extra.m"})") + "]",
       {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(missing_extra_colors(template_of(c.elements), colors), c.expected) << c.elements;
  }
}

TEST(TemplateQueries, literal_styles_of_every_element) {
  const std::string red = R"({"r":255,"g":0,"b":0,"a":255})";
  auto tmpl = template_of("[" + item("d", R"({"type":"decor","motif":"dots","color":)" + red + "}") + "," +
                          zone("[" + item("g", R"({"type":"table","font_family":"Georgia"})") + "]") + "," +
                          decor("$colors.text") + "]");
  EXPECT_EQ(template_literal_styles(tmpl), (std::vector<LiteralStyle>{{"d", red}, {"g", "Georgia"}}));
}

TEST(TemplateQueries, default_chart_labels_by_language) {
  const ChartLabels full{ColorRef(std::string("$colors.text")), "$fonts.body", "", true};
  auto with_comma = full;
  with_comma.decimal_separator = ",";
  struct Case {
    std::string elements;
    std::string_view language;
    ChartLabels expected;
  };
  const Case cases[] = {
      {"[" + decor("$colors.text") + "]", "fr", ChartLabels{}},
      {"[]", "en", ChartLabels{}},
      {"[" + chart() + "]", "fr", with_comma},
      {"[" + chart() + "]", "FR", with_comma},
      {"[" + chart() + "]", "fr-CA", with_comma},
      {"[" + chart() + "]", "fr_BE", with_comma},
      {"[" + chart() + "]", "Fr-ca", with_comma},
      {"[" + chart() + "]", "en-US", full},
      {"[" + chart() + "]", "fra", full},
      {"[" + chart() + "]", "", full},
      {"[" + chart() + "]", "-fr", full},
      {"[" + decor("$colors.text") + "," + zone("[" + zone("[" + chart() + "]") + "]") + "]", "en", full},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(default_chart_labels(template_of(c.elements), c.language), c.expected) << c.elements << " " << c.language;
  }
  EXPECT_TRUE(default_chart_labels(template_of("[]"), "fr").empty());
}

TEST(TemplateQueries, chart_found_at_any_depth) {
  auto tmpl = template_of("[" + zone("[" + decor("$colors.text") + "," + zone("[" + chart() + "]") + "]") + "," +
                          zone("[" + decor("$colors.text") + "]") + "," + chart() + "]");
  ASSERT_EQ(tmpl.elements.size(), 3u);
  EXPECT_TRUE(template_element_has_chart(tmpl.elements[0]));
  EXPECT_FALSE(template_element_has_chart(tmpl.elements[1]));
  EXPECT_TRUE(template_element_has_chart(tmpl.elements[2]));
}

TEST(TemplateQueries, colour_reference_json_text) {
  EXPECT_EQ(color_ref_to_json_text(ColorRef(Color{1, 2, 3, 255})), R"({"r":1,"g":2,"b":3,"a":255})");
  EXPECT_EQ(color_ref_to_json_text(ColorRef(std::string("$colors.accent"))), R"("$colors.accent")");
  EXPECT_EQ(color_ref_to_json_text(ColorRef(std::string("a\"b\\c\n"))), R"("a\"b\\c\n")");
}

TEST(TemplateQueries, override_equality) {
  auto prop = [](std::string key, std::string name, std::string_view value) {
    return Override(new_prop_override(std::move(key), std::move(name), *json::parse(value)));
  };
  struct Case {
    Override a;
    Override b;
    bool equal;
  };
  const Case cases[] = {
      {prop("k", "opacity", "1"), prop("k", "opacity", "1"), true},
      {prop("k", "opacity", "1"), prop("k", "opacity", "1.0"), false},
      {prop("k", "opacity", "-1"), prop("k", "opacity", "-1.0"), false},
      {prop("k", "opacity", "1"), prop("j", "opacity", "1"), false},
      {prop("k", "opacity", "1"), prop("k", "locked", "1"), false},
      {prop("k", "v", R"({"b":[1,null],"a":"x"})"), prop("k", "v", R"({"a":"x","b":[1,null]})"), true},
      {prop("k", "v", R"({"a":"x"})"), prop("k", "v", R"({"a":"x","b":null})"), false},
      {prop("k", "v", "[1,2]"), prop("k", "v", "[1,2,3]"), false},
      {prop("k", "v", "[1,2]"), prop("k", "v", "[2,1]"), false},
      {prop("k", "v", "null"), prop("k", "v", "false"), false},
      {DeleteOverride{"k"}, DeleteOverride{"k"}, true},
      {DeleteOverride{"k"}, DeleteOverride{"j"}, false},
      {DeleteOverride{"k"}, prop("k", "deleted", "true"), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(override_eq(c.a, c.b), c.equal) << override_to_text(c.a) << " vs " << override_to_text(c.b);
    EXPECT_EQ(override_eq(c.b, c.a), c.equal);
  }
}

TEST(TemplateQueries, run_style_equality_ignores_only_the_text) {
  const TemplateRun base{.text = "a", .italic = false, .size = 12.0f};
  TemplateRun other_text = base;
  other_text.text = "b";
  TemplateRun no_italic = base;
  no_italic.italic.reset();
  TemplateRun nan_size = base;
  nan_size.size = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(run_style_eq(base, other_text));
  EXPECT_FALSE(run_style_eq(base, no_italic));
  EXPECT_FALSE(run_style_eq(nan_size, nan_size));
}

TEST(TemplateStore, insertion_under_pack_and_own_id) {
  auto named = [](std::string id, std::string name) {
    Template tmpl;
    tmpl.id = std::move(id);
    tmpl.name = std::move(name);
    return tmpl;
  };
  TemplateStore store;
  template_store_insert(store, "base", named("cover", "first"));
  template_store_insert(store, "base", named("cover", "second"));
  const std::string pack = "other";
  template_store_insert_str(store, std::string_view(pack), named("cover", "third"));

  ASSERT_NE(find_deck_template(store, "base", "cover"), nullptr);
  EXPECT_EQ(find_deck_template(store, "base", "cover")->name, "second");
  ASSERT_NE(find_deck_template(store, "other", "cover"), nullptr);
  EXPECT_EQ(find_deck_template(store, "other", "cover")->name, "third");
  EXPECT_EQ(find_deck_template(store, "Base", "cover"), nullptr);
  EXPECT_EQ(find_deck_template(store, "base", "Cover"), nullptr);
  EXPECT_EQ(store.packs().size(), 2u);
  EXPECT_EQ(store.packs().at("base").size(), 1u);
}

// The named readers are the model codecs over a value tree.
TEST(ModelReaders, lists_records_and_forms) {
  auto value = [](std::string_view text) { return *json::parse(text); };
  EXPECT_EQ(*value_read_f64_list_core(value("[1,-2,2.5]")), (std::vector<double>{1, -2, 2.5}));
  EXPECT_FALSE(value_read_f64_list_core(value(R"([1,"2"])")));
  EXPECT_EQ(*value_read_optional_color_list_core(value("[null,[1,2,3,4]]")),
            (std::vector<std::optional<Color>>{std::nullopt, Color{1, 2, 3, 4}}));
  EXPECT_FALSE(value_read_optional_color_list_core(value(R"([null,"red"])")));
  EXPECT_FALSE(value_read_text_list_core(value(R"(["a",null])")));
  EXPECT_EQ(*font_weight_from_json_value(value(R"({"bold":null})")), FontWeight::Bold);
  EXPECT_FALSE(font_weight_from_json_value(value(R"({"bold":null,"light":null})")));
  EXPECT_EQ(*stroke_dash_from_json_value(value("null")), std::nullopt);
  EXPECT_FALSE(stroke_dash_from_json_value(value("[4]")));
  EXPECT_EQ(*transform_from_json_value(value("[1,2,3,4]")), (Transform{1, 2, 3, 4, 0}));

  EXPECT_TRUE(value_read_json_array_core(value("[1,{}]")));
  EXPECT_FALSE(value_read_json_array_core(value("{}")));
  EXPECT_TRUE(value_read_json_object_core(value(R"({"a":[]})")));
  EXPECT_FALSE(value_read_json_object_core(value("[]")));

  const auto object_item =
      value(R"({"key":"a","transform":[0,0,1,1],"kind":{"type":"icon","name":"x","color":"$colors.text"}})");
  const auto array_item = value(R"(["a",[0,0,1,1],1.0,false,{"type":"icon","name":"x","color":"$colors.text"}])");
  ASSERT_TRUE(value_read_template_item_core(object_item));
  EXPECT_EQ(*value_read_template_item_seq_core(array_item), *value_read_template_item_core(object_item));
  EXPECT_FALSE(value_read_template_item_core(array_item));
  EXPECT_FALSE(value_read_template_item_seq_core(object_item));
  const auto object_zone = value(R"({"slot":"s","zone":[0,0,1,1],"direction":"column","elements":[]})");
  ASSERT_TRUE(value_read_repeat_zone_core(object_zone));
  EXPECT_EQ(value_read_repeat_zone_core(object_zone)->direction, Direction::Column);
  EXPECT_FALSE(value_read_repeat_zone_seq_core(object_zone));
}

}  // namespace
}  // namespace lumivale::core
