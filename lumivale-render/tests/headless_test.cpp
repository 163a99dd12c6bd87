// Headless rendering: export sizes and their refusals, pixel readback (layout,
// straight alpha, base colour), image files, and the device's texture cache
// serving one render after another.
#include "lumivale/render/cairo/headless.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/json/element_json_calls.hpp"
#include "lumivale/image/decode.hpp"
#include "lumivale/render/paint/image_store.hpp"
#include "render_test_support.hpp"

namespace lumivale::render {

void PrintTo(const PixelSize& size, std::ostream* out) { *out << size.width << "x" << size.height; }
void PrintTo(const HeadlessError& error, std::ostream* out) { *out << error.debug(); }

namespace {

namespace stdfs = std::filesystem;
using testing::near;
using testing::text;
using Bytes = std::vector<std::uint8_t>;

constexpr core::Color red{255, 0, 0, 255};
constexpr core::Color green{0, 128, 0, 255};
constexpr core::Color blue{0, 0, 255, 255};

core::Color pixel_at(const Bytes& pixels, std::uint32_t width, std::uint32_t x, std::uint32_t y) {
  const std::size_t at = (std::size_t{y} * width + x) * 4;
  return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}

void fill_rect(VectorScene& scene, double x0, double y0, double x1, double y1, core::Color color) {
  scene.fill(Affine::identity(), RectShape{x0, y0, x1, y1}, color);
}

TEST(HeadlessTargetSize, sizes_and_refusals_table) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* label;
    double width_pt, height_pt, scale;
    std::uint32_t max_side;
    PixelSize size;     // when accepted
    std::string error;  // empty: accepted
  };
  const Case cases[] = {
      {"full HD at 2", 1920, 1080, 2.0, 8192, {3840, 2160}, ""},
      {"A4 portrait at 2", 595.28, 841.89, 2.0, 8192, {1191, 1684}, ""},
      {"a half rounds up", 100.5, 100.4, 1.0, 8192, {101, 100}, ""},
      {"a half rounds away from zero at any scale", 50.25, 10, 2.0, 8192, {101, 20}, ""},
      {"a side equal to the limit", 8192, 4608, 1.0, 8192, {8192, 4608}, ""},
      {"scale 0", 1920, 1080, 0.0, 8192, {}, "0x0 px is not exportable (slide size 1920x1080 pt)"},
      {"negative scale", 1920, 1080, -1.0, 8192, {}, "0x0 px is not exportable (slide size 1920x1080 pt)"},
      {"NaN scale", 1920, 1080, nan, 8192, {}, "0x0 px is not exportable (slide size 1920x1080 pt)"},
      {"A4 at scale 0", 595.28, 841.89, 0.0, 8192, {}, "0x0 px is not exportable (slide size 595.28x841.89 pt)"},
      {"one side under half a pixel", 1920, 0.4, 1.0, 8192, {}, "1920x0 px is not exportable (slide size 1920x0.4 pt)"},
      {"one pixel over the limit",
       8193,
       4608,
       1.0,
       8192,
       {},
       "8193x4608 px exceeds the device texture limit (8192 px per side)"},
      {"the height over the limit",
       100,
       9000,
       1.0,
       8192,
       {},
       "100x9000 px exceeds the device texture limit (8192 px per side)"},
      {"saturated at 32 bits",
       1e12,
       10,
       1.0,
       16384,
       {},
       "4294967295x10 px exceeds the device texture limit (16384 px per side)"},
      {"zero comes before the limit",
       0,
       1e6,
       1.0,
       8192,
       {},
       "0x1000000 px is not exportable (slide size 0x1000000 pt)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto size = headless_target_size(c.width_pt, c.height_pt, c.scale, c.max_side);
    if (c.error.empty()) {
      EXPECT_EQ(size, c.size);
    } else {
      ASSERT_FALSE(size);
      EXPECT_EQ(size.error().display(), c.error);
      EXPECT_EQ(size.error().kind, c.error.find("exceeds") != std::string::npos ? HeadlessError::Kind::OverLimit
                                                                                : HeadlessError::Kind::NotExportable);
    }
  }
}

TEST(HeadlessDevice, renders_stop_at_16384_px_a_side) {
  HeadlessDevice device = headless_device();
  EXPECT_EQ(headless_max_texture_side(device), 16384u);
  auto size = headless_target_size(1920, 1080, 2.0, headless_max_texture_side(device));
  ASSERT_TRUE(size);
  // The whole buffer of a 2x full-HD export: 3840 x 2160 x 4 bytes.
  auto pixels = render_offscreen(device, VectorScene{}, testing::white, size->width, size->height);
  ASSERT_TRUE(pixels) << pixels.error().debug();
  EXPECT_EQ(pixels->size(), 33'177'600u);
}

TEST(RenderOffscreen, sizes_refused_before_anything_is_drawn) {
  struct Case {
    std::uint32_t width, height;
    std::string error;
  };
  const Case cases[] = {
      {0, 5, "0x5 px is not renderable"},
      {5, 0, "5x0 px is not renderable"},
      {0, 0, "0x0 px is not renderable"},
      {0, 20000, "0x20000 px is not renderable"},
      {16385, 1, "16385x1 px exceeds the device texture limit (16384 px per side)"},
      {1, 4294967295, "1x4294967295 px exceeds the device texture limit (16384 px per side)"},
  };
  HeadlessDevice device = headless_device();
  VectorScene scene;
  fill_rect(scene, 0, 0, 10, 10, red);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    auto pixels = render_offscreen(device, scene, red, c.width, c.height);
    ASSERT_FALSE(pixels);
    EXPECT_EQ(pixels.error().display(), c.error);
  }
  // Nothing reached the renderer.
  EXPECT_EQ(device.renderer.frame, 0u);
}

