#include "lumivale/render/paint/image_store.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lumivale/image/decode.hpp"

namespace lumivale::render {
namespace {

using Pixels = std::vector<std::uint8_t>;

Pixels uniform(std::uint32_t w, std::uint32_t h, core::Color c) {
  Pixels out;
  out.reserve(std::size_t{w} * h * 4);
  for (std::size_t i = 0; i < std::size_t{w} * h; ++i) out.insert(out.end(), {c.r, c.g, c.b, c.a});
  return out;
}

core::Color pixel(const Pixels& pixels, std::uint32_t width, std::uint32_t x, std::uint32_t y) {
  const std::size_t i = (std::size_t{y} * width + x) * 4;
  return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

core::Color pixel(const ImageData& image, std::uint32_t x, std::uint32_t y) {
  const std::size_t i = (std::size_t{y} * image.width + x) * 4;
  const auto bytes = image.pixels.bytes();
  return {bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]};
}

TEST(PrepareImagePixels, halving_levels_and_the_cap_table) {
  struct Case {
    std::uint32_t w, h;
    double wanted_w, wanted_h;
    std::uint32_t out_w, out_h;
    bool same_image;  // handed out unprocessed
  };
  const std::vector<Case> cases = {
      {1000, 600, 240, 150, 250, 150, false},
      {1000, 600, 1000, 600, 1000, 600, true},
      {1000, 600, 501, 10, 1000, 600, true},  // one side decides
      {1000, 600, 10, 301, 1000, 600, true},
      {5000, 100, 5000, 100, 4096, 82, false},  // round(100 x 4096 / 5000)
      {9000, 10, 4000, 1, 4096, 5, false},      // one halving leaves 4500: still capped
      {1, 1, 0, 0, 1, 1, true},
      {6, 3, 0, 0, 1, 1, false},  // wanted 0 halves down to 1 x 1
      {3, 1, 1.5, 1, 2, 1, false},
  };
  for (const auto& c : cases) {
    ImageStore store;
    image_store_insert_rgba(store, "k", c.w, c.h, uniform(c.w, c.h, {9, 8, 7, 255}));
    const auto prepared = prepare_image_pixels(store, "k", std::nullopt, c.wanted_w, c.wanted_h);
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->width, c.out_w) << c.w << "x" << c.h;
    EXPECT_EQ(prepared->height, c.out_h) << c.w << "x" << c.h;
    EXPECT_EQ(prepared->id == find_image(store, "k")->id, c.same_image) << c.w << "x" << c.h;
    EXPECT_EQ(prepared->pixels.size(), std::size_t{c.out_w} * c.out_h * 4);
    EXPECT_EQ(pixel(*prepared, prepared->width - 1, prepared->height - 1), (core::Color{9, 8, 7, 255}));
  }
  EXPECT_FALSE(prepare_image_pixels(ImageStore{}, "k", std::nullopt, 1, 1));
}

TEST(PrepareImagePixels, short_pixel_buffers_are_handed_out_only_unprocessed) {
  ImageStore store;
  image_store_insert_rgba(store, "k", 4, 4, Pixels(20, 255));
  EXPECT_TRUE(prepare_image_pixels(store, "k", std::nullopt, 4, 4));
  EXPECT_FALSE(prepare_image_pixels(store, "k", std::nullopt, 2, 2));
  EXPECT_FALSE(prepare_image_pixels(store, "k", core::ImageFilter{core::Grayscale{}}, 4, 4));
  EXPECT_TRUE(store.variant_cache.empty());
  EXPECT_TRUE(store.filtered_cache.empty());
}

TEST(HalvePixels, alpha_weighted_blocks_table) {
  struct Case {
    const char* name;
    Pixels in;  // one 2 x 2 block, row by row
    core::Color out;
  };
  const std::vector<Case> cases = {
      {"transparent", {5, 5, 5, 0, 6, 6, 6, 0, 7, 7, 7, 0, 8, 8, 8, 0}, {0, 0, 0, 0}},
      {"one opaque red among transparent", {255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 0, 9, 9, 9, 0}, {255, 0, 0, 64}},
      {"opaque mean rounds", {0, 10, 1, 255, 1, 10, 1, 255, 1, 11, 1, 255, 1, 11, 2, 255}, {1, 11, 1, 255}},
      {"weighted by alpha", {200, 0, 0, 200, 0, 0, 100, 100, 0, 0, 0, 0, 0, 0, 0, 0}, {133, 0, 33, 75}},
  };
  for (const auto& c : cases) EXPECT_EQ(pixel(halve_pixels(c.in, 2, 2), 1, 0, 0), c.out) << c.name;

  // An odd edge repeats its last column: 3 x 1 gives 2 x 1.
  const Pixels row = {0, 0, 0, 255, 100, 100, 100, 255, 50, 60, 70, 255};
  const Pixels halved = halve_pixels(row, 3, 1);
  ASSERT_EQ(halved.size(), 8u);
  EXPECT_EQ(pixel(halved, 2, 0, 0), (core::Color{50, 50, 50, 255}));
  EXPECT_EQ(pixel(halved, 2, 1, 0), (core::Color{50, 60, 70, 255}));
}

TEST(ResamplePixels, keeps_flat_colours_and_lends_no_colour_from_transparent_pixels) {
  const Pixels flat = uniform(10, 4, {10, 20, 30, 128});
  const Pixels small = resample_pixels(flat, 10, 4, 3, 2);
  ASSERT_EQ(small.size(), 3u * 2u * 4u);
  for (std::uint32_t x = 0; x < 3; ++x) {
    const core::Color c = pixel(small, 3, x, 1);
    EXPECT_NEAR(c.r, 10, 1);
    EXPECT_NEAR(c.g, 20, 1);
    EXPECT_NEAR(c.b, 30, 1);
    EXPECT_EQ(c.a, 128);
  }
  // Opaque red columns between transparent green ones: no green shows.
  Pixels stripes;
  for (int i = 0; i < 8; ++i) {
    if (i % 2) {
      stripes.insert(stripes.end(), {0, 255, 0, 0});
    } else {
      stripes.insert(stripes.end(), {255, 0, 0, 255});
    }
  }
  const Pixels merged = resample_pixels(stripes, 8, 1, 2, 1);
  for (std::uint32_t x = 0; x < 2; ++x) {
    const core::Color c = pixel(merged, 2, x, 0);
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 0);
    EXPECT_GT(c.a, 100);
    EXPECT_LT(c.a, 160);
  }
  EXPECT_EQ(pixel(resample_pixels(uniform(5, 5, {0, 0, 0, 0}), 5, 5, 2, 2), 2, 1, 1), (core::Color{0, 0, 0, 0}));
  EXPECT_EQ(resample_pixels(uniform(4, 4, {1, 2, 3, 255}), 4, 4, 4, 4), uniform(4, 4, {1, 2, 3, 255}));
}

