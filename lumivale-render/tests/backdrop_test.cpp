#include "lumivale/render/slide/backdrop.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "lumivale/image/encode.hpp"

namespace lumivale::render {
namespace {

using Region = core::ImageProbe::Region;
using Pixel = std::function<core::Color(std::uint32_t x, std::uint32_t y)>;

std::vector<std::uint8_t> pixels_of(std::uint32_t w, std::uint32_t h, const Pixel& pixel) {
  std::vector<std::uint8_t> pixels;
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      const auto c = pixel(x, y);
      pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
    }
  }
  return pixels;
}

std::string png(std::uint32_t w, std::uint32_t h, const Pixel& pixel) {
  const auto bytes = image::encode_png(pixels_of(w, h, pixel), w, h);
  return {bytes->begin(), bytes->end()};
}

std::span<const std::uint8_t> span_of(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// A PNG no other test decodes: the process-wide cache is shared.
std::string distinct_png(std::uint8_t tag, std::uint8_t serial) {
  return png(2, 1, [&](std::uint32_t x, std::uint32_t) { return core::Color{tag, serial, std::uint8_t(x), 255}; });
}

BackdropImage raw(std::uint32_t w, std::uint32_t h, const Pixel& pixel) { return {pixels_of(w, h, pixel), w, h, w, h}; }

TEST(BackdropImage, large_images_are_reduced_to_128_pixels) {
  const struct {
    std::uint32_t w, h;
    std::uint32_t reduced_w, reduced_h;
  } cases[] = {
      {1000, 500, 128, 64}, {100, 40, 100, 40}, {128, 128, 128, 128}, {40, 1000, 5, 128}, {300, 2, 128, 1},
  };
  for (const auto& c : cases) {
    const core::Color fill{10, 200, 30, 255};
    const auto image = decode_backdrop_image(span_of(png(c.w, c.h, [&](auto, auto) { return fill; })));
    ASSERT_TRUE(image) << c.w << "x" << c.h;
    EXPECT_EQ(image->full_width, c.w);
    EXPECT_EQ(image->full_height, c.h);
    EXPECT_EQ(image->width, c.reduced_w) << c.w << "x" << c.h;
    EXPECT_EQ(image->height, c.reduced_h) << c.w << "x" << c.h;
    ASSERT_EQ(image->pixels.size(), std::size_t(c.reduced_w) * c.reduced_h * 4);
    EXPECT_EQ(backdrop_average_color(*image, {0, 0, 1, 1}), fill);
  }
}

TEST(BackdropImage, reduction_keeps_transparent_pixels_out_of_the_colour) {
  // Left half transparent black, right half opaque red: red stays pure red.
  const auto image = decode_backdrop_image(span_of(png(1000, 500, [](std::uint32_t x, std::uint32_t) {
    return x < 500 ? core::Color{0, 0, 0, 0} : core::Color{255, 0, 0, 255};
  })));
  ASSERT_TRUE(image);
  const auto whole = backdrop_average_color(*image, {0, 0, 1, 1});
  EXPECT_EQ(whole.r, 255);
  EXPECT_NEAR(whole.a, 128, 1);
  EXPECT_EQ(backdrop_average_color(*image, {0.75, 0, 0.25, 1}), (core::Color{255, 0, 0, 255}));
  EXPECT_EQ(backdrop_average_color(*image, {0, 0, 0.25, 1}), (core::Color{0, 0, 0, 0}));
}

TEST(BackdropImage, region_averages_its_pixels_weighted_by_alpha) {
  // Red counts columns, green counts rows.
  const auto grid = raw(128, 64, [](std::uint32_t x, std::uint32_t y) {
    return core::Color{std::uint8_t(x), std::uint8_t(y), 0, 255};
  });
  const auto half = raw(2, 1, [](std::uint32_t x, std::uint32_t) {
    return x == 0 ? core::Color{255, 0, 0, 255} : core::Color{0, 0, 0, 0};
  });
  const auto clear = raw(4, 4, [](auto, auto) { return core::Color{9, 9, 9, 0}; });
  const struct {
    const char* name;
    const BackdropImage& image;
    Region region;
    core::Color expected;
  } cases[] = {
      {"right half: columns 64 to 127", grid, {0.5, 0, 0.5, 1}, {96, 32, 0, 255}},  // 95.5 and 31.5 rounded up
      {"bottom-right corner, no area", grid, {1, 1, 0, 0}, {127, 63, 0, 255}},
      {"negative x starts at column 0", grid, {-0.5, 0, 0.5 + 1.0 / 128, 1.0 / 64}, {0, 0, 0, 255}},
      {"beyond the image: last pixel", grid, {3, 3, 1, 1}, {127, 63, 0, 255}},
      {"NaN region: first pixel", grid, {NAN, NAN, NAN, NAN}, {0, 0, 0, 255}},
      {"transparent", clear, {0, 0, 1, 1}, {0, 0, 0, 0}},
      {"half opaque red", half, {0, 0, 1, 1}, {255, 0, 0, 128}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(backdrop_average_color(c.image, c.region), c.expected) << c.name;
  }
}

TEST(BackdropImage, decodes_each_content_once_among_the_last_16) {
  const std::string first = distinct_png(1, 0);
  const auto kept = decode_backdrop_image(span_of(first));
  ASSERT_TRUE(kept);
  EXPECT_EQ(decode_backdrop_image(span_of(first)), kept);
  for (std::uint8_t i = 1; i <= 14; ++i) decode_backdrop_image(span_of(distinct_png(1, i)));
  EXPECT_EQ(decode_backdrop_image(span_of(first)), kept);  // a hit makes it the most recent again
  for (std::uint8_t i = 15; i <= 29; ++i) decode_backdrop_image(span_of(distinct_png(1, i)));
  EXPECT_EQ(decode_backdrop_image(span_of(first)), kept);  // 15 newer contents: still cached
  for (std::uint8_t i = 30; i <= 45; ++i) decode_backdrop_image(span_of(distinct_png(1, i)));
  const auto again = decode_backdrop_image(span_of(first));
  EXPECT_NE(again, kept);  // the 16th newer content evicted it
  ASSERT_TRUE(again);
  EXPECT_EQ(again->pixels, kept->pixels);
}

TEST(BackdropImage, undecodable_bytes_give_nothing) {
  for (const std::string& bytes : {std::string(), std::string("not an image"),
                                   png(4, 4, [](auto, auto) { return core::Color{}; }).substr(0, 40)}) {
    EXPECT_FALSE(decode_backdrop_image(span_of(bytes))) << bytes.size();
  }
}

TEST(ImageBackdropSampler, answers_from_the_deck_assets) {
  core::AssetMap assets = {
      {"assets/wide.png", png(1000, 500,
                              [](std::uint32_t x, std::uint32_t) {
                                return x < 500 ? core::Color{255, 0, 0, 255} : core::Color{0, 0, 255, 255};
                              })},
      {"assets/copy.png", distinct_png(2, 0)},
      {"assets/same.png", distinct_png(2, 0)},
      {"assets/broken.png", "broken"},
  };
  ImageBackdropSampler sampler(assets);
  const auto size = sampler.image_size("assets/wide.png");
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, 1000u);
  EXPECT_EQ(size->height, 500u);
  EXPECT_EQ(sampler.region_color("assets/wide.png", {0, 0, 0.25, 1}), (core::Color{255, 0, 0, 255}));
  EXPECT_EQ(sampler.region_color("assets/wide.png", {0.75, 0, 0.25, 1}), (core::Color{0, 0, 255, 255}));
  EXPECT_EQ(sampler.region_color("assets/copy.png", {0, 0, 1, 1}),
            sampler.region_color("assets/same.png", {0, 0, 1, 1}));
  for (const char* missing : {"assets/broken.png", "assets/none.png"}) {
    EXPECT_FALSE(sampler.image_size(missing)) << missing;
    EXPECT_FALSE(sampler.region_color(missing, {0, 0, 1, 1})) << missing;
  }
}

TEST(ImageBackdropSampler, looks_each_key_up_once_per_sampler) {
  core::AssetMap assets;
  ImageBackdropSampler sampler(assets);
  EXPECT_FALSE(sampler.image_size("assets/late.png"));
  assets.emplace("assets/late.png", distinct_png(3, 0));
  EXPECT_FALSE(sampler.image_size("assets/late.png"));  // the answer stays for this sampler
  EXPECT_FALSE(sampler.region_color("assets/late.png", {0, 0, 1, 1}));
  ImageBackdropSampler fresh(assets);
  EXPECT_TRUE(fresh.image_size("assets/late.png"));
}

}  // namespace
}  // namespace lumivale::render
