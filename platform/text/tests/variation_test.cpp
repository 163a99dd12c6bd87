#include "lumivale/text/variation.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "font_files.hpp"

namespace lumivale::text {
namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& out, int value) {
  out.push_back(std::uint8_t((value >> 8) & 0xFF));
  out.push_back(std::uint8_t(value & 0xFF));
}
void put32(Bytes& out, std::int64_t value) {
  put16(out, int((value >> 16) & 0xFFFF));
  put16(out, int(value & 0xFFFF));
}

struct Axis {
  const char* tag;
  double minimum, def, maximum;
};

Bytes fvar(std::initializer_list<Axis> axes) {
  Bytes out;
  put16(out, 1), put16(out, 0), put16(out, 16), put16(out, 2);
  put16(out, int(axes.size())), put16(out, 20), put16(out, 0), put16(out, 4 + 4 * int(axes.size()));
  for (const auto& axis : axes) {
    put32(out, text::tag(axis.tag));
    for (double value : {axis.minimum, axis.def, axis.maximum}) put32(out, to_fixed_16_16(value));
    put16(out, 0), put16(out, 256);
  }
  return out;
}

// An avar version 1 table with one segment map per axis (pairs in F2Dot14).
Bytes avar1(std::initializer_list<std::vector<std::pair<int, int>>> maps) {
  Bytes out;
  put16(out, 1), put16(out, 0), put16(out, 0), put16(out, int(maps.size()));
  for (const auto& map : maps) {
    put16(out, int(map.size()));
    for (auto [from, to] : map) put16(out, from), put16(out, to);
  }
  return out;
}

// An avar version 2 table for one axis: no segment pairs, no index map, and a
// variation store whose one region peaks at +1 on the axis with this delta.
Bytes avar2(int delta) {
  Bytes out;
  put16(out, 2), put16(out, 0), put16(out, 0), put16(out, 1);
  put16(out, 0);                  // the axis's segment map: no pairs
  put32(out, 0), put32(out, 18);  // axis index map, variation store
  put16(out, 1), put32(out, 12), put16(out, 1), put32(out, 22);
  put16(out, 1), put16(out, 1), put16(out, 0), put16(out, 16384), put16(out, 16384);  // regions
  put16(out, 1), put16(out, 1), put16(out, 1), put16(out, 0), put16(out, delta);      // item data
  return out;
}

const std::vector<std::pair<int, int>> identity = {{-16384, -16384}, {0, 0}, {16384, 16384}};

TEST(NormalizeAxisLocation, follows_the_default_normalisation_and_avar) {
  const Bytes weight_axis = fvar({{"wght", 100, 400, 900}});
  const Bytes two_axes = fvar({{"wght", 100, 400, 900}, {"wdth", 75, 100, 100}});
  const Bytes no_weight = fvar({{"wdth", 75, 100, 100}});
  const Bytes pair = avar1({{{-16384, -16384}, {0, 0}, {8192, 9830}, {16384, 16384}}});
  const Bytes both_identity = avar1({identity, identity});
  const Bytes bumped = avar2(1638);
  const Bytes cut_avar(pair.begin(), pair.begin() + 12);
  struct Case {
    const char* name;
    const Bytes* fvar;
    const Bytes* avar;
    double weight;
    std::size_t out_size;
    std::vector<std::int16_t> expected;
  };
  const Case cases[] = {
      {"default", &weight_axis, nullptr, 400, 1, {0}},
      {"maximum", &weight_axis, nullptr, 900, 1, {16384}},
      {"minimum", &weight_axis, nullptr, 100, 1, {-16384}},
      {"halfway up", &weight_axis, nullptr, 650, 1, {8192}},
      {"clamped", &weight_axis, nullptr, 1000, 1, {16384}},
      {"rounded 16.16 division", &weight_axis, nullptr, 700, 1, {9831}},
      {"below the default", &weight_axis, nullptr, 300, 1, {-5461}},
      {"avar pair 0.5 to 0.6", &weight_axis, &pair, 650, 1, {9830}},
      {"avar between pairs", &weight_axis, &pair, 525, 1, {4915}},
      {"avar above its pairs", &weight_axis, &pair, 900, 1, {16384}},
      {"avar that stops short", &weight_axis, &cut_avar, 650, 1, {8192}},
      {"no weight axis", &no_weight, nullptr, 900, 1, {0}},
      {"short output", &two_axes, nullptr, 900, 1, {16384}},
      {"long output", &two_axes, &both_identity, 900, 3, {16384, 0, 0}},
      {"avar 2 delta", &weight_axis, &bumped, 650, 1, {9011}},
      {"avar 2 outside its region", &weight_axis, &bumped, 300, 1, {-5461}},
  };
  for (const auto& c : cases) {
    std::vector<std::int16_t> out(c.out_size, 77);
    std::optional<std::span<const std::uint8_t>> avar;
    if (c.avar) avar = *c.avar;
    normalize_axis_location(*c.fvar, avar, {tag("wght"), to_fixed_16_16(c.weight)}, out);
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

TEST(NormalizeAxisLocation, unreadable_fvar_gives_zeros) {
  const Bytes axes = fvar({{"wght", 100, 400, 900}});
  const Bytes cut(axes.begin(), axes.end() - 4);
  std::vector<std::int16_t> out(2, 5);
  normalize_axis_location(cut, std::nullopt, {tag("wght"), to_fixed_16_16(900)}, out);
  EXPECT_EQ(out, (std::vector<std::int16_t>{0, 0}));
}

TEST(NormalizeVariationLocation, reads_the_face_axes) {
  using testing::font;
  const AxisValue bold[] = {{tag("wght"), 700.0f}};
  const AxisValue light[] = {{tag("wght"), 300.0f}};
  const AxisValue slant[] = {{tag("slnt"), -10.0f}};
  // HarfBuzz's float rule would give 9830 for 700.
  EXPECT_EQ(normalize_variation_location(font(testing::inter_roman), bold), std::vector<std::int16_t>{9831});
  EXPECT_EQ(normalize_variation_location(font(testing::inter_roman), light), std::vector<std::int16_t>{-5461});
  EXPECT_EQ(normalize_variation_location(font(testing::inter_roman), slant), std::vector<std::int16_t>{0});
  EXPECT_TRUE(normalize_variation_location(font(testing::dejavu + "DejaVuSans.ttf"), bold).empty());
}

TEST(ToFixed, rounds_halves_away_from_zero_and_saturates) {
  EXPECT_EQ(to_fixed_16_16(1.0), 65536);
  EXPECT_EQ(to_fixed_16_16(-0.5 / 65536), -1);
  EXPECT_EQ(to_fixed_16_16(0.5 / 65536), 1);
  EXPECT_EQ(to_fixed_16_16(1e12), 2147483647);
  EXPECT_EQ(to_fixed_16_16(-1e12), -2147483647 - 1);
  EXPECT_EQ(to_fixed_16_16(std::nan("")), 0);
}

}  // namespace
}  // namespace lumivale::text