TEST(ApplyImageFilter, grayscale_and_duotone_table) {
  const core::Color black{0, 0, 0, 255}, white{255, 255, 255, 255};
  struct Case {
    core::Color in;
    core::ImageFilter filter;
    core::Color out;
  };
  const std::vector<Case> cases = {
      {{255, 0, 0, 128}, core::Grayscale{}, {54, 54, 54, 128}},
      {{255, 0, 0, 128}, core::Duotone{black, white}, {54, 54, 54, 128}},
      {{0, 255, 0, 7}, core::Grayscale{}, {182, 182, 182, 7}},
      {{255, 255, 255, 255}, core::Duotone{{10, 20, 30, 0}, {200, 100, 0, 0}}, {200, 100, 0, 255}},
      {{0, 0, 0, 0}, core::Duotone{{10, 20, 30, 0}, {200, 100, 0, 0}}, {10, 20, 30, 0}},
      {{128, 128, 128, 255}, core::Duotone{{0, 0, 0, 255}, {255, 100, 50, 255}}, {128, 50, 25, 255}},
  };
  for (const auto& c : cases) {
    const Pixels out = apply_image_filter(Pixels{c.in.r, c.in.g, c.in.b, c.in.a}, c.filter);
    EXPECT_EQ(pixel(out, 1, 0, 0), c.out);
  }
}

