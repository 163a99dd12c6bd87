#include "lumivale/core/model/values.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace lumivale::core {
namespace {

TEST(ValuesHexColor, parses_and_refuses) {
  struct Case {
    std::string_view text;
    std::optional<Color> expected;
  };
  const Case cases[] = {
      {"#a1b2c3", Color{161, 178, 195, 255}},
      {"A1B2C3", Color{161, 178, 195, 255}},
      {"#a1b2c3d4", Color{161, 178, 195, 212}},
      {"#0F62FE", Color{15, 98, 254, 255}},
      {"0f62fe", Color{15, 98, 254, 255}},
      {"#0F62FEFF", Color{15, 98, 254, 255}},
      {"#0F62FE80", Color{15, 98, 254, 128}},
      {"##a1b2c3", std::nullopt},
      {"#a1b2c", std::nullopt},
      {"#a1b2c3d", std::nullopt},
      {"#g1b2c3", std::nullopt},
      {"#FFF", std::nullopt},
      {"", std::nullopt},
      {"#", std::nullopt},
      {"#a1b2\xC3\xA9", std::nullopt},
      {"#+1b2c3", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_hex_color(c.text), c.expected) << c.text;
}

TEST(ValuesHexColor, prints_alpha_only_when_not_opaque) {
  EXPECT_EQ(color_to_hex({245, 242, 234, 255}), "#F5F2EA");
  EXPECT_EQ(color_to_hex({245, 242, 234, 128}), "#F5F2EA80");
  EXPECT_EQ(color_to_hex({10, 11, 12, 255}), "#0A0B0C");
  EXPECT_EQ(color_to_hex({10, 11, 12, 0}), "#0A0B0C00");
}

TEST(ValuesColorWithOpacity, fades_alpha) {
  struct Case {
    std::uint8_t alpha;
    float opacity;
    std::uint8_t expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {255, 0.5f, 128}, {200, 0.25f, 50},   {255, -0.5f, 0}, {255, 1.0f, 255}, {255, 1.5f, 255},
      {255, 0.0f, 0},   {255, 0.999f, 255}, {255, nan, 0},   {7, 1.0f, 7},
  };
  for (const auto& c : cases) {
    Color faded = color_with_opacity({1, 2, 3, c.alpha}, c.opacity);
    EXPECT_EQ(faded, (Color{1, 2, 3, c.expected})) << int(c.alpha) << " at " << c.opacity;
  }
}

TEST(ValuesPresets, size_preset_and_orientation) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double w, h;
    SlideSizePreset preset;
    PageOrientation orientation;
  };
  const Case cases[] = {
      {1920, 1080, SlideSizePreset::Widescreen, PageOrientation::Landscape},
      {1920.005, 1079.995, SlideSizePreset::Widescreen, PageOrientation::Landscape},
      {1919.99, 1080.01, SlideSizePreset::Widescreen, PageOrientation::Landscape},
      {1920.02, 1080, SlideSizePreset::Custom, PageOrientation::Landscape},
      {595.28, 841.89, SlideSizePreset::A4Portrait, PageOrientation::Portrait},
      {841.89, 595.28, SlideSizePreset::Custom, PageOrientation::Landscape},
      {1080, 1920, SlideSizePreset::Custom, PageOrientation::Portrait},
      {500, 500, SlideSizePreset::Custom, PageOrientation::Landscape},
      {nan, 1080, SlideSizePreset::Custom, PageOrientation::Landscape},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(slide_size_preset(c.w, c.h), c.preset) << c.w << "x" << c.h;
    EXPECT_EQ(page_orientation(c.w, c.h), c.orientation) << c.w << "x" << c.h;
  }
  EXPECT_EQ(display(PageOrientation::Portrait), "portrait");
  EXPECT_EQ(display(PageOrientation::Landscape), "landscape");
}

TEST(ValuesSlug, accepts_and_refuses) {
  for (std::string_view yes : {"brand-2", "a", "0", "a-b-c", "abcdefghijklmnopqrstuvwxyz012345"}) {
    EXPECT_TRUE(is_slug(yes)) << yes;
  }
  for (std::string_view no :
       {"", "Brand", "-a", "a-", "a--b", "a_b", "a b", "\xC3\xA9", "abcdefghijklmnopqrstuvwxyz0123456"}) {
    EXPECT_FALSE(is_slug(no)) << no;
  }
}

Ulid ulid_from_hex(std::string_view hex) {
  unsigned char bytes[16];
  for (int i = 0; i < 16; ++i)
    bytes[i] =
        static_cast<unsigned char>(std::stoi(std::string(hex.substr(2 * static_cast<std::size_t>(i), 2)), nullptr, 16));
  return ulid::from_bytes(bytes);
}

// The expected identifiers come from tests/fixtures/make_template_ids.sh,
// which computes them with sha256sum.
TEST(ValuesTemplateElementId, matches_independent_digests) {
  std::ifstream file(std::string(LUMIVALE_FIXTURES) + "/template_ids.tsv");
  ASSERT_TRUE(file) << "missing fixture";
  std::string line;
  int rows = 0;
  while (std::getline(file, line)) {
    auto first = line.find('\t');
    auto second = line.find('\t', first + 1);
    ASSERT_NE(second, std::string::npos) << line;
    SlideId slide{ulid_from_hex(line.substr(0, first))};
    std::string key = line.substr(first + 1, second - first - 1);
    ElementId expected{ulid_from_hex(line.substr(second + 1))};
    EXPECT_EQ(template_element_id(slide, key), expected) << line;
    ++rows;
  }
  EXPECT_GE(rows, 7);
}

TEST(ValuesTemplateElementId, stable_per_slide_and_key) {
  SlideId a{Ulid{1, 2}};
  SlideId b{Ulid{1, 3}};
  EXPECT_EQ(template_element_id(a, "title"), template_element_id(a, "title"));
  EXPECT_NE(template_element_id(a, "title"), template_element_id(b, "title"));
  EXPECT_NE(template_element_id(a, ""), template_element_id(a, "title"));
}

TEST(ValuesIds, diagnostic_form) {
  EXPECT_EQ(debug(SlideId{Ulid{0, 42}}), "SlideId(Ulid(42))");
  EXPECT_EQ(debug(ElementId{Ulid{0, 42}}), "ElementId(Ulid(42))");
  EXPECT_NE(new_slide_id(), new_slide_id());
}

}  // namespace
}  // namespace lumivale::core
