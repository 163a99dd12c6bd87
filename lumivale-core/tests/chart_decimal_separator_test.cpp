// Chart decimal separators following a change of the deck's language.
#include <gtest/gtest.h>

#include "lumivale/core/chart_decimal_separator.hpp"
#include "lumivale/core/deck.hpp"

namespace lumivale::core {
namespace {

using Change = std::optional<std::pair<std::string, std::string>>;

Element chart(std::string separator, std::optional<std::string> template_key = std::nullopt) {
  Element out;
  out.template_key = std::move(template_key);
  ChartElement kind;
  kind.decimal_separator = std::move(separator);
  out.kind = std::move(kind);
  return out;
}

Slide bound_slide(ChartLabels labels, std::vector<Element> elements = {}) {
  Slide slide;
  slide.elements = std::move(elements);
  TemplateBinding binding;
  binding.chart_labels = std::move(labels);
  slide.template_binding = SlideTemplate(std::move(binding));
  return slide;
}

std::vector<std::string> separators(const Slide& slide) {
  std::vector<std::string> out;
  for (const auto& element : slide.elements) {
    if (const auto* c = element.kind.as<ChartElement>()) out.push_back(c->decimal_separator);
  }
  return out;
}

const ChartLabels& labels_of(const Slide& slide) { return slide.template_binding->binding()->chart_labels; }

TEST(Decimal_separator, change_between_languages) {
  const std::tuple<std::string_view, std::string_view, Change> cases[] = {
      {"fr-CA", "en-GB", std::pair{std::string(","), std::string()}},
      {"en", "fr", std::pair{std::string(), std::string(",")}},
      {"en", "de", std::nullopt},
      {"FR_be", "fr", std::nullopt},
      {"fra", "en", std::nullopt},
      {"", "fR", std::pair{std::string(), std::string(",")}},
  };
  for (const auto& [from, to, expected] : cases) EXPECT_EQ(decimal_separator_change(from, to), expected) << from << to;
}

TEST(Decimal_separator, free_charts_with_the_old_separator_change) {
  Slide slide;
  slide.elements = {chart(","), chart(";"), chart(",", "graphique1"), chart(""), Element{}};
  EXPECT_TRUE(slide_uses_decimal_separator(slide, ",", "", false));
  EXPECT_TRUE(replace_chart_decimal_separator(slide, ",", "", false));
  EXPECT_EQ(separators(slide), (std::vector<std::string>{"", ";", ",", ""}));
  // Already on the new separator: still in use, but nothing left to change.
  EXPECT_TRUE(slide_uses_decimal_separator(slide, ",", "", false));
  EXPECT_FALSE(replace_chart_decimal_separator(slide, ",", "", false));

  Slide untouched;
  untouched.elements = {chart(";"), chart(",", "k")};
  EXPECT_FALSE(slide_uses_decimal_separator(untouched, ",", "", true));
  EXPECT_FALSE(replace_chart_decimal_separator(untouched, ",", "", true));
}

TEST(Decimal_separator, binding_labels_on_request) {
  // "." stands for the default separator in labels.
  Slide palette = bound_slide(ChartLabels{.decimal_separator = ".", .theme_palette = true});
  EXPECT_TRUE(slide_uses_decimal_separator(palette, "", ",", true));
  EXPECT_TRUE(replace_chart_decimal_separator(palette, "", ",", true));
  EXPECT_EQ(labels_of(palette).decimal_separator, ",");

  // Labels holding nothing but the separator keep "." rather than become empty.
  Slide only_separator = bound_slide(ChartLabels{.decimal_separator = ","});
  EXPECT_TRUE(replace_chart_decimal_separator(only_separator, ",", "", true));
  EXPECT_EQ(labels_of(only_separator).decimal_separator, ".");
  EXPECT_FALSE(labels_of(only_separator).empty());

  Slide styled = bound_slide(ChartLabels{.font_family = "$fonts.body", .decimal_separator = ","});
  EXPECT_TRUE(replace_chart_decimal_separator(styled, ",", "", true));
  EXPECT_EQ(labels_of(styled).decimal_separator, "");

  // Without the flag the labels are neither read nor changed.
  Slide ignored = bound_slide(ChartLabels{.decimal_separator = ","});
  EXPECT_FALSE(slide_uses_decimal_separator(ignored, ",", "", false));
  EXPECT_FALSE(replace_chart_decimal_separator(ignored, ",", "", false));
  EXPECT_EQ(labels_of(ignored).decimal_separator, ",");

  // Empty labels, another separator, or a raw template: nothing to do.
  Slide empty = bound_slide(ChartLabels{});
  EXPECT_FALSE(slide_uses_decimal_separator(empty, "", ",", true));
  EXPECT_FALSE(replace_chart_decimal_separator(empty, "", ",", true));
  EXPECT_TRUE(labels_of(empty).empty());
  Slide other = bound_slide(ChartLabels{.decimal_separator = ";"});
  EXPECT_FALSE(slide_uses_decimal_separator(other, ",", "", true));
  EXPECT_FALSE(replace_chart_decimal_separator(other, ",", "", true));
  Slide raw;
  raw.template_binding = SlideTemplate(json::Value("x"));
  EXPECT_FALSE(slide_uses_decimal_separator(raw, ",", "", true));
  EXPECT_FALSE(replace_chart_decimal_separator(raw, ",", "", true));

  // Free charts and labels change together.
  Slide both = bound_slide(ChartLabels{.theme_palette = true}, {chart(""), chart("", "k")});
  EXPECT_TRUE(replace_chart_decimal_separator(both, "", ",", true));
  EXPECT_EQ(separators(both), (std::vector<std::string>{",", ""}));
  EXPECT_EQ(labels_of(both).decimal_separator, ",");
}

}  // namespace
}  // namespace lumivale::core