TEST(PrepareImagePixels, filters_are_cached_per_key_and_filter) {
  ImageStore store;
  image_store_insert_rgba(store, "k", 2, 2, uniform(2, 2, {255, 0, 0, 255}));
  const core::ImageFilter gray = core::Grayscale{};
  const core::ImageFilter tone = core::Duotone{{0, 0, 0, 255}, {0, 0, 255, 255}};
  const auto a = prepare_image_pixels(store, "k", gray, 2, 2);
  const auto b = cached_image_pixels(store, "k", gray);
  const auto c = prepare_image_pixels(store, "k", tone, 2, 2);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->id, b->id);
  EXPECT_NE(a->id, c->id);
  EXPECT_EQ(pixel(*a, 0, 0), (core::Color{54, 54, 54, 255}));
  EXPECT_EQ(pixel(*c, 1, 1), (core::Color{0, 0, 54, 255}));
  EXPECT_EQ(store.filtered_cache.at("k").size(), 2u);
  EXPECT_TRUE(store.variant_cache.empty());
  EXPECT_FALSE(cached_image_pixels(store, "other", gray));
}

TEST(PrepareImagePixels, three_variants_per_key_least_recently_used_leaves) {
  ImageStore store;
  image_store_insert_rgba(store, "k", 16, 16, uniform(16, 16, {1, 2, 3, 255}));
  auto level = [&](double wanted) { return prepare_image_pixels(store, "k", std::nullopt, wanted, wanted)->id; };
  auto levels = [&] {
    std::vector<std::uint32_t> out;
    for (const auto& v : store.variant_cache.at("k")) out.push_back(v.level);
    return out;
  };
  const auto one = level(8);
  level(4);
  level(2);
  EXPECT_EQ(levels(), (std::vector<std::uint32_t>{1, 2, 3}));
  EXPECT_EQ(level(8), one);  // a hit moves to the back
  EXPECT_EQ(levels(), (std::vector<std::uint32_t>{2, 3, 1}));
  level(1);
  EXPECT_EQ(levels(), (std::vector<std::uint32_t>{3, 1, 4}));
  // A filter makes a variant of its own.
  prepare_image_pixels(store, "k", core::ImageFilter{core::Grayscale{}}, 8, 8);
  EXPECT_EQ(levels(), (std::vector<std::uint32_t>{1, 4, 1}));
  EXPECT_TRUE(store.variant_cache.at("k").back().filter.has_value());
}

TEST(ImagePlacement, fits_crops_and_clips_table) {
  struct Case {
    const char* name;
    core::ImageFit fit;
    std::optional<core::Rect> crop;
    bool ellipse;
    double radius;
    Affine image_transform;
    Shape clip;
  };
  // A 200 x 100 image into the 100 x 100 box at (10, 20).
  const std::vector<Case> cases = {
      {"fill",
       core::ImageFit::Fill,
       std::nullopt,
       false,
       0,
       {0.5, 0, 0, 1, 10, 20},
       RoundedRectShape{10, 20, 110, 120, 0}},
      {"cover",
       core::ImageFit::Cover,
       std::nullopt,
       false,
       0,
       {1, 0, 0, 1, -40, 20},
       RoundedRectShape{10, 20, 110, 120, 0}},
      {"contain",
       core::ImageFit::Contain,
       std::nullopt,
       false,
       0,
       {0.5, 0, 0, 0.5, 10, 45},
       RoundedRectShape{10, 45, 110, 95, 0}},
      {"crop maps pixel 100 to the left edge",
       core::ImageFit::Fill,
       core::Rect{0.5, 0, 0.5, 1},
       false,
       0,
       {1, 0, 0, 1, -90, 20},
       RoundedRectShape{10, 20, 110, 120, 0}},
      {"tiny crop takes one pixel",
       core::ImageFit::Fill,
       core::Rect{0, 0, 0.001, 0.001},
       false,
       0,
       {100, 0, 0, 100, 10, 20},
       RoundedRectShape{10, 20, 110, 120, 0}},
      {"radius limited",
       core::ImageFit::Contain,
       std::nullopt,
       false,
       80,
       {0.5, 0, 0, 0.5, 10, 45},
       RoundedRectShape{10, 45, 110, 95, 25}},
      {"negative radius",
       core::ImageFit::Fill,
       std::nullopt,
       false,
       -7,
       {0.5, 0, 0, 1, 10, 20},
       RoundedRectShape{10, 20, 110, 120, 7}},
      {"ellipse",
       core::ImageFit::Contain,
       std::nullopt,
       true,
       10,
       {0.5, 0, 0, 0.5, 10, 45},
       EllipseShape{60, 70, 50, 25}},
  };
  for (const auto& c : cases) {
    ImageDraw image;
    image.rect = {10, 20, 100, 100};
    image.fit = c.fit;
    image.crop = c.crop;
    image.ellipse = c.ellipse;
    image.corner_radius = c.radius;
    const auto placement = image_placement(image, 200, 100);
    ASSERT_TRUE(placement) << c.name;
    EXPECT_EQ(placement->image_transform, c.image_transform) << c.name;
    EXPECT_EQ(placement->clip, c.clip) << c.name;
    EXPECT_EQ(placement->rotation, Affine::identity()) << c.name;
  }
}

