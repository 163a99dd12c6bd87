// Template references resolved against a theme, slot values and repeat records.
#include "lumivale/core/templates/template_resolve.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/template_binding.hpp"
#include "lumivale/core/model/text_paragraph.hpp"

namespace lumivale::core {
namespace {

constexpr Color background{1, 1, 1, 255}, surface{2, 2, 2, 255}, text{3, 3, 3, 255}, accent{4, 4, 4, 255},
    positive{5, 5, 5, 255}, negative{6, 6, 6, 255}, muted{7, 7, 7, 255}, brand{8, 8, 8, 255}, brand_again{9, 9, 9, 255},
    empty_named{10, 10, 10, 255};

ThemeColors full_colors() {
  return ThemeColors{background, surface,  text,  accent,
                     positive,   negative, muted, {{"brand", brand}, {"brand", brand_again}}};
}

TEST(TemplateResolve, colour_references) {
  ThemeColors bare = full_colors();
  bare.positive.reset();
  bare.negative.reset();
  bare.muted.reset();
  bare.extra.clear();
  struct Case {
    ColorRef color;
    Color with_full;
    Color with_bare;
  };
  const Case cases[] = {
      {Color{200, 100, 50, 25}, {200, 100, 50, 25}, {200, 100, 50, 25}},
      {std::string("$colors.text"), text, text},
      {std::string("red"), text, text},  // every short text
      {std::string(""), text, text},
      {std::string("$colors.background"), background, background},
      {std::string("$colors.surface"), surface, surface},
      {std::string("$colors.accent"), accent, accent},
      {std::string("$colors.positive"), positive, accent},
      {std::string("$colors.negative"), negative, accent},
      {std::string("$colors.muted"), muted, text},
      {std::string("$colors.extra.brand"), brand, accent},  // the first of two with that name
      {std::string("$colors.extra."), accent, accent},
      {std::string("$colors.extra.sea"), accent, accent},
      {std::string("$colors.Accent"), text, text},
      {std::string("#FF0000AA-long"), text, text},
      {std::string("$colors.unknown-role"), text, text},
  };
  for (const auto& c : cases) {
    const std::string name = c.color.reference() ? *c.color.reference() : "literal";
    EXPECT_EQ(resolve_color_reference(full_colors(), c.color), c.with_full) << name;
    EXPECT_EQ(resolve_color_reference(bare, c.color), c.with_bare) << name;
  }
  ThemeColors with_empty_name = bare;
  with_empty_name.extra = {{"", empty_named}};
  EXPECT_EQ(resolve_color_reference(with_empty_name, ColorRef(std::string("$colors.extra."))), empty_named);
}

TEST(TemplateResolve, font_references) {
  const ThemeFonts fonts{"Display", "Body", "Mono"};
  const std::pair<const char*, const char*> cases[] = {
      {"$fonts.display", "Display"},
      {"$fonts.body", "Body"},
      {"$fonts.mono", "Mono"},
      {"$fonts.Body", "$fonts.Body"},
      {"$fonts.serif", "$fonts.serif"},
      {"Inter", "Inter"},
      {"", ""},
  };
  for (auto [family, expected] : cases) EXPECT_EQ(resolve_font_reference(fonts, family), expected) << family;
}

TEST(TemplateResolve, text_references) {
  const SlotValues slots{{"title", SlotValue(std::string("Hello"))},
                         {"list", SlotValue(std::vector<std::string>{"a"})},
                         {"rows", SlotValue(std::vector<SlotRecord>{{{"x", "1"}}})},
                         {"empty", SlotValue(std::string())}};
  const SlotRecord record{{"name", "Ada"}, {"", "blank field"}};
  struct Case {
    std::string text;
    const SlotRecord* item;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"", nullptr, ""},
      {"word", nullptr, "word"},
      {"$item", nullptr, "$item"},  // shorter than any reference
      {"plain words", nullptr, "plain words"},
      {"$slots.title", nullptr, "Hello"},
      {"$slots.empty", nullptr, ""},
      {"$slots.list", nullptr, std::nullopt},
      {"$slots.rows", nullptr, std::nullopt},
      {"$slots.missing", nullptr, std::nullopt},
      {"$slots.Title", nullptr, std::nullopt},
      {"$colors.text", nullptr, std::nullopt},
      {"$fonts.body", nullptr, std::nullopt},
      {"$colors.", nullptr, std::nullopt},
      {"$item.name", nullptr, std::nullopt},
      {"$item.name", &record, "Ada"},
      {"$item.", &record, "blank field"},
      {"$item.age", &record, std::nullopt},
      {"$Slots.title", nullptr, "$Slots.title"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolve_text_reference(c.text, slots, c.item), c.expected) << c.text;
  }
}

TEST(TemplateResolve, paragraphs_scale_points_only) {
  const TextList bullet{Bullet{}, 2};
  struct Case {
    std::optional<LineSpacing> spacing;
    double scale;
    std::optional<LineSpacing> expected;
  };
  const Case cases[] = {
      {LineSpacing::points(12), 0.05, LineSpacing::points(1)},  // 0.6 is raised to 1
      {LineSpacing::points(2000), 1, LineSpacing::points(1584)},
      {LineSpacing::points(30), 0.5, LineSpacing::points(15)},
      {LineSpacing::points(1000), 2, LineSpacing::points(1584)},
      {LineSpacing::points(0.1f), 3, LineSpacing::points(1)},
      {LineSpacing::points(10), 1.0 / 3.0, LineSpacing::points(static_cast<float>(10.0 / 3.0))},
      {LineSpacing::proportion(1.2f), 0.05, LineSpacing::proportion(1.2f)},
      {LineSpacing::proportion(1.2f), 40, LineSpacing::proportion(1.2f)},
      {std::nullopt, 2, std::nullopt},
  };
  for (const auto& c : cases) {
    const TextParagraph paragraph{bullet, c.spacing};
    const TextParagraph scaled = scale_paragraph(paragraph, c.scale);
    EXPECT_EQ(scaled.line_spacing, c.expected) << (c.spacing ? c.spacing->value : -1) << " x " << c.scale;
    EXPECT_EQ(scaled.list, bullet);
  }
}

}  // namespace
}  // namespace lumivale::core
