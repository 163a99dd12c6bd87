#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumivale/core/geometry/color_math.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/element.hpp"

namespace lumivale::core {
namespace {

constexpr Color black{0, 0, 0, 255};
constexpr Color white{255, 255, 255, 255};
constexpr Color red{255, 0, 0, 255};

TEST(ContrastRatio, table) {
  struct Case {
    Color a;
    Color b;
    double expected;
  };
  const std::vector<Case> cases = {
      {black, white, 21.0},
      {white, black, 21.0},
      {red, red, 1.0},
      {Color{0, 0, 0, 0}, Color{255, 255, 255, 7}, 21.0},  // alpha plays no part
      {Color{10, 10, 10, 255}, black, (0.2126 + 0.7152 + 0.0722) * (10 / 255.0 / 12.92) / 0.05 + 1.0},
  };
  for (const auto& c : cases) EXPECT_NEAR(contrast_ratio(c.a, c.b), c.expected, 1e-9);
  EXPECT_NEAR(contrast_ratio(red, white), 3.998476, 1e-6);
}

TEST(MixColors, table) {
  struct Case {
    Color a;
    double t;
    Color b;
    Color expected;
  };
  const std::vector<Case> cases = {
      {Color{10, 20, 30, 40}, 1.7, Color{200, 100, 0, 0}, Color{10, 20, 30, 255}},
      {Color{10, 20, 30, 40}, -0.2, Color{200, 100, 0, 0}, Color{200, 100, 0, 255}},
      {white, 0.5, black, Color{128, 128, 128, 255}},                        // 127.5 rounds up
      {Color{0, 1, 3, 255}, 0.5, Color{0, 0, 0, 255}, Color{0, 1, 2, 255}},  // 0.5 and 1.5 away from zero
      {white, std::numeric_limits<double>::quiet_NaN(), red, red},           // NaN covers nothing
  };
  for (const auto& c : cases) EXPECT_EQ(mix_colors(c.a, c.t, c.b), c.expected);
}

class FakeProbe : public ImageProbe {
 public:
  std::optional<ImageSize> size;
  std::optional<Color> color;
  int size_calls = 0;
  std::vector<Region> regions;

