#include <gtest/gtest.h>

#include <limits>

#include "lumivale/core/model/chart.hpp"
#include "lumivale/core/model/style.hpp"
#include "lumivale/core/model/text_paragraph.hpp"

namespace lumivale::core {
namespace {

TEST(StyleKinds, names_are_exact) {
  EXPECT_EQ(shape_kind_from_name("ellipse"), ShapeKind::of(ShapeKind::Known::Ellipse));
  auto custom = shape_kind_from_name("Ellipse");
  EXPECT_TRUE(custom.is(ShapeKind::Known::Custom));
  EXPECT_EQ(custom.name(), "Ellipse");
  EXPECT_EQ(marker_kind_from_name("dot"), MarkerKind::of(MarkerKind::Known::Dot));
  EXPECT_EQ(marker_kind_from_name("diamond").name(), "diamond");
  EXPECT_EQ(ShapeKind::of(ShapeKind::Known::Path).name(), "path");
  EXPECT_EQ(font_weight_value(FontWeight::Semibold), 600);
}

TEST(StyleGradient, first_color_and_opacity) {
  EXPECT_EQ(gradient_first_color(Gradient{}), (Color{0, 0, 0, 255}));
  Gradient gradient{LinearGradient{90}, {{0.0f, {1, 2, 3, 255}}, {1.0f, {4, 5, 6, 1}}}};
  EXPECT_EQ(gradient_first_color(gradient), (Color{1, 2, 3, 255}));
  EXPECT_EQ(gradient_with_opacity(gradient, 1.5f), gradient);

  auto half = gradient_with_opacity(gradient, 0.5f);
  EXPECT_EQ(half.stops[0].color, (Color{1, 2, 3, 128}));
  EXPECT_EQ(half.stops[1].color, (Color{4, 5, 6, 1}));
  EXPECT_EQ(half.kind, gradient.kind);

  for (float opacity : {-1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    auto gone = gradient_with_opacity(gradient, opacity);
    EXPECT_EQ(gone.stops[0].color.a, 0);
    EXPECT_EQ(gone.stops[1].color.a, 0);
  }
}

TEST(ParagraphSpacing, clamps_within_range) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    LineSpacing in;
    std::optional<LineSpacing> out;
  };
  const Case cases[] = {
      {LineSpacing::proportion(0.0f), LineSpacing::proportion(0.25f)},
      {LineSpacing::proportion(12.0f), LineSpacing::proportion(10.0f)},
      {LineSpacing::points(5000.0f), LineSpacing::points(1584.0f)},
      {LineSpacing::points(0.5f), LineSpacing::points(1.0f)},
      {LineSpacing::points(14.0f), LineSpacing::points(14.0f)},
      {LineSpacing::points(inf), std::nullopt},
      {LineSpacing::proportion(std::numeric_limits<float>::quiet_NaN()), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(clamp_line_spacing(c.in), c.out);
  EXPECT_EQ(clamp_list_start(-4), 1u);
  EXPECT_EQ(clamp_list_start(40000), 32767u);
  EXPECT_EQ(clamp_list_start_unsigned(~0ull), 32767u);
}

TEST(ChartHelpers, decimal_comma_and_builtin_fonts) {
  for (std::string_view tag : {"fr", "FR", "fr-CA", "Fr_be"}) EXPECT_EQ(language_decimal_comma(tag), ",") << tag;
  for (std::string_view tag : {"fra", "f", "en-FR", "-fr", ""})
    EXPECT_EQ(language_decimal_comma(tag), std::nullopt) << tag;
  for (std::string_view yes : {"Sora", "INTER", "JetBrains Mono"}) EXPECT_TRUE(is_builtin_font_family(yes)) << yes;
  for (std::string_view no : {"Inter Tight", " Sora", "JetBrains  Mono"})
    EXPECT_FALSE(is_builtin_font_family(no)) << no;
}

TEST(ChartDefaults, axes_differ) {
  ChartElement chart;
  EXPECT_FALSE(chart.axis_x.grid);
  EXPECT_TRUE(chart.axis_y.grid);
  EXPECT_EQ(chart.bar_width_ratio, 0.7);
  EXPECT_EQ(chart.area_opacity, 0.25f);
}

}  // namespace
}  // namespace lumivale::core