TEST(RenderOffscreen, rows_are_packed_rgba_from_the_top) {
  // Widths around the 64-pixel rows that a GPU would pad to 256 bytes.
  for (std::uint32_t width : {1u, 2u, 64u, 65u, 129u}) {
    SCOPED_TRACE("width " + std::to_string(width));
    HeadlessDevice device = headless_device();
    VectorScene scene;
    fill_rect(scene, 0, 0, 1, 1, red);                 // top-left pixel
    fill_rect(scene, width - 1.0, 1, width, 2, blue);  // last pixel of the middle row
    auto pixels = render_offscreen(device, scene, green, width, 3);
    ASSERT_TRUE(pixels) << pixels.error().debug();
    ASSERT_EQ(pixels->size(), std::size_t{width} * 3 * 4);
    EXPECT_EQ(pixel_at(*pixels, width, 0, 0), red);
    EXPECT_EQ(pixel_at(*pixels, width, width - 1, 1), blue);
    EXPECT_EQ(pixel_at(*pixels, width, width - 1, 2), green);
    if (width > 1) {
      EXPECT_EQ(pixel_at(*pixels, width, 1, 0), green);
      EXPECT_EQ(pixel_at(*pixels, width, width - 2, 1), green);
    }
  }
}

TEST(RenderOffscreen, straight_alpha_over_the_base_colour_table) {
  struct Case {
    const char* label;
    core::Color base;
    core::Color fill;  // over the left half
    core::Color covered, uncovered;
    int tolerance;
  };
  const Case cases[] = {
      {"half red over transparent", {0, 0, 0, 0}, {255, 0, 0, 128}, {255, 0, 0, 128}, {0, 0, 0, 0}, 1},
      {"half red over opaque white",
       {255, 255, 255, 255},
       {255, 0, 0, 128},
       {255, 127, 127, 255},
       {255, 255, 255, 255},
       1},
      {"opaque base stays exact", {10, 20, 30, 255}, {40, 50, 60, 255}, {40, 50, 60, 255}, {10, 20, 30, 255}, 0},
      // A translucent base goes through premultiplied storage: within its rounding.
      {"translucent base", {200, 100, 50, 128}, {0, 0, 0, 0}, {200, 100, 50, 128}, {200, 100, 50, 128}, 1},
  };
  HeadlessDevice device = headless_device();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    VectorScene scene;
    fill_rect(scene, 0, 0, 8, 8, c.fill);
    auto pixels = render_offscreen(device, scene, c.base, 16, 8);
    ASSERT_TRUE(pixels) << pixels.error().debug();
    for (std::uint32_t y = 0; y < 8; ++y) {
      for (std::uint32_t x = 0; x < 16; ++x) {
        const core::Color want = x < 8 ? c.covered : c.uncovered;
        const core::Color got = pixel_at(*pixels, 16, x, y);
        ASSERT_TRUE(near(got, want, c.tolerance)) << x << "," << y << ": " << text(got) << ", expected " << text(want);
      }
    }
  }
}

TEST(RenderOffscreen, one_device_keeps_image_textures_between_renders) {
  HeadlessDevice device = headless_device();
  CachedImage cached = new_texture_image(testing::solid_image(4, 4, blue));
  VectorScene scene;
  scene.fill(Affine::identity(), RectShape{0, 0, 4, 4}, ImageBrush{cached.image});
  for (int i = 0; i < 3; ++i) {
    auto pixels = render_offscreen(device, scene, red, 4, 4);
    ASSERT_TRUE(pixels) << pixels.error().debug();
    EXPECT_EQ(pixel_at(*pixels, 4, 2, 2), blue);
  }
  EXPECT_EQ(device.renderer.pixel_uploads, 1u);
}

