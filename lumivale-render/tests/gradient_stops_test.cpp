#include "lumivale/render/paint/gradient_stops.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace lumivale::render {
namespace {

using core::Color;
using core::GradientStop;

constexpr Color red{255, 0, 0, 255};
constexpr Color green{0, 255, 0, 255};
constexpr Color blue{0, 0, 255, 255};
constexpr Color clear_blue{0, 0, 255, 0};
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

ShadingStop shading(float offset, Color c) {
  auto unit = [](std::uint8_t v) { return static_cast<float>(v) / 255.0f; };
  return {offset, unit(c.r), unit(c.g), unit(c.b), unit(c.a)};
}

std::vector<ShadingStop> shadings(const std::vector<GradientStop>& stops) {
  std::vector<ShadingStop> out;
  for (const GradientStop& s : stops) out.push_back(shading(s.offset, s.color));
  return out;
}

struct NormalizeCase {
  std::string name;
  std::vector<GradientStop> given;
  std::vector<GradientStop> expected;
};

TEST(GradientStops, normalisation_clamps_sorts_and_covers_zero_to_one) {
  const std::vector<NormalizeCase> cases = {
      {"no stops stay none", {}, {}},
      {"a single stop at 0 gets a copy at 1", {{0.0f, red}}, {{0.0f, red}, {1.0f, red}}},
      {"a single stop at 0.5 gets copies at both ends", {{0.5f, red}}, {{0.0f, red}, {0.5f, red}, {1.0f, red}}},
      {"inner stops are extended with their own colours",
       {{0.2f, red}, {0.8f, blue}},
       {{0.0f, red}, {0.2f, red}, {0.8f, blue}, {1.0f, blue}}},
      {"stops out of order are sorted", {{1.0f, blue}, {0.0f, red}}, {{0.0f, red}, {1.0f, blue}}},
      {"equal offsets keep their given order",
       {{0.5f, blue}, {1.0f, red}, {0.5f, green}, {0.0f, red}},
       {{0.0f, red}, {0.5f, blue}, {0.5f, green}, {1.0f, red}}},
      {"offsets out of range are clamped, none dropped",
       {{2.0f, blue}, {-1.0f, red}, {0.5f, green}},
       {{0.0f, red}, {0.5f, green}, {1.0f, blue}}},
      {"infinite offsets are clamped", {{inf, blue}, {-inf, red}}, {{0.0f, red}, {1.0f, blue}}},
      {"an offset that is not a number becomes 0",
       {{0.5f, blue}, {nan, red}},
       {{0.0f, red}, {0.5f, blue}, {1.0f, blue}}},
      {"-0 sorts before 0", {{0.0f, blue}, {-0.0f, red}, {1.0f, green}}, {{0.0f, red}, {0.0f, blue}, {1.0f, green}}},
      {"stops all at 1 get a copy of the first at 0",
       {{1.0f, red}, {1.0f, blue}},
       {{0.0f, red}, {1.0f, red}, {1.0f, blue}}},
  };
  for (const NormalizeCase& c : cases) {
    EXPECT_EQ(normalize_gradient_stops(c.given), shadings(c.expected)) << c.name;
  }
}

TEST(GradientStops, colour_bytes_become_fractions_of_255) {
  std::vector<GradientStop> stops = {{0.0f, {51, 102, 255, 0}}, {1.0f, {0, 0, 0, 128}}};
  std::vector<ShadingStop> out = normalize_gradient_stops(stops);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], (ShadingStop{0.0f, 0.2f, 0.4f, 1.0f, 0.0f}));
  EXPECT_FLOAT_EQ(out[1].alpha, 128.0f / 255.0f);
}

struct ExpandCase {
  std::string name;
  std::vector<ShadingStop> given;
  std::size_t count;
  std::size_t index;  // of the stop checked
  ShadingStop expected;
};

