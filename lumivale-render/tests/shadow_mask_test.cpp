#include "lumivale/render/paint/shadow_mask.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace lumivale::render {
namespace {

struct SizeCase {
  std::string name;
  core::Rect rect;
  double sigma;
  double pixels_per_unit;
  std::uint32_t max_side;
  core::Rect box;
  MaskSize size;
};

TEST(ShadowMask, box_and_pixel_size) {
  const double pdf = pdf_shadow_pixels_per_unit;
  const std::uint32_t pdf_max = pdf_shadow_max_side;
  const std::uint32_t screen_max = screen_shadow_max_side;
  const std::vector<SizeCase> cases = {
      {"pdf: small shadows get 2 px a unit", {7, 3, 100, 50}, 10, pdf, pdf_max, {-18, -22, 150, 100}, {300, 200}},
      {"pdf: longer side held to 512", {0, 0, 1000, 500}, 4, pdf, pdf_max, {-10, -10, 1020, 520}, {512, 262}},
      {"screen at 2x", {0, 0, 400, 200}, 4, 2.0, screen_max, {-10, -10, 420, 220}, {840, 440}},
      {"screen at 3x held to 1024", {0, 0, 400, 200}, 4, 3.0, screen_max, {-10, -10, 420, 220}, {1024, 537}},
      {"screen: long and thin", {0, 0, 10000, 10}, 4, 4.0, screen_max, {-10, -10, 10020, 30}, {1024, 4}},
      {"infinite: no pixels", {0, 0, INFINITY, 10}, 4, 1.0, screen_max, {-10, -10, INFINITY, 30}, {0, 0}},
  };
  for (const SizeCase& c : cases) {
    core::Rect box = shadow_box(c.rect, c.sigma);
    EXPECT_EQ(box, c.box) << c.name;
    EXPECT_EQ(shadow_mask_size(box.w, box.h, c.pixels_per_unit, c.max_side), c.size) << c.name;
  }
}

TEST(ShadowMask, the_longer_side_never_exceeds_the_cap) {
  for (double w = 1.0; w < 20000.0; w = w * 1.37 + 0.11) {
    for (double scale : {0.5, 1.0, 2.0, 8.0}) {
      MaskSize size = shadow_mask_size(w, w / 3.0, scale, screen_shadow_max_side);
      EXPECT_LE(size.width, screen_shadow_max_side) << w << " at " << scale;
      MaskSize tall = shadow_mask_size(w / 7.0, w, scale, pdf_shadow_max_side);
      EXPECT_LE(tall.height, pdf_shadow_max_side) << w << " at " << scale;
    }
  }
}

std::uint8_t at(const ShadowMask& mask, std::uint32_t column, std::uint32_t row) {
  return mask.alpha[std::size_t{row} * mask.size.width + column];
}

ShadowMask mask_of(const ShadowShape& shape, double scale, double opacity) {
  core::Rect box = shadow_box({0, 0, shape.w, shape.h}, shape.sigma);
  return shadow_mask(shadow_mask_size(box.w, box.h, scale, screen_shadow_max_side), box.w, box.h, shape, opacity);
}

TEST(ShadowMask, is_symmetric_and_fades_outwards_from_its_centre) {
  const std::vector<ShadowShape> shapes = {
      {400, 200, 0, 4}, {100, 50, 20, 10}, {30, 300, 5, 25}, {12, 12, 100, 6}, {50, 50, 0, 0}};
  for (const ShadowShape& shape : shapes) {
    std::string name = std::to_string(shape.w) + " x " + std::to_string(shape.h) + " r " + std::to_string(shape.r) +
                       " sigma " + std::to_string(shape.sigma);
    ShadowMask mask = mask_of(shape, 2.0, 1.0);
    const std::uint32_t w = mask.size.width;
    const std::uint32_t h = mask.size.height;
    ASSERT_EQ(mask.alpha.size(), std::size_t{w} * h) << name;
    int asymmetric = 0;
    for (std::uint32_t j = 0; j < h; ++j)
      for (std::uint32_t i = 0; i < w; ++i)
        asymmetric += at(mask, i, j) != at(mask, w - 1 - i, j) || at(mask, i, j) != at(mask, i, h - 1 - j);
    EXPECT_EQ(asymmetric, 0) << name;
    for (std::uint32_t i = w / 2; i + 1 < w; ++i) EXPECT_GE(at(mask, i, h / 2), at(mask, i + 1, h / 2)) << name;
    for (std::uint32_t j = h / 2; j + 1 < h; ++j) EXPECT_GE(at(mask, w / 2, j), at(mask, w / 2, j + 1)) << name;
  }
}

TEST(ShadowMask, centre_takes_the_opacity_edges_half_of_it_corners_nothing) {
  // 400 x 200 blurred by 4 at 2 px a unit: a box of 420 x 220 in 840 x 440 pixels.
  const std::vector<std::pair<double, int>> opacities = {{1.0, 255}, {128.0 / 255.0, 128}, {0.25, 64}, {0.0, 0}};
  for (auto [opacity, centre] : opacities) {
    ShadowMask mask = mask_of({400, 200, 0, 4}, 2.0, opacity);
    ASSERT_EQ(mask.size, (MaskSize{840, 440}));
    EXPECT_NEAR(at(mask, 420, 220), centre, 1) << opacity;
    // The shape's left edge (x = 10 units in the box) falls between columns 19 and 20.
    EXPECT_NEAR((at(mask, 19, 220) + at(mask, 20, 220)) / 2.0, centre / 2.0, 2) << opacity;
    EXPECT_NEAR((at(mask, 420, 19) + at(mask, 420, 20)) / 2.0, centre / 2.0, 2) << opacity;
    for (auto [i, j] : {std::pair{0u, 0u}, {839u, 0u}, {0u, 439u}, {839u, 439u}})
      EXPECT_LE(at(mask, i, j), 1) << opacity;
  }
}

TEST(ShadowMask, blur_larger_than_the_shape_lowers_its_centre) {
  ShadowMask sharp = mask_of({20, 20, 0, 1}, 2.0, 1.0);
  ShadowMask soft = mask_of({20, 20, 0, 20}, 2.0, 1.0);
  EXPECT_GE(at(sharp, sharp.size.width / 2, sharp.size.height / 2), 254);
  EXPECT_LT(at(soft, soft.size.width / 2, soft.size.height / 2), 128);
}

TEST(ShadowMask, an_empty_size_gives_an_empty_mask) {
  EXPECT_TRUE(shadow_mask({0, 10}, 10, 10, {5, 5, 0, 1}, 1.0).alpha.empty());
}

ShadowMaskKey key(double w, double sigma = 2.0, double r = 0.0) { return {{8, 6}, {w, 10, r, sigma}}; }

TEST(ShadowMaskCache, equal_keys_are_computed_once_and_compare_bit_for_bit) {
  ShadowMaskCache cache;
  auto first = cache.mask(key(20));
  auto again = cache.mask(key(20));
  EXPECT_EQ(first, again);
  EXPECT_EQ(cache.counters().hits, 1u);
  EXPECT_EQ(cache.counters().computed, 1u);

  cache.mask(key(20, std::nextafter(2.0, 3.0)));
  cache.mask(key(20, 2.0, -0.0));
  cache.mask({{8, 7}, {20, 10, 0, 2}});
  EXPECT_EQ(cache.counters().computed, 4u);
  EXPECT_EQ(cache.counters().hits, 1u);
}

TEST(ShadowMaskCache, masks_are_full_opacity_and_independent_of_position) {
  ShadowMaskCache cache;
  ShadowMaskKey k{{64, 40}, {40, 20, 3, 4}};
  core::Rect box = shadow_box({123.25, -7.5, 40, 20}, 4);
  ShadowMask direct = shadow_mask(k.size, box.w, box.h, k.shape, 1.0);
  auto cached = cache.mask(k);
  EXPECT_EQ(cached->size, direct.size);
  EXPECT_EQ(cached->alpha, direct.alpha);
}

TEST(ShadowMaskCache, keeps_the_32_most_recently_used) {
  ShadowMaskCache cache;
  for (int i = 0; i < 32; ++i) cache.mask(key(10 + i));
  cache.mask(key(10));   // now the most recent
  cache.mask(key(100));  // evicts key(11), the least recent
  EXPECT_EQ(cache.size(), 32u);
  EXPECT_EQ(cache.counters().computed, 33u);
  cache.mask(key(10));
  EXPECT_EQ(cache.counters().computed, 33u);
  cache.mask(key(11));
  EXPECT_EQ(cache.counters().computed, 34u);
  EXPECT_EQ(cache.size(), 32u);
}

TEST(ShadowMaskCache, threads_asking_for_one_key_share_one_computation) {
  ShadowMaskCache cache;
  std::vector<std::shared_ptr<const ShadowMask>> got(6);
  std::vector<std::thread> threads;
  for (auto& slot : got) threads.emplace_back([&cache, &slot] { slot = cache.mask({{300, 200}, {100, 60, 8, 5}}); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(cache.counters().computed, 1u);
  EXPECT_EQ(cache.counters().hits, 5u);
  for (const auto& mask : got) EXPECT_EQ(mask, got.front());
}

}  // namespace
}  // namespace lumivale::render