TEST(RenderOffscreen, nothing_of_one_render_shows_in_the_next) {
  // Renders in a row on one device, sizes changing and coming back.
  struct Step {
    std::uint32_t width, height;
    bool drawn;  // a red rectangle over everything, else nothing over a transparent base
  };
  const Step steps[] = {{16, 8, true}, {16, 8, false}, {8, 16, true}, {16, 8, false}, {8, 16, false}};
  HeadlessDevice device = headless_device();
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.width) + "x" + std::to_string(step.height) + (step.drawn ? " drawn" : ""));
    VectorScene scene;
    if (step.drawn) fill_rect(scene, 0, 0, 16, 16, red);
    auto pixels = render_offscreen(device, scene, {0, 0, 0, 0}, step.width, step.height);
    ASSERT_TRUE(pixels) << pixels.error().debug();
    Bytes expected(std::size_t{step.width} * step.height * 4, 0);
    for (std::size_t i = 0; step.drawn && i < expected.size(); i += 4) {
      expected[i] = 255;
      expected[i + 3] = 255;
    }
    EXPECT_EQ(*pixels, expected);
  }
}

// A fresh folder of its own for each test, removed with what it holds.
class RenderToFile : public ::testing::Test {
 protected:
  RenderToFile() {
    std::string name = (stdfs::temp_directory_path() / "lumivale-headless-XXXXXX").string();
    if (mkdtemp(name.data())) root_ = name;
  }
  ~RenderToFile() override {
    std::error_code ignored;
    if (!root_.empty()) stdfs::remove_all(root_, ignored);
  }
  void SetUp() override { ASSERT_FALSE(root_.empty()) << "no temporary folder"; }

  const stdfs::path& root() const { return root_; }
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : stdfs::directory_iterator(root_)) found.insert(entry.path().filename().string());
    return found;
  }
  static Bytes contents(const stdfs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

 private:
  stdfs::path root_;
};

TEST_F(RenderToFile, png_files_hold_the_rendered_pixels) {
  HeadlessDevice device = headless_device();
  VectorScene scene;
  fill_rect(scene, 2, 2, 10, 6, {255, 0, 0, 128});
  const stdfs::path path = root() / "scene.png";
  ASSERT_TRUE(render_scene_to_file(device, scene, {0, 0, 0, 0}, 12, 7, path));
  EXPECT_EQ(names(), std::set<std::string>{"scene.png"});
  auto decoded = image::decode_image(contents(path));
  ASSERT_TRUE(decoded) << decoded.error().debug();
  EXPECT_EQ(decoded->width, 12u);
  EXPECT_EQ(decoded->height, 7u);
  EXPECT_EQ(decoded->pixels, render_offscreen(device, scene, {0, 0, 0, 0}, 12, 7).value());
}

TEST_F(RenderToFile, refusals_write_nothing) {
  struct Case {
    std::string name;
    std::uint32_t width, height;
    std::string error;
  };
  const Case cases[] = {
      {"scene.bmp", 4, 4, "no writable image format for extension \"bmp\""},
      {"scene", 4, 4, "no writable image format for extension \"\""},
      {"scene.png", 0, 4, "0x4 px is not renderable"},
      {"scene.png", 16385, 4, "16385x4 px exceeds the device texture limit (16384 px per side)"},
  };
  HeadlessDevice device = headless_device();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + c.error);
    auto written = render_scene_to_file(device, VectorScene{}, red, c.width, c.height, root() / c.name);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().display(), c.error);
    EXPECT_EQ(names(), std::set<std::string>{});
  }
}

