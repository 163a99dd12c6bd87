#include "lumivale/core/commands/decimal_separator.hpp"

#include <gtest/gtest.h>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/element.hpp"
#include "lumivale/core/model/template_binding.hpp"

namespace lumivale::core {
namespace {

using Pair = std::pair<std::string, std::string>;

TEST(DecimalSeparatorChange, follows_the_french_primary_subtag) {
  struct Case {
    std::string_view from, to;
    std::optional<Pair> expected;
  };
  const Case cases[] = {
      {"fr-CA", "en-GB", Pair{",", ""}},  {"en", "fr", Pair{"", ","}},   {"de", "FR_be", Pair{"", ","}},
      {"en", "de", std::nullopt},         {"FR_be", "fr", std::nullopt}, {"fr", "Fr-CH", std::nullopt},
      {"fra", "en", std::nullopt},  // three letters: not the French subtag
      {"fr", "fra", Pair{",", ""}},       {"fr", "", Pair{",", ""}},     {"-fr", "en", std::nullopt},
      {"en-FR", "fr-x-a", Pair{"", ","}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decimal_separator_change(c.from, c.to), c.expected) << c.from << " -> " << c.to;
  }
}

Element chart_element(std::string separator, std::optional<std::string> template_key = std::nullopt) {
  ChartElement chart;
  chart.decimal_separator = std::move(separator);
  Element element;
  element.template_key = std::move(template_key);
  element.kind = chart;
  return element;
}

Slide bound_slide(ChartLabels labels) {
  TemplateBinding binding;
  binding.pack = "pack";
  binding.id = "chart";
  binding.chart_labels = std::move(labels);
  Slide slide;
  slide.template_binding = SlideTemplate(std::move(binding));
  return slide;
}

const std::string& separator_of(const Slide& slide, std::size_t index) {
  return slide.elements.at(index).kind.as<ChartElement>()->decimal_separator;
}

const ChartLabels& labels_of(const Slide& slide) { return slide.template_binding->binding()->chart_labels; }

TEST(ReplaceChartDecimalSeparator, free_charts_only) {
  Slide slide;
  slide.elements = {chart_element(","), chart_element(";"), chart_element(",", "tpl.chart"), chart_element("")};
  TextElement text;
  slide.elements.push_back(Element{.kind = text});

  auto changed = replace_chart_decimal_separator(slide, ",", "", true);
  EXPECT_TRUE(changed);
  EXPECT_TRUE(changed.free_charts);
  EXPECT_FALSE(changed.chart_labels);
  EXPECT_EQ(separator_of(slide, 0), "");
  EXPECT_EQ(separator_of(slide, 1), ";");
  EXPECT_EQ(separator_of(slide, 2), ",");  // made by the template
  EXPECT_EQ(separator_of(slide, 3), "");

  EXPECT_FALSE(replace_chart_decimal_separator(slide, ",", "", true));
}

TEST(ReplaceChartDecimalSeparator, binding_labels) {
  struct Case {
    std::string_view name;
    ChartLabels labels;
    std::string_view from, to;
    bool include_binding;
    bool changed;
    std::string_view separator_after;
  };
  const ChartLabels palette{.decimal_separator = ".", .theme_palette = true};
  const ChartLabels only_comma{.decimal_separator = ","};
  const ChartLabels font_and_comma{.font_family = "Inter", .decimal_separator = ","};
  const ChartLabels empty_separator{.font_family = "Inter"};
  const ChartLabels semicolon{.decimal_separator = ";", .theme_palette = true};
  const Case cases[] = {
      {"a point counts as the default", palette, "", ",", true, true, ","},
      {"labels never become empty", only_comma, ",", "", true, true, "."},
      {"other content keeps them non-empty", font_and_comma, ",", "", true, true, ""},
      {"empty matches the default", empty_separator, "", ",", true, true, ","},
      {"another separator stays", semicolon, "", ",", true, false, ";"},
      {"not asked to touch the binding", palette, "", ",", false, false, "."},
      {"empty labels are not a style", ChartLabels{}, "", ",", true, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    Slide slide = bound_slide(c.labels);
    auto changed = replace_chart_decimal_separator(slide, c.from, c.to, c.include_binding);
    EXPECT_EQ(static_cast<bool>(changed), c.changed);
    EXPECT_EQ(changed.chart_labels, c.changed);
    EXPECT_EQ(labels_of(slide).decimal_separator, c.separator_after);
    if (!c.changed) {
      EXPECT_EQ(labels_of(slide), c.labels);
    }
  }
}

TEST(ReplaceChartDecimalSeparator, slides_without_a_readable_binding) {
  Slide raw;
  raw.template_binding = SlideTemplate(json::Value());
  raw.elements = {chart_element(",")};
  auto changed = replace_chart_decimal_separator(raw, ",", "", true);
  EXPECT_TRUE(changed.free_charts);
  EXPECT_FALSE(changed.chart_labels);
  EXPECT_FALSE(slide_uses_decimal_separator(raw, ";", ".", true));
}

TEST(SlideUsesDecimalSeparator, old_or_new_separator) {
  struct Case {
    std::string_view name;
    Slide slide;
    std::string_view from, to;
    bool include_binding;
    bool expected;
  };
  Slide free_comma;
  free_comma.elements = {chart_element(",")};
  Slide free_new;  // replacing changes nothing, yet the slide is recorded
  free_new.elements = {chart_element("")};
  Slide bound_only;
  bound_only.elements = {chart_element(",", "tpl")};
  Slide free_other;
  free_other.elements = {chart_element(";")};
  const Case cases[] = {
      {"free chart with the old separator", free_comma, ",", "", false, true},
      {"free chart with the new separator", free_new, ",", "", false, true},
      {"template chart only", bound_only, ",", "", true, false},
      {"another separator", free_other, ",", "", true, false},
      {"labels with a point, old empty", bound_slide({.decimal_separator = "."}), "", ",", true, true},
      {"labels with a point, new empty", bound_slide({.decimal_separator = "."}), ",", "", true, true},
      {"labels with the new comma", bound_slide({.decimal_separator = ","}), "", ",", true, true},
      {"labels not asked for", bound_slide({.decimal_separator = ","}), "", ",", false, false},
      {"labels with another separator", bound_slide({.decimal_separator = ";"}), "", ",", true, false},
      {"empty labels", bound_slide({}), "", ",", true, false},
      {"no charts", Slide{}, "", ",", true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(slide_uses_decimal_separator(c.slide, c.from, c.to, c.include_binding), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace lumivale::core