TEST(GradientStops, segments_between_different_alphas_are_cut_in_sixteen_premultiplied) {
  const ShadingStop red0{0.0f, 1.0f, 0.0f, 0.0f, 1.0f};        // opaque red at 0
  const ShadingStop half_red0{0.0f, 1.0f, 0.0f, 0.0f, 0.5f};   // half-transparent red at 0
  const ShadingStop red_half{0.5f, 1.0f, 0.0f, 0.0f, 1.0f};    // opaque red at 0.5
  const ShadingStop clear_red1{1.0f, 1.0f, 0.0f, 0.0f, 0.0f};  // transparent red at 1
  const ShadingStop clear_blue_half{0.5f, 0.0f, 0.0f, 1.0f, 0.0f};
  const ShadingStop blue1{1.0f, 0.0f, 0.0f, 1.0f, 1.0f};
  const ShadingStop clear_blue1{1.0f, 0.0f, 0.0f, 1.0f, 0.0f};
  const std::vector<ExpandCase> cases = {
      {"no stops", {}, 0, 0, {}},
      {"equal alphas stay as given", {red0, blue1}, 2, 1, blue1},
      {"a fade to transparent keeps the opaque colour", {red0, clear_blue1}, 17, 8, {0.5f, 1.0f, 0.0f, 0.0f, 0.5f}},
      {"the first inner stop sits at 1/16", {red0, clear_blue1}, 17, 1, {0.0625f, 1.0f, 0.0f, 0.0f, 0.9375f}},
      {"the end stop closes the segment", {red0, clear_blue1}, 17, 16, clear_blue1},
      {"colours weigh by alpha", {half_red0, blue1}, 17, 8, {0.5f, 1.0f / 3.0f, 0.0f, 2.0f / 3.0f, 0.75f}},
      {"a segment from 0.5 to 1 is cut within it", {red0, red_half, clear_red1}, 18, 5, {0.625f, 1, 0, 0, 0.75f}},
      {"a hard edge between alphas is not cut", {red0, red_half, clear_blue_half, clear_blue1}, 4, 2, clear_blue_half},
  };
  for (const ExpandCase& c : cases) {
    std::vector<ShadingStop> out = expand_alpha_stops(c.given);
    ASSERT_EQ(out.size(), c.count) << c.name;
    if (c.count == 0) continue;
    const ShadingStop& s = out[c.index];
    EXPECT_FLOAT_EQ(s.offset, c.expected.offset) << c.name;
    EXPECT_FLOAT_EQ(s.red, c.expected.red) << c.name;
    EXPECT_FLOAT_EQ(s.green, c.expected.green) << c.name;
    EXPECT_FLOAT_EQ(s.blue, c.expected.blue) << c.name;
    EXPECT_FLOAT_EQ(s.alpha, c.expected.alpha) << c.name;
  }
}

TEST(GradientStops, an_alpha_that_is_not_a_number_is_cut_with_straight_colours) {
  std::vector<ShadingStop> given = {{0.0f, 1.0f, 0.0f, 0.0f, std::nanf("")}, {1.0f, 0.0f, 0.0f, 1.0f, 1.0f}};
  std::vector<ShadingStop> out = expand_alpha_stops(given);
  ASSERT_EQ(out.size(), 17u);
  EXPECT_FLOAT_EQ(out[4].red, 0.75f);
  EXPECT_FLOAT_EQ(out[4].blue, 0.25f);
  EXPECT_TRUE(std::isnan(out[4].alpha));
}

// What a straight-colour interpolator (pixman, a PDF function) shows between two stops.
ShadingStop straight_at(const std::vector<ShadingStop>& stops, float t) {
  for (std::size_t i = 1; i < stops.size(); ++i) {
    const ShadingStop& a = stops[i - 1];
    const ShadingStop& b = stops[i];
    if (t <= b.offset && b.offset > a.offset) {
      float f = (t - a.offset) / (b.offset - a.offset);
      auto lerp = [f](float x, float y) { return x + f * (y - x); };
      return {t, lerp(a.red, b.red), lerp(a.green, b.green), lerp(a.blue, b.blue), lerp(a.alpha, b.alpha)};
    }
  }
  return stops.back();
}

TEST(GradientStops, a_model_fade_from_opaque_red_to_transparent_blue_stays_red_along_its_length) {
  // Given end first, as a user may have ordered them.
  std::vector<GradientStop> model = {{1.0f, clear_blue}, {0.0f, red}};
  std::vector<ShadingStop> stops = gradient_stops(model);
  ASSERT_EQ(stops.size(), 17u);
  for (float t : {0.1f, 0.37f, 0.5f, 0.9f}) {
    ShadingStop at = straight_at(stops, t);
    EXPECT_FLOAT_EQ(at.red, 1.0f) << t;
    EXPECT_FLOAT_EQ(at.blue, 0.0f) << t;
    EXPECT_NEAR(at.alpha, 1.0f - t, 1e-6f) << t;
  }
  EXPECT_TRUE(gradient_stops({}).empty());
}

}  // namespace
}  // namespace lumivale::render