// A 200 x 100 pt slide on `background` with one rectangle (50, 25)-(150, 75).
core::Slide one_rect_slide(core::Color background, core::Color fill) {
  core::Slide slide = core::new_slide(200, 100);
  slide.background = background;
  const std::string json = R"([{"id": "01HZX3M5K8Q2W7R9T4V6B1N0CD", "transform": {"x": 50, "y": 25, "w": 100, "h": 50},
      "kind": {"type": "shape", "shape": "rectangle", "fill": {"r": )" +
                           std::to_string(fill.r) + R"(, "g": )" + std::to_string(fill.g) + R"(, "b": )" +
                           std::to_string(fill.b) + R"(, "a": )" + std::to_string(fill.a) + "}}}]";
  slide.elements = core::elements_from_text(json).value();
  return slide;
}

TEST(RenderSlide, points_become_scale_pixels_over_the_background_table) {
  constexpr core::Color paper{250, 248, 240, 255};
  struct Case {
    double scale;
    std::uint32_t width, height;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> inside, outside;
  };
  const Case cases[] = {
      {1.0, 200, 100, {{50, 25}, {149, 74}}, {{49, 50}, {150, 50}, {100, 24}, {100, 75}}},
      {2.0, 400, 200, {{100, 50}, {299, 149}}, {{99, 100}, {300, 100}, {200, 49}, {200, 150}}},
      {0.5, 100, 50, {{25, 13}, {74, 36}}, {{24, 25}, {75, 25}, {50, 11}, {50, 38}}},
  };
  HeadlessDevice device = headless_device();
  const ImageStore images;
  const core::Slide slide = one_rect_slide(paper, red);
  for (const Case& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.scale));
    auto pixels = render_slide_offscreen(device, slide, images, c.width, c.height, c.scale);
    ASSERT_TRUE(pixels) << pixels.error().debug();
    ASSERT_EQ(pixels->size(), std::size_t{c.width} * c.height * 4);
    for (auto [x, y] : c.inside) EXPECT_EQ(pixel_at(*pixels, c.width, x, y), red) << x << "," << y;
    for (auto [x, y] : c.outside) EXPECT_EQ(pixel_at(*pixels, c.width, x, y), paper) << x << "," << y;
  }
}

TEST(RenderSlide, an_opaque_background_gives_opaque_pixels) {
  HeadlessDevice device = headless_device();
  const ImageStore images;
  const core::Slide slide = one_rect_slide({20, 30, 40, 255}, {255, 0, 0, 64});
  auto pixels = render_slide_offscreen(device, slide, images, 300, 150, 1.5);
  ASSERT_TRUE(pixels) << pixels.error().debug();
  for (std::size_t i = 3; i < pixels->size(); i += 4) ASSERT_EQ((*pixels)[i], 255) << "pixel " << i / 4;
  EXPECT_TRUE(near(pixel_at(*pixels, 300, 150, 75), {78, 22, 30, 255})) << text(pixel_at(*pixels, 300, 150, 75));
}

TEST_F(RenderToFile, slide_png_bytes_decode_to_the_pixels_and_are_stable) {
  HeadlessDevice device = headless_device();
  const ImageStore images;
  const core::Slide slide = one_rect_slide({255, 255, 255, 255}, {0, 90, 200, 160});
  auto png = render_slide_checked(device, slide, images, 100, 50, 0.5);
  ASSERT_TRUE(png) << png.error().debug();
  const Bytes signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ASSERT_GE(png->size(), signature.size());
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png->begin()));
  EXPECT_EQ(render_slide_checked(device, slide, images, 100, 50, 0.5), png);

  auto decoded = image::decode_image(*png);
  ASSERT_TRUE(decoded) << decoded.error().debug();
  EXPECT_EQ(decoded->width, 100u);
  EXPECT_EQ(decoded->height, 50u);
  EXPECT_EQ(decoded->pixels, render_slide_offscreen(device, slide, images, 100, 50, 0.5).value());

  const stdfs::path written = root() / "slide.png";
  ASSERT_TRUE(render_slide_to_file(device, slide, images, 100, 50, 0.5, written));
  EXPECT_EQ(contents(written), *png);
  const std::string command = "pngcheck -q '" + written.string() + "' >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << "pngcheck refused the file (or is missing: scripts/install-deps.sh)";
}

TEST_F(RenderToFile, slide_refusals_write_nothing) {
  struct Case {
    std::string name;
    std::uint32_t width, height;
    std::string error;
  };
  const Case cases[] = {
      {"slide.bmp", 20, 10, "no writable image format for extension \"bmp\""},
      {"slide.png", 20, 0, "20x0 px is not renderable"},
      {"slide.png", 20000, 10, "20000x10 px exceeds the device texture limit (16384 px per side)"},
  };
  HeadlessDevice device = headless_device();
  const ImageStore images;
  const core::Slide slide = one_rect_slide(red, blue);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + c.error);
    auto written = render_slide_to_file(device, slide, images, c.width, c.height, 0.1, root() / c.name);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().display(), c.error);
    EXPECT_EQ(names(), std::set<std::string>{});
  }
  auto png = render_slide_checked(device, slide, images, 0, 10, 0.1);
  ASSERT_FALSE(png);
  EXPECT_EQ(png.error().display(), "0x10 px is not renderable");
}

}  // namespace
}  // namespace lumivale::render