TEST(ImagePlacement, nothing_without_area_and_rotation_about_the_transform) {
  ImageDraw image;
  image.rect = {0, 0, 10, 10};
  EXPECT_FALSE(image_placement(image, 0, 10));
  EXPECT_FALSE(image_placement(image, 10, -1));
  image.rect.h = 0;
  EXPECT_FALSE(image_placement(image, 10, 10));
  image.rect = {0, 0, 10, -10};
  EXPECT_FALSE(image_placement(image, 10, 10));
  image.rect = {0, 0, 10, 10};
  image.transform = {0, 0, 100, 50, 90};
  const auto placement = image_placement(image, 10, 10);
  ASSERT_TRUE(placement);
  const core::Point p = placement->rotation * core::Point{0, 0};
  EXPECT_NEAR(p.x, 75, 1e-9);
  EXPECT_NEAR(p.y, -25, 1e-9);
}

TEST(ImageIssues, unique_per_key_and_kind_and_taken_whole) {
  ImageStore store;
  record_image_issue(store, "a", ImageIssueKind::Missing);
  record_image_issue(store, "a", ImageIssueKind::Missing);
  record_image_issue(store, "a", ImageIssueKind::OverBudget);
  record_image_issue(store, "b", ImageIssueKind::Missing);
  const auto issues = take_over_budget_images(store);
  EXPECT_EQ(issues,
            (std::vector<ImageIssue>{
                {"a", ImageIssueKind::Missing}, {"a", ImageIssueKind::OverBudget}, {"b", ImageIssueKind::Missing}}));
  EXPECT_TRUE(store.issues.empty());
  record_image_issue(store, "a", ImageIssueKind::Missing);
  EXPECT_EQ(store.issues.size(), 1u);
}

// ---- Registration ----

const Pixels jpeg_bytes = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2};
const Pixels png_bytes = {0x89, 'P', 'N', 'G'};

TEST(ImageRegistration, raw_pixels_replace_the_image_and_drop_what_was_derived) {
  ImageStore store;
  image_store_insert_decoded(store, "assets/p.jpg", {2, 2, uniform(2, 2, {1, 1, 1, 255})}, jpeg_bytes);
  ASSERT_TRUE(image_source_bytes(store, "assets/p.jpg"));
  EXPECT_TRUE(std::ranges::equal(image_source_bytes(store, "assets/p.jpg")->bytes(), jpeg_bytes));
  const auto first = find_image(store, "assets/p.jpg")->id;
  prepare_image_pixels(store, "assets/p.jpg", core::ImageFilter{core::Grayscale{}}, 2, 2);
  prepare_image_pixels(store, "assets/p.jpg", std::nullopt, 1, 1);
  ASSERT_EQ(store.filtered_cache.size(), 1u);
  ASSERT_EQ(store.variant_cache.size(), 1u);

  image_store_insert_rgba(store, "assets/p.jpg", 1, 1, uniform(1, 1, {9, 9, 9, 255}));
  EXPECT_FALSE(image_source_bytes(store, "assets/p.jpg"));  // the JPEG source is removed
  EXPECT_TRUE(store.filtered_cache.empty());
  EXPECT_TRUE(store.variant_cache.empty());
  EXPECT_EQ(store.images.size(), 1u);
  const ImageData* second = find_image(store, "assets/p.jpg");
  EXPECT_NE(second->id, first);
  EXPECT_EQ(second->id, second->pixels.id());
  EXPECT_EQ(second->width, 1u);

  std::string owned = "chrome/logo";
  image_store_insert_rgba_owned_key(store, std::move(owned), 1, 1, uniform(1, 1, {5, 5, 5, 255}));
  const auto logo = find_image(store, "chrome/logo")->id;
  image_store_insert_rgba(store, "chrome/logo", 1, 1, uniform(1, 1, {5, 5, 5, 255}));
  EXPECT_GT(find_image(store, "chrome/logo")->id, logo);  // same pixels, new id
  EXPECT_EQ(store.images.size(), 2u);
  EXPECT_EQ(find_image(store, "chrome/logo")->alpha, AlphaMode::Straight);
}