  std::optional<ImageSize> image_size(std::string_view) override {
    ++size_calls;
    return size;
  }
  std::optional<Color> region_color(std::string_view, const Region& region) override {
    regions.push_back(region);
    return color;
  }
};

ElementId id(std::uint64_t n) { return ElementId{Ulid{0, n}}; }

Element text_at(Transform t, float opacity = 1.0f) {
  Element element;
  element.id = id(100);
  element.transform = t;
  element.opacity = opacity;
  element.kind = TextElement{};
  return element;
}

Element shape_at(Transform t, std::optional<Color> fill, float opacity = 1.0f) {
  Element element;
  element.id = id(1);
  element.transform = t;
  element.opacity = opacity;
  ShapeElement shape;
  shape.fill = fill;
  element.kind = shape;
  return element;
}

Slide slide_with(Color background, std::vector<Element> elements) {
  Slide slide;
  slide.size = {100, 100};
  slide.background = background;
  slide.elements = std::move(elements);
  return slide;
}

TEST(TextBackgroundContrast, plain_background_and_opacity) {
  FakeProbe probe;
  EXPECT_EQ(text_background_contrast(slide_with(white, {text_at({10, 10, 50, 20})}), 0, black, probe), 21.0);
  const auto half = text_background_contrast(slide_with(white, {text_at({10, 10, 50, 20}, 0.5f)}), 0, black, probe);
  EXPECT_EQ(half, contrast_ratio(Color{128, 128, 128, 255}, white));
  EXPECT_FALSE(text_background_contrast(slide_with(white, {text_at({10, 10, 50, 20})}), 1, black, probe));
  EXPECT_FALSE(text_background_contrast(slide_with(white, {shape_at({0, 0, 10, 10}, red)}), 0, black, probe));
}

TEST(TextBackgroundContrast, only_shapes_under_the_centre_count) {
  FakeProbe probe;
  // Covers most of the text but stops just short of its centre (35, 20).
  Element near = shape_at({0, 0, 34.9, 100}, black);
  Element image;
  image.transform = {0, 0, 100, 100, 0};
  image.kind = ImageElement{};
  const auto ratio =
      text_background_contrast(slide_with(white, {near, image, text_at({10, 10, 50, 20})}), 2, black, probe);
  EXPECT_EQ(ratio, 21.0);
  // Bounds included: an edge through the centre counts.
  Element touching = shape_at({0, 0, 35, 100}, black);
  EXPECT_EQ(text_background_contrast(slide_with(white, {touching, text_at({10, 10, 50, 20})}), 1, black, probe), 1.0);
}

TEST(TextBackgroundContrast, opaque_shape_hides_the_image) {
  FakeProbe probe;  // answers nothing: asking it would give no result
  Slide slide = slide_with(white, {shape_at({0, 0, 100, 100}, red), text_at({10, 10, 50, 20})});
  slide.background_image = BackgroundImage{.asset = "assets/a.png"};
  EXPECT_EQ(text_background_contrast(slide, 1, black, probe), contrast_ratio(black, red));
  EXPECT_EQ(probe.size_calls, 0);
  slide.elements.erase(slide.elements.begin());
  EXPECT_FALSE(text_background_contrast(slide, 0, black, probe));
  EXPECT_EQ(probe.size_calls, 1);
}

TEST(TextBackgroundContrast, gradient_over_partial_image_gives_six_candidates) {
  FakeProbe probe;
  probe.size = ImageProbe::ImageSize{100, 50};
  probe.color = black;
  Element gradient = shape_at({0, 0, 100, 100}, std::nullopt, 0.5f);
  gradient.kind.as<ShapeElement>()->fill_gradient = Gradient{
      GradientKind{}, {{0.0f, Color{255, 0, 0, 255}}, {0.5f, Color{0, 255, 0, 255}}, {1.0f, Color{0, 0, 255, 255}}}};
  Slide slide = slide_with(white, {gradient, text_at({0, 0, 100, 50})});
  // Contained, the image fills the band y 25..75; the text's lower half lies on it.
  slide.background_image = BackgroundImage{.asset = "assets/a.png", .fit = ImageFit::Contain};
  const auto ratio = text_background_contrast(slide, 1, white, probe);
  ASSERT_EQ(probe.regions.size(), 1u);
  EXPECT_DOUBLE_EQ(probe.regions[0].x, 0.0);
  EXPECT_DOUBLE_EQ(probe.regions[0].y, 0.0);
  EXPECT_DOUBLE_EQ(probe.regions[0].w, 1.0);
  EXPECT_DOUBLE_EQ(probe.regions[0].h, 0.5);
  // White text is worst on green blended onto white, the brightest of the six.
  EXPECT_EQ(ratio, contrast_ratio(white, Color{128, 255, 128, 255}));
  // Without the second candidate (the text wholly on the image) the worst is green on black.
  slide.elements[1].transform = {0, 30, 100, 40, 0};
  EXPECT_EQ(text_background_contrast(slide, 1, white, probe), contrast_ratio(white, Color{0, 128, 0, 255}));
}

TEST(TextBackgroundContrast, many_layers_fall_back_to_a_range) {
  auto ratio_with_stops = [](int count) {
    Gradient gradient{GradientKind{}, {}};
    for (int i = 0; i < count; ++i) {
      const auto v = static_cast<std::uint8_t>(i * 3);
      gradient.stops.push_back({0.0f, Color{v, v, v, 128}});
    }
    Element shape = shape_at({0, 0, 100, 100}, std::nullopt);
    shape.kind.as<ShapeElement>()->fill_gradient = gradient;
    FakeProbe probe;
    return text_background_contrast(slide_with(white, {shape, text_at({10, 10, 50, 20})}), 1, Color{200, 200, 0, 255},
                                    probe);
  };
  const auto set_form = ratio_with_stops(64);
  ASSERT_TRUE(set_form);
  EXPECT_GT(*set_form, 1.0);
  EXPECT_EQ(ratio_with_stops(65), 1.0);  // the text lies inside the range
}

TEST(TextBackgroundContrast, text_outside_slide_uses_background_and_overlay) {
  FakeProbe probe;
  probe.size = ImageProbe::ImageSize{10, 10};
  probe.color = red;
  Slide slide = slide_with(white, {text_at({200, 200, 50, 20})});
  slide.background_image = BackgroundImage{.asset = "assets/a.png", .overlay = Color{0, 0, 0, 128}};
  EXPECT_EQ(text_background_contrast(slide, 0, black, probe), contrast_ratio(black, Color{127, 127, 127, 255}));
  EXPECT_TRUE(probe.regions.empty());
  // A region the probe cannot average gives no result.
  slide.elements[0].transform = {10, 10, 50, 20, 0};
  probe.color.reset();
  EXPECT_FALSE(text_background_contrast(slide, 0, black, probe));
}

}  // namespace
}  // namespace lumivale::core
