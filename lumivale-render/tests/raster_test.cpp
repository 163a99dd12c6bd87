#include "lumivale/render/raster.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "lumivale/image/decode.hpp"
#include "lumivale/json/value.hpp"
#include "lumivale/pdf/testing/pdf_file.hpp"
#include "lumivale/render/pdf/document.hpp"
#include "lumivale/render/raster_painter.hpp"
#include "lumivale/render/scene.hpp"
#include "pdf/pdf_reader_support.hpp"
#include "render_test_support.hpp"
#include "slide_test_support.hpp"

namespace lumivale::render {
namespace {

using testing::element_of;
using Known = core::ShapeKind::Known;

constexpr core::Color paper{250, 250, 250, 255};
constexpr core::Color red{200, 0, 0, 255};
constexpr core::Color blue{0, 0, 200, 255};
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TextContext& context() {
  static TextContext shared = new_text_context();
  return shared;
}

core::Slide slide_of(std::vector<core::Element> elements, core::Color background = paper,
                     core::Size size = {200, 100}) {
  core::Slide slide;
  slide.size = size;
  slide.background = core::Background(background);
  slide.elements = std::move(elements);
  return slide;
}

core::ShapeElement shape_of(Known kind) {
  core::ShapeElement shape;
  shape.shape = core::ShapeKind::of(kind);
  return shape;
}

core::Element image_element(std::string asset, core::Transform box,
                            std::optional<core::ImageFilter> filter = std::nullopt,
                            core::ImageMask mask = core::ImageMask::None) {
  core::ImageElement image;
  image.asset = std::move(asset);
  image.filter = std::move(filter);
  image.mask = mask;
  return element_of(image, box);
}

// A rendered raster with its pixels by position.
struct Pixels {
  RasterImage image;
  core::Color at(std::uint32_t x, std::uint32_t y) const {
    const std::uint8_t* p = image.pixels.data() + (std::size_t{y} * image.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }
};

Pixels raster(const core::Slide& slide, const ImageStore& images = {}, double scale = 1.0) {
  auto image = raster_slide(slide, images, scale, context());
  EXPECT_TRUE(image) << (image ? "" : image.error());
  return {image ? std::move(*image) : RasterImage{}};
}

// What slide painting hands the render context, as text.
std::string recorded(const core::Slide& slide, RasterImageCache& cache, double scale = 1.0) {
  VectorScene scene;
  RasterPainter painter(scene, cache);
  painter.push_transform(0.0, 0.0, scale);
  paint_slide_elements(slide, std::nullopt, context(), painter);
  painter.pop_transform();
  return dump(scene);
}

std::size_t count(const std::string& text, std::string_view word) {
  std::size_t n = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

// ---- Pixel size ----

TEST(RasterPixelSize, sizes_and_refusals_table) {
  struct Case {
    double w, h, scale;
    std::uint32_t width = 0, height = 0;
    std::string error;
  };
  const Case cases[] = {
      {1920, 1080, 1280.0 / 1920.0, 1280, 720, ""},
      {1920, 1080, 0.0002, 0, 0, "0x0 px is not renderable (size 1920x1080 pt, scale 0.0002)"},
      {1920, 1080, nan, 0, 0, "NaNxNaN px is not renderable (size 1920x1080 pt, scale NaN)"},
      {1920, 1080, 0.25, 480, 270, ""},
      {8192, 10, 1, 8192, 10, ""},
      {8192.5, 10, 1, 0, 0, "8193x10 px exceeds the render limit (8192 px per side)"},
      {10, 8200, 1, 0, 0, "10x8200 px exceeds the render limit (8192 px per side)"},
      {0.5, 10, 1, 1, 10, ""},  // halves round away from zero
      {1920, 1080, -1, 0, 0, "-1920x-1080 px is not renderable (size 1920x1080 pt, scale -1)"},
      {1920, 1080, std::numeric_limits<double>::infinity(), 0, 0,
       "infxinf px exceeds the render limit (8192 px per side)"},
  };
  for (const Case& c : cases) {
    const auto size = raster_pixel_size(c.w, c.h, c.scale);
    if (c.error.empty()) {
      ASSERT_TRUE(size) << c.w << " " << c.scale << ": " << size.error();
      EXPECT_EQ(*size, (PixelSize{c.width, c.height})) << c.w << " " << c.scale;
    } else {
      ASSERT_FALSE(size) << c.w << " " << c.scale;
      EXPECT_EQ(size.error(), c.error);
    }
  }
}

TEST(RasterSlide, the_image_has_the_computed_size_and_refusals_render_nothing) {
  const auto image = raster_slide(slide_of({}, paper, {1920, 1080}), {}, 1280.0 / 1920.0, context());
  ASSERT_TRUE(image) << image.error();
  EXPECT_EQ(image->width, 1280u);
  EXPECT_EQ(image->height, 720u);
  EXPECT_EQ(image->pixels.size(), 3'686'400u);

  const auto widest = raster_slide(slide_of({}, paper, {8192, 2}), {}, 1.0, context());
  ASSERT_TRUE(widest) << widest.error();
  EXPECT_EQ(widest->pixels.size(), 8192u * 2 * 4);

  const auto refused = raster_slide(slide_of({}, paper, {8192.5, 2}), {}, 1.0, context());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "8193x2 px exceeds the render limit (8192 px per side)");
}

// ---- Pixels ----

TEST(RasterPixels, backgrounds_table) {
  struct Case {
    const char* name;
    core::Color background;
    core::Color expected;
  };
  const Case cases[] = {
      {"an opaque background comes out exact", {12, 200, 77, 255}, {12, 200, 77, 255}},
      // Laid down by the render and again by slide painting: 128 + 128 × 127 / 255.
      {"a translucent one twice as dense", {255, 0, 0, 128}, {255, 0, 0, 192}},
      {"a transparent one as zero bytes", {40, 50, 60, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const Pixels pixels = raster(slide_of({}, c.background, {16, 8}));
    for (std::uint32_t y = 0; y < 8; ++y) {
      for (std::uint32_t x = 0; x < 16; ++x) {
        ASSERT_TRUE(testing::near(pixels.at(x, y), c.expected, 1))
            << c.name << " at " << x << "," << y << ": " << testing::text(pixels.at(x, y));
      }
    }
  }
  const Pixels empty = raster(slide_of({}, {0, 0, 0, 0}, {16, 8}));
  EXPECT_EQ(empty.image.pixels, std::vector<std::uint8_t>(16 * 8 * 4, 0));
}

TEST(RasterPixels, the_scale_maps_slide_units_to_pixels) {
  auto square = shape_of(Known::Rectangle);
  square.fill = red;
  const Pixels pixels = raster(slide_of({element_of(square, {10, 10, 20, 20})}), {}, 2.0);
  EXPECT_EQ(pixels.image.width, 400u);
  EXPECT_EQ(pixels.at(21, 21), red);
  EXPECT_EQ(pixels.at(59, 59), red);
  EXPECT_EQ(pixels.at(61, 61), paper);
  EXPECT_EQ(pixels.at(19, 19), paper);
}

TEST(RasterPixels, what_is_not_finite_draws_nothing_and_spoils_nothing_after_it) {
  auto square = shape_of(Known::Rectangle);
  square.fill = red;
  square.stroke = core::Stroke{blue, 2};
  auto ellipse = shape_of(Known::Ellipse);
  ellipse.fill = red;
  auto after = shape_of(Known::Rectangle);
  after.fill = blue;
  const Pixels pixels = raster(slide_of({element_of(square, {nan, 10, 20, 20}), element_of(square, {10, 10, 20, 20, nan}),
                                         element_of(ellipse, {10, 10, std::numeric_limits<double>::infinity(), 20}),
                                         element_of(after, {100, 10, 20, 20})}));
  for (std::uint32_t x = 0; x < 100; ++x) ASSERT_EQ(pixels.at(x, 20), paper) << x;
  EXPECT_EQ(pixels.at(110, 20), blue);
}

// ---- The painter's slots ----

TEST(RasterPainterSlots, transforms_radii_and_rotation) {
  VectorScene scene;
  RasterImageCache cache(ImageStore{});
  RasterPainter painter(scene, cache);
  painter.pop_transform();  // nothing on an empty stack
  painter.push_transform(10, 20, 2);
  EXPECT_EQ((painter.current_transform() * core::Point{1, 1}), (core::Point{12, 22}));

  painter.fill_rounded_rect({0, 0, 100, 40}, {}, red, 1000);
  painter.fill_rounded_rect({0, 0, 100, 40}, {}, red, nan);  // not finite: nothing
  painter.fill_rounded_rect({100, 40, -100, -40}, {}, red, -5);
  // Only the stack top applies to a line, whatever the element's turn.
  painter.stroke_line(0, 0, 10, 0, core::Stroke{blue, 1});
  painter.fill_blurred_rounded_rect({0, 0, 100, 50}, 4, red, 8);
  painter.pop_transform();
  EXPECT_EQ(dump(scene),
            "fill [2 0 0 2 10 20] rounded_rect(0 0 100 40 r=20) solid(200 0 0 255)\n"
            "fill [2 0 0 2 10 20] rounded_rect(0 0 100 40 r=5) solid(200 0 0 255)\n"
            "stroke width=1 join=round miter=4 caps=round/round dash=[] offset=0 [2 0 0 2 10 20] path(M 0 0 L 10 0) "
            "solid(0 0 200 255)\n"
            "blurred_rounded_rect [2 0 0 2 10 20] rect(0 0 100 50) r=4 std_dev=8 color(200 0 0 255)\n");
  EXPECT_EQ(painter.current_transform(), Affine::identity());
}

TEST(RasterPixels, a_quarter_pie_and_an_unturned_soft_shadow) {
  auto card = shape_of(Known::Rectangle);
  card.shadow = core::Shadow{{0, 0, 0, 255}, 8, 0, 0};
  const Pixels shadow = raster(slide_of({element_of(card, {50, 25, 100, 50, 45})}, {255, 255, 255, 255}));
  // The corner of the unturned box is in shadow: a turned shadow would leave it bare.
  EXPECT_LT(shadow.at(53, 28).r, 200);
  // Soft beyond the box, gone far from it.
  const core::Color beyond = shadow.at(100, 20);
  EXPECT_GT(beyond.r, 20) << testing::text(beyond);
  EXPECT_LT(beyond.r, 250) << testing::text(beyond);
  EXPECT_EQ(shadow.at(100, 2), (core::Color{255, 255, 255, 255}));

  VectorScene scene;
  RasterImageCache cache(ImageStore{});
  RasterPainter painter(scene, cache);
  painter.fill_circle_segment(PieSegment{50, 50, 40, 0, 0, std::numbers::pi / 2, {}, red});
  const Texture pie = testing::render_scene(scene, 100, 100);
  EXPECT_EQ(pie.pixel(70, 70), red);   // from +x towards +y
  EXPECT_EQ(pie.pixel(30, 70).a, 0);   // the other quarters stay empty
  EXPECT_EQ(pie.pixel(70, 30).a, 0);
}

// ---- Images ----

ImageStore store_with(std::string_view key, std::uint32_t width, std::uint32_t height, core::Color color) {
  ImageStore store;
  const ImageData image = testing::solid_image(width, height, color);
  image_store_insert_rgba(store, key, width, height,
                          std::vector<std::uint8_t>(image.pixels.bytes().begin(), image.pixels.bytes().end()));
  return store;
}

TEST(RasterImages, each_image_and_filter_is_converted_once_a_render) {
  const ImageStore store = store_with("assets/photo.png", 4, 4, red);
  const core::Element filtered =
      image_element("assets/photo.png", {0, 60, 20, 20}, core::ImageFilter{core::Grayscale{}});
  const core::Slide slide = slide_of({image_element("assets/photo.png", {0, 0, 20, 20}),
                                      image_element("assets/photo.png", {30, 0, 20, 20}),
                                      image_element("assets/photo.png", {60, 0, 20, 20}),
                                      image_element("assets/missing.png", {90, 0, 20, 20}),
                                      image_element("assets/missing.png", {90, 30, 20, 20}), filtered});
  RasterImageCache cache(store);
  const std::string scene = recorded(slide, cache);
  EXPECT_EQ(cache.conversions(), 2u) << scene;
  EXPECT_EQ(cache.textures().size(), 2u);
  EXPECT_EQ(count(scene, "image("), 4u) << scene;

  const Pixels pixels = raster(slide, store);
  EXPECT_EQ(pixels.at(10, 10), red);
  EXPECT_EQ(pixels.at(70, 10), red);
  EXPECT_EQ(pixels.at(100, 10), paper);  // the missing one is left out
}

TEST(RasterImages, images_too_large_for_the_renderer_are_not_drawn_and_nothing_fails) {
  const ImageStore store = store_with("assets/strip.png", 70000, 10, red);
  RasterImageCache cache(store);
  EXPECT_FALSE(cache.image("assets/strip.png", std::nullopt));
  EXPECT_FALSE(cache.image("assets/strip.png", std::nullopt));
  EXPECT_EQ(cache.conversions(), 0u);
  const Pixels pixels = raster(slide_of({image_element("assets/strip.png", {0, 0, 200, 100})}), store);
  EXPECT_EQ(pixels.at(100, 50), paper);
}

TEST(RasterImages, opacity_and_blend_layers_table) {
  const ImageStore store = store_with("assets/a.png", 2, 2, red);
  struct Case {
    const char* name;
    float opacity;
    core::BlendMode blend;
    std::vector<std::string> layers;  // the push_layer and pop_layer lines, in order
  };
  const Case cases[] = {
      {"above 1 is opaque without a layer", 1.5f, core::BlendMode::Normal, {}},
      {"0.3 draws in one layer", 0.3f, core::BlendMode::Normal,
       {"push_layer mix=normal compose=source_over alpha=0.3", "pop_layer"}},
      {"-1 draws in a layer of 0", -1.0f, core::BlendMode::Normal,
       {"push_layer mix=normal compose=source_over alpha=0", "pop_layer"}},
      {"not a number counts as 0", std::numeric_limits<float>::quiet_NaN(), core::BlendMode::Normal,
       {"push_layer mix=normal compose=source_over alpha=0", "pop_layer"}},
      {"the blend layer holds the opacity layer", 0.5f, core::BlendMode::Multiply,
       {"push_layer mix=multiply compose=source_over alpha=1", "push_layer mix=normal compose=source_over alpha=0.5",
        "pop_layer", "pop_layer"}},
      {"screen alone", 1.0f, core::BlendMode::Screen,
       {"push_layer mix=screen compose=source_over alpha=1", "pop_layer"}},
  };
  for (const Case& c : cases) {
    VectorScene scene;
    RasterImageCache cache(store);
    RasterPainter painter(scene, cache);
    ImageDraw draw;
    draw.key = "assets/a.png";
    draw.rect = {0, 0, 10, 10};
    draw.opacity = c.opacity;
    draw.blend = c.blend;
    painter.draw_image_with(draw);
    // The layer lines without their matrices and clips; the image fill in the middle.
    std::vector<std::string> layers;
    bool filled_inside = false;
    const std::string text = dump(scene);
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find('\n', at);
      const std::string line = text.substr(at, end - at);
      at = end + 1;
      if (line.starts_with("fill")) {
        filled_inside = layers.size() == c.layers.size() / 2;
      } else {
        layers.push_back(line.substr(0, line.find(" [")));
      }
    }
    EXPECT_EQ(layers, c.layers) << c.name;
    EXPECT_TRUE(filled_inside) << c.name;
  }
}

TEST(RasterImages, the_ellipse_clip_leaves_the_outside_untouched) {
  const ImageStore store = store_with("assets/a.png", 8, 8, red);
  const core::Element element =
      image_element("assets/a.png", {50, 0, 100, 100}, std::nullopt, core::ImageMask::Circle);
  const Pixels pixels = raster(slide_of({element}), store);
  EXPECT_EQ(pixels.at(100, 50), red);
  EXPECT_EQ(pixels.at(52, 2), paper);  // the box's corner, outside the ellipse
  EXPECT_EQ(pixels.at(147, 97), paper);
  EXPECT_EQ(pixels.at(20, 50), paper);
}

TEST(RasterImageStore, fonts_are_skipped_and_undecodable_images_reported_and_left_out) {
  const std::vector<std::uint8_t> red_pixels = [] {
    std::vector<std::uint8_t> out;
    for (int i = 0; i < 4; ++i) out.insert(out.end(), {red.r, red.g, red.b, red.a});
    return out;
  }();
  const auto png = encode_png_rgba(red_pixels, 2, 2).value();
  const core::AssetMap assets{
      {"assets/.lumivale/outline.json", "{}"},
      {"assets/bad.png", "\x89PNG\r\n\x1a\nnot really"},
      {"assets/fonts/Readme.png", "not a font and not read"},
      {"assets/good.png", std::string(png.begin(), png.end())},
      {"assets/notes.txt", "plain text"},
  };
  const RasterImageStore images = raster_image_store(assets);
  ASSERT_EQ(images.failures.size(), 2u);
  EXPECT_TRUE(images.failures[0].starts_with("failed to decode image asset assets/bad.png: ")) << images.failures[0];
  EXPECT_GT(images.failures[0].size(), std::string("failed to decode image asset assets/bad.png: ").size());
  EXPECT_TRUE(images.failures[1].starts_with("failed to decode image asset assets/notes.txt: ")) << images.failures[1];
  EXPECT_EQ(images.store.images.size(), 1u);
  EXPECT_TRUE(find_image(images.store, "assets/good.png"));

  const Pixels pixels = raster(slide_of({image_element("assets/good.png", {0, 0, 50, 50}),
                                         image_element("assets/bad.png", {100, 0, 50, 50})}),
                               images.store);
  EXPECT_EQ(pixels.at(25, 25), red);
  EXPECT_EQ(pixels.at(125, 25), paper);
}

// ---- Slide painting on the engine ----

TEST(RasterSlidePainting, what_reaches_the_engine_table) {
  const core::Shadow shadow{{0, 0, 0, 255}, 4, 3, 5};
  auto dashed = shape_of(Known::Line);
  dashed.stroke = core::Stroke{blue, 4};
  dashed.stroke_dash = std::pair{10.0, 10.0};
  auto filled_line = shape_of(Known::Line);
  filled_line.fill = red;
  auto bare_path = shape_of(Known::Path);
  bare_path.fill = red;
  bare_path.shadow = shadow;
  auto hexagon = shape_of(Known::Custom);
  hexagon.shape = core::shape_kind_from_name("hexagon");
  hexagon.fill = red;

  // A dashed line keeps its dash: ink in the first dash, none in the first gap.
  const Pixels dash = raster(slide_of({element_of(dashed, {20, 40, 160, 20})}));
  EXPECT_NE(dash.at(25, 50), paper);
  EXPECT_EQ(dash.at(35, 50), paper);  // between the round caps
  EXPECT_NE(dash.at(45, 50), paper);

  // A line with only a fill is 2 wide.
  const Pixels line = raster(slide_of({element_of(filled_line, {20, 40, 160, 0})}));
  EXPECT_EQ(line.at(100, 39), red);
  EXPECT_EQ(line.at(100, 40), red);
  EXPECT_EQ(line.at(100, 42), paper);
  EXPECT_EQ(line.at(100, 37), paper);

  // A path without data: only its shadow.
  RasterImageCache none(ImageStore{});
  const std::string path = recorded(slide_of({element_of(bare_path, {20, 20, 50, 50})}), none);
  EXPECT_EQ(count(path, "\n"), 2u) << path;
  EXPECT_EQ(count(path, "blurred_rounded_rect"), 1u) << path;

  // Unknown kinds, shapes and icons: the grey placeholder dashes.
  const core::ElementKind unknown = core::UnknownElementKind{json::Value(json::Object{})};
  for (const core::ElementKind& kind : {core::ElementKind(hexagon), core::ElementKind(core::IconElement{"no-such-icon", red, 2}), unknown}) {
    const Pixels placeholder = raster(slide_of({element_of(kind, {20, 20, 160, 60})}));
    EXPECT_EQ(placeholder.at(26, 20), (core::Color{138, 139, 144, 255}));
    EXPECT_EQ(placeholder.at(36, 20), paper);  // in a gap
    EXPECT_EQ(placeholder.at(100, 50), paper);  // nothing inside
  }
}

TEST(RasterSlidePainting, a_turned_tables_texts_are_not_clipped) {
  core::TableElement table;
  table.columns = {{}, {}};
  table.rows = {{{.text = "A"}, {.text = "B"}}, {{.text = "1"}, {.text = "2"}}};
  table.font_family = "DejaVu Sans";
  RasterImageCache none(ImageStore{});
  const std::string upright = recorded(slide_of({element_of(table, {10, 10, 160, 80})}), none);
  const std::string turned = recorded(slide_of({element_of(table, {10, 10, 160, 80, 10})}), none);
  EXPECT_EQ(count(upright, "push_layer mix=clip"), 4u) << upright;
  EXPECT_EQ(count(turned, "push_layer mix=clip"), 0u) << turned;
  EXPECT_EQ(count(turned, "glyphs"), count(upright, "glyphs"));
}

// ---- The same slide as the PDF export ----

TEST(RasterPixels, a_shapes_slide_matches_its_pdf_drawn_by_poppler) {
  const core::Gradient gradient{core::LinearGradient{30}, {{0.0f, red}, {1.0f, {0, 0, 200, 40}}}};
  auto card = shape_of(Known::Rectangle);
  card.fill = core::Color{255, 255, 255, 255};
  card.corner_radius = 16;
  card.shadow = core::Shadow{{20, 30, 80, 90}, 10, 0, 6};
  auto banded = shape_of(Known::Rectangle);
  banded.fill_gradient = gradient;
  auto ring = shape_of(Known::Ellipse);
  ring.fill = core::Color{0, 150, 90, 160};
  ring.stroke = core::Stroke{{30, 30, 30, 255}, 3};
  auto star = shape_of(Known::Star);
  star.fill = core::Color{240, 180, 0, 255};
  auto arrow = shape_of(Known::Line);
  arrow.stroke = core::Stroke{blue, 4};
  arrow.marker_end = core::Marker{core::MarkerKind::of(core::MarkerKind::Known::Arrow), 1.0};
  auto dashed = shape_of(Known::Triangle);
  dashed.stroke = core::Stroke{red, 2};
  core::Deck deck;
  deck.slides = {slide_of({element_of(card, {20, 20, 160, 110}), element_of(banded, {200, 20, 180, 110, 12}),
                           element_of(ring, {30, 160, 120, 110}), element_of(star, {170, 150, 110, 120, 20}),
                           element_of(arrow, {290, 170, 90, 60, 30}), element_of(dashed, {300, 240, 80, 50})},
                          {236, 240, 246, 255}, {400, 300})};
  const auto exported = pdf::write_pdf_document(deck, {}, "shapes");
  ASSERT_TRUE(exported) << exported.error().display();
  const lumivale::pdf::testing::PdfFile file(exported->bytes);
  const testing::PpmImage poppler = testing::render_first_page(file, "poppler");
  ASSERT_EQ(poppler.width, 400);
  ASSERT_EQ(poppler.height, 300);

  const Pixels ours = raster(deck.slides.front());
  double total = 0.0;
  for (std::size_t i = 0, j = 0; i < poppler.rgb.size(); i += 3, j += 4) {
    for (std::size_t c = 0; c < 3; ++c) total += std::abs(int(poppler.rgb[i + c]) - int(ours.image.pixels[j + c]));
  }
  const double mean = total / double(poppler.rgb.size());
  EXPECT_LE(mean, 3.0) << "mean difference per channel";
  EXPECT_GT(mean, 0.0);  // two renderers: never byte for byte
}

// ---- PNG ----

TEST(EncodePngRgba, the_exact_length_reads_back_and_one_byte_short_fails) {
  std::vector<std::uint8_t> pixels;
  for (std::uint8_t i = 0; i < 3 * 2 * 4; ++i) pixels.push_back(static_cast<std::uint8_t>(i * 11));
  const auto png = encode_png_rgba(pixels, 3, 2);
  ASSERT_TRUE(png) << png.error();
  const auto decoded = image::decode_image(*png);
  ASSERT_TRUE(decoded) << decoded.error().display();
  EXPECT_EQ(decoded->width, 3u);
  EXPECT_EQ(decoded->height, 2u);
  EXPECT_EQ(decoded->pixels, pixels);

  pixels.pop_back();
  const auto short_one = encode_png_rgba(pixels, 3, 2);
  ASSERT_FALSE(short_one);
  EXPECT_EQ(short_one.error(), "pixel buffer did not match dimensions");
}

// ---- Threads ----

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RasterThreads, fonts_loaded_on_one_thread_are_unknown_to_another) {
  const core::AssetMap assets{
      {"assets/fonts/Overhang.ttf", file_bytes(std::string(LUMIVALE_FIXTURES) + "/fonts/overhang.ttf")}};
  bool here = false, there = true;
  std::thread([&] {
    load_raster_fonts(assets);
    here = font_family_available(raster_text_context(), "Overhang");
  }).join();
  std::thread([&] { there = font_family_available(raster_text_context(), "Overhang"); }).join();
  EXPECT_TRUE(here);
  EXPECT_FALSE(there);
}

TEST(RasterThreads, four_threads_render_their_own_decks_at_once) {
  std::vector<core::Slide> slides;
  std::vector<ImageStore> stores;
  std::vector<core::Color> colors = {{200, 0, 0, 255}, {0, 160, 0, 255}, {0, 0, 200, 255}, {90, 90, 0, 255}};
  for (const core::Color color : colors) {
    auto card = shape_of(Known::Rectangle);
    card.fill = color;
    card.shadow = core::Shadow{{0, 0, 0, 80}, 6, 2, 2};
    core::TextElement text;
    text.content = "Quarterly figures";
    text.font_family = "DejaVu Sans";
    text.font_size = 18;
    text.color = color;
    const core::Element image =
        image_element("assets/p.png", {150, 50, 40, 40}, core::ImageFilter{core::Grayscale{}});
    slides.push_back(slide_of({element_of(card, {10, 10, 60, 40, 15}), element_of(text, {80, 10, 110, 30}),
                               image}));
    stores.push_back(store_with("assets/p.png", 16, 16, color));
  }
  std::vector<RasterImage> results(4);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < 4; ++i) {
    threads.emplace_back([&, i] {
      for (int round = 0; round < 3; ++round) {
        auto image = raster_slide_image(slides[i], stores[i], 1.5);
        if (image) results[i] = std::move(*image);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t i = 0; i < 4; ++i) {
    ASSERT_EQ(results[i].pixels.size(), 300u * 150 * 4) << i;
    // Each thread's card in its own colour, the same as a render alone.
    const Pixels alone = raster(slides[i], stores[i], 1.5);
    EXPECT_EQ(results[i].pixels, alone.image.pixels) << i;
    EXPECT_EQ(alone.at(60, 45), colors[i]) << i;
  }
}

}  // namespace
}  // namespace lumivale::render