TEST(ImageRegistration, decoded_files_keep_only_jpeg_sources_and_skip_bundle_data) {
  ImageStore store;
  image_store_insert_decoded(store, "assets/.lumivale/data-sources.json", {1, 1, uniform(1, 1, {})}, png_bytes);
  EXPECT_TRUE(store.images.empty());
  image_store_insert_decoded(store, "assets/.lumivale", {1, 1, uniform(1, 1, {})}, png_bytes);
  EXPECT_TRUE(find_image(store, "assets/.lumivale"));

  image_store_insert_decoded(store, "a", {1, 1, uniform(1, 1, {})}, jpeg_bytes);
  EXPECT_TRUE(image_source_bytes(store, "a"));
  image_store_insert_decoded(store, "a", {1, 1, uniform(1, 1, {})}, png_bytes);
  EXPECT_FALSE(image_source_bytes(store, "a"));
  image_store_insert_decoded(store, "a", {1, 1, uniform(1, 1, {})}, jpeg_bytes);
  EXPECT_TRUE(image_source_bytes(store, "a"));
}

TEST(ImageRegistration, new_pixels_reach_the_next_paint) {
  ImageStore store;
  image_store_insert_rgba(store, "k", 4, 4, uniform(4, 4, {255, 0, 0, 255}));
  const auto before = prepare_image_pixels(store, "k", std::nullopt, 2, 2);
  image_store_insert_rgba(store, "k", 4, 4, uniform(4, 4, {0, 0, 255, 255}));
  const auto after = prepare_image_pixels(store, "k", std::nullopt, 2, 2);
  ASSERT_TRUE(before && after);
  EXPECT_NE(before->id, after->id);
  EXPECT_EQ(pixel(*after, 0, 0), (core::Color{0, 0, 255, 255}));
}

// ---- Encoded files ----

