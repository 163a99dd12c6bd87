// JSON forms of template bindings, slot values, overrides and colour references.
#include <gtest/gtest.h>

#include "forms_test_support.hpp"

#include "lumivale/core/model/json/template_binding_json.hpp"

namespace lumivale::core {
namespace {

using forms_testing::reprint;
using forms_testing::reprint_value;

constexpr auto reprint_slide_template =
    reprint_value<SlideTemplate, slide_template_from_value, slide_template_to_value>;

TEST(BindingForms, edge_cases) {
  struct Case {
    std::string (*run)(std::string_view);
    std::string_view input;
    std::string_view expected;
  };
  const Case cases[] = {
      {reprint<TemplateBinding>, R"({"pack":"standard","id":"cover"})", R"({"pack":"standard","id":"cover"})"},
      {reprint_value<TemplateBinding>, R"({"pack":"standard","id":"cover","theme_id":null,"chart_labels":{}})",
       R"({"id":"cover","pack":"standard"})"},
      {reprint<TemplateBinding>, R"({"pack":"p","id":"i","chart_labels":{"theme_palette":true}})",
       R"({"pack":"p","id":"i","chart_labels":{"theme_palette":true}})"},
      {reprint<TemplateBinding>, R"({"pack":"p","id":"i","chart_labels":{"font_family":""}})",
       R"({"pack":"p","id":"i"})"},
      {reprint<TemplateBinding>, R"({"pack":"p","id":"i","slots":{"title":"Q3","items":[{"name":"Ada"}],"tags":[]}})",
       R"({"pack":"p","id":"i","slots":{"items":[{"name":"Ada"}],"tags":[],"title":"Q3"}})"},
      {reprint_value<TemplateBinding>,
       R"({"slots":{"a":"x"},"overrides":[{"key":"k","deleted":true}],"theme_revision_id":"r","theme_id":"t","id":"i","pack":"p","chart_labels":{"label_color":"$colors.text"}})",
       R"({"chart_labels":{"label_color":"$colors.text"},"id":"i","overrides":[{"deleted":true,"key":"k"}],"pack":"p","slots":{"a":"x"},"theme_id":"t","theme_revision_id":"r"})"},
      {reprint<ColorRef>, R"("#FF0000")", R"("#FF0000")"},
      {reprint<ColorRef>, R"({"r":1,"g":2,"b":3,"a":4})", R"({"r":1,"g":2,"b":3,"a":4})"},
      {reprint<ColorRef>, R"({"r":1,"g":2,"b":3})", "error: data did not match any variant of untagged enum ColorRef"},
      {reprint<ColorRef>, R"(12)", "error: data did not match any variant of untagged enum ColorRef"},
      {reprint<SlotValue>, R"("A")", R"("A")"},
      {reprint<SlotValue>, R"([{"name":"Ada"}])", R"([{"name":"Ada"}])"},
      {reprint<SlotValue>, R"(["A","B"])", R"(["A","B"])"},
      {reprint<SlotValue>, R"([])", R"([])"},
      {reprint<SlotValue>, R"([1,2])", "error: data did not match any variant of untagged enum SlotValue"},
      {reprint<Override>, R"({"key":"title","deleted":true})", R"({"key":"title","deleted":true})"},
      {reprint<Override>, R"({"key":"title","deleted":false})",
       "error: data did not match any variant of untagged enum Override"},
      {reprint<Override>, R"({"key":"title"})", "error: data did not match any variant of untagged enum Override"},
      {reprint<Override>, R"({"key":"title","prop":"opacity","value":null})",
       R"({"key":"title","prop":"opacity","value":null})"},
      {reprint<Override>, R"({"key":"t","prop":"p","value":{"b":1,"a":[1.0]}})",
       R"({"key":"t","prop":"p","value":{"a":[1.0],"b":1}})"},
      // Overrides refuse members of neither form.
      {reprint<Override>, R"({"key":"t","prop":"p","value":1,"note":"x"})",
       "error: data did not match any variant of untagged enum Override"},
      {reprint<Override>, R"({"key":"t","prop":"p","value":1,"deleted":true})",
       "error: data did not match any variant of untagged enum Override"},
      {reprint<PropOverride>, R"({"key":"t","prop":"p","value":1,"note":"x"})",
       "error: unknown field `note`, expected one of `key`, `prop`, `value` at line 1 column 38"},
      {reprint<DeleteOverride>, R"({"key":"t","prop":"p"})",
       "error: unknown field `prop`, expected `key` or `deleted` at line 1 column 17"},
      {reprint<DeleteOverride>, R"({"key":"t","deleted":false})",
       "error: invalid value: boolean `false`, expected the literal true at line 1 column 26"},
      {reprint<DeleteOverride>, R"({"key":"t","deleted":"yes"})",
       "error: invalid type: string \"yes\", expected the literal true at line 1 column 26"},
      // A slide's template field keeps whatever is no binding.
      {reprint_slide_template, R"("cover")", R"("cover")"},
      {reprint_slide_template, R"({"id":"cover","z":[1,2.5]})", R"({"id":"cover","z":[1,2.5]})"},
      {reprint_slide_template, R"({"pack":"p","id":"i","slots":{"a":[1]}})",
       R"({"id":"i","pack":"p","slots":{"a":[1]}})"},
      {reprint_slide_template, R"(["p","i"])", R"({"id":"i","pack":"p"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.run(c.input), c.expected) << c.input;
}

TEST(BindingForms, raw_template_is_kept_apart_from_a_binding) {
  auto raw = slide_template_from_text(R"({"id":"cover"})");
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->binding(), nullptr);
  ASSERT_NE(raw->raw(), nullptr);
  auto bound = slide_template_from_text(R"({"pack":"standard","id":"cover"})");
  ASSERT_TRUE(bound);
  ASSERT_NE(bound->binding(), nullptr);
  EXPECT_EQ(bound->binding()->pack, "standard");
}

TEST(BindingThemeError, display_texts) {
  EXPECT_EQ((BindingThemeError{BindingThemeError::Kind::RevisionNotFound, "t", "r"}).display(),
            "theme revision not found: t/r");
  EXPECT_EQ((BindingThemeError{BindingThemeError::Kind::IncompleteReference, "t", std::nullopt}).display(),
            "template binding has an incomplete theme reference");
  auto made = new_prop_override("k", "opacity", json::Value(0.5));
  EXPECT_EQ(made.value, json::Value(0.5));
}

}  // namespace
}  // namespace lumivale::core