Pixels image_fixture(const std::string& name) {
  std::ifstream in(std::string(LUMIVALE_IMAGE_FIXTURES) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return Pixels(std::istreambuf_iterator<char>(in), {});
}

TEST(EncodedRegistration, every_format_decodes_to_rgba_and_only_jpeg_keeps_its_bytes) {
  struct Case {
    const char* fixture;
    bool jpeg_source;
  };
  const std::vector<Case> cases = {
      {"rgba.png", false},    {"rgb.jpg", true},    {"cmyk.jpg", true},    {"lossless.webp", false},
      {"palette.gif", false}, {"rgba.tiff", false}, {"rgba32.bmp", false}, {"gray16.png", false},
  };
  for (const Case& c : cases) {
    ImageStore store;
    const Pixels bytes = image_fixture(c.fixture);
    const std::string key = std::string("assets/") + c.fixture;
    ASSERT_TRUE(image_store_insert_encoded(store, key, bytes)) << c.fixture;
    const ImageData* image = find_image(store, key);
    ASSERT_TRUE(image) << c.fixture;
    const auto decoded = image::decode_image(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(image->width, decoded->width) << c.fixture;
    EXPECT_EQ(image->height, decoded->height) << c.fixture;
    EXPECT_TRUE(std::ranges::equal(image->pixels.bytes(), decoded->pixels)) << c.fixture;
    EXPECT_EQ(image->alpha, AlphaMode::Straight);
    const blob::Blob* source = image_source_bytes(store, key);
    EXPECT_EQ(source != nullptr, c.jpeg_source) << c.fixture;
    if (source) {
      EXPECT_TRUE(std::ranges::equal(source->bytes(), bytes));
      EXPECT_NE(source->id(), image->id);
    }
  }
}

TEST(EncodedRegistration, refusals_leave_the_store_as_it_was) {
  ImageStore store;
  ASSERT_TRUE(image_store_insert_encoded(store, "assets/p.jpg", image_fixture("rgb.jpg")));
  const ImageData before = *find_image(store, "assets/p.jpg");
  prepare_image_pixels(store, "assets/p.jpg", core::ImageFilter{core::Grayscale{}}, before.width, before.height);
  ASSERT_EQ(store.filtered_cache.size(), 1u);

  Pixels cut = image_fixture("rgba.png");
  cut.resize(cut.size() / 2);
  Pixels damaged = image_fixture("rgb.jpg");
  std::fill(damaged.begin() + 20, damaged.end() - 2, std::uint8_t{0x55});  // the end marker stays
  struct Case {
    Pixels bytes;
    image::ErrorKind kind;
    std::string text;
  };
  const std::vector<Case> cases = {
      {{'n', 'o', 'p', 'e'},
       image::ErrorKind::UnknownFormat,
       "failed to decode image asset assets/p.jpg: unknown image format"},
      {cut, image::ErrorKind::Truncated, "failed to decode image asset assets/p.jpg: truncated PNG data"},
      // The size in the header is refused before anything is decoded.
      {image_fixture("huge.png"), image::ErrorKind::TooLarge,
       "failed to decode image asset assets/p.jpg: PNG image of 65535x65535 pixels exceeds the decoding limit of 512 "
       "MiB"},
      {image_fixture("huge.jpg"), image::ErrorKind::TooLarge, ""},
      {image_fixture("huge.webp"), image::ErrorKind::TooLarge, ""},
      {damaged, image::ErrorKind::Damaged, ""},
      {{}, image::ErrorKind::UnknownFormat, ""},
  };
  for (const Case& c : cases) {
    const auto inserted = image_store_insert_encoded_owned_key(store, std::string("assets/p.jpg"), c.bytes);
    ASSERT_FALSE(inserted) << c.text;
    EXPECT_EQ(inserted.error().key, "assets/p.jpg");
    EXPECT_EQ(inserted.error().error.kind, c.kind) << inserted.error().display();
    if (!c.text.empty()) {
      EXPECT_EQ(inserted.error().display(), c.text);
    }
    EXPECT_EQ(store.images.size(), 1u);
    EXPECT_EQ(*find_image(store, "assets/p.jpg"), before);
    EXPECT_TRUE(image_source_bytes(store, "assets/p.jpg"));
    EXPECT_EQ(store.filtered_cache.size(), 1u);
  }
}

TEST(EncodedRegistration, bundle_data_is_skipped_and_a_new_file_replaces_the_old) {
  ImageStore store;
  EXPECT_TRUE(image_store_insert_encoded(store, "assets/.lumivale/data-sources.json", Pixels{'{', '}'}));
  EXPECT_TRUE(store.images.empty());
  // Without the slash it is an ordinary name, so this one must decode.
  EXPECT_FALSE(image_store_insert_encoded(store, "assets/.lumivale", Pixels{'{', '}'}));
  EXPECT_TRUE(image_store_insert_encoded(store, "assets/.lumivale", image_fixture("rgba.png")));
  EXPECT_TRUE(find_image(store, "assets/.lumivale"));

  ASSERT_TRUE(image_store_insert_encoded(store, "k", image_fixture("rgb.jpg")));
  const auto first = find_image(store, "k")->id;
  prepare_image_pixels(store, "k", std::nullopt, 1, 1);
  ASSERT_EQ(store.variant_cache.size(), 1u);
  ASSERT_TRUE(image_store_insert_encoded(store, "k", image_fixture("rgba.png")));
  EXPECT_NE(find_image(store, "k")->id, first);
  EXPECT_FALSE(image_source_bytes(store, "k"));  // a PNG now: no JPEG bytes
  EXPECT_TRUE(store.variant_cache.empty());
  EXPECT_EQ(store.images.size(), 2u);
}

}  // namespace
}  // namespace lumivale::render
