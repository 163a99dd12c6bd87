#include "lumivale/render/pdf/images.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "lumivale/pdf/writer.hpp"
#include "lumivale/render/pdf/document.hpp"
#include "lumivale/render/pdf/page_painter.hpp"

namespace lumivale::render::pdf {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A frame header segment: marker, length, precision, height, width, components.
Bytes frame(std::uint8_t marker, std::uint8_t precision, std::uint16_t height, std::uint16_t width,
            std::uint8_t components) {
  const auto length = static_cast<std::uint16_t>(8 + 3 * components);
  Bytes out = {0xFF,
               marker,
               static_cast<std::uint8_t>(length >> 8),
               static_cast<std::uint8_t>(length),
               precision,
               static_cast<std::uint8_t>(height >> 8),
               static_cast<std::uint8_t>(height),
               static_cast<std::uint8_t>(width >> 8),
               static_cast<std::uint8_t>(width),
               components};
  for (std::uint8_t i = 1; i <= components; ++i) out.insert(out.end(), {i, 0x11, 0x00});
  return out;
}

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

TEST(ProbeJpeg, accepts_only_frames_a_pdf_reader_decodes_as_they_are) {
  const Bytes soi = {0xFF, 0xD8};
  const Bytes app0 = {0xFF, 0xE0, 0x00, 0x06, 'J', 'F', 'I', 'F'};
  const Bytes scan = {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00};
  const Bytes rgb = frame(0xC0, 8, 20, 30, 3);
  const struct {
    const char* name;
    Bytes bytes;
    std::optional<JpegInfo> expected;
  } cases[] = {
      {"a baseline RGB frame", join({soi, rgb}), JpegInfo{30, 20, 3}},
      {"after an application segment", join({soi, app0, rgb, scan}), JpegInfo{30, 20, 3}},
      {"an extended gray frame", join({soi, frame(0xC1, 8, 1, 2, 1)}), JpegInfo{2, 1, 1}},
      {"a progressive frame", join({soi, frame(0xC2, 8, 65535, 65535, 3)}), JpegInfo{65535, 65535, 3}},
      {"fill bytes before a marker", join({soi, {0xFF, 0xFF, 0xFF}, rgb}), JpegInfo{30, 20, 3}},
      {"markers 01 and D0 to D7 carry no length", join({soi, {0xFF, 0x01, 0xFF, 0xD0, 0xFF, 0xD7}, rgb}),
       JpegInfo{30, 20, 3}},
      {"no FF D8", join({{0xFF, 0xD9}, rgb}), std::nullopt},
      {"one byte", {0xFF}, std::nullopt},
      {"nothing after the start", soi, std::nullopt},
      {"a byte other than FF where a marker starts", join({soi, {0x00}, rgb}), std::nullopt},
      {"a frame cut short", join({soi, Bytes(rgb.begin(), rgb.end() - 1)}), std::nullopt},
      {"a segment running past the end", join({soi, {0xFF, 0xE1, 0x40, 0x00}, rgb}), std::nullopt},
      {"a frame segment shorter than 8", join({soi, {0xFF, 0xC0, 0x00, 0x07, 8, 0, 1, 0, 1, 3, 0, 0}}), std::nullopt},
      {"lossless (SOF3)", join({soi, frame(0xC3, 8, 20, 30, 3)}), std::nullopt},
      {"arithmetic-coded (SOF9)", join({soi, frame(0xC9, 8, 20, 30, 3)}), std::nullopt},
      {"differential (SOF5)", join({soi, frame(0xC5, 8, 20, 30, 3)}), std::nullopt},
      {"precision 12", join({soi, frame(0xC0, 12, 20, 30, 3)}), std::nullopt},
      {"four components (CMYK)", join({soi, frame(0xC0, 8, 20, 30, 4)}), std::nullopt},
      {"two components", join({soi, frame(0xC0, 8, 20, 30, 2)}), std::nullopt},
      {"height 0", join({soi, frame(0xC0, 8, 0, 30, 3)}), std::nullopt},
      {"width 0", join({soi, frame(0xC0, 8, 20, 0, 3)}), std::nullopt},
      {"a start of scan before any frame", join({soi, scan, rgb}), std::nullopt},
      {"the end of the image before any frame", join({soi, {0xFF, 0xD9, 0x00, 0x00}, rgb}), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(probe_jpeg(c.bytes), c.expected) << c.name;
}

TEST(ImageSamples, gray_or_rgb_with_a_soft_mask_only_when_a_pixel_is_not_opaque) {
  const struct {
    const char* name;
    Bytes rgba;
    Bytes samples;
    bool gray;
    std::optional<Bytes> alpha;
  } cases[] = {
      {"opaque colours", {1, 2, 3, 255, 4, 5, 6, 255}, {1, 2, 3, 4, 5, 6}, false, std::nullopt},
      {"opaque grays: one byte a pixel", {7, 7, 7, 255, 0, 0, 0, 255}, {7, 0}, true, std::nullopt},
      {"one translucent pixel: alpha for every pixel", {7, 7, 7, 255, 9, 9, 9, 254}, {7, 9}, true, Bytes{255, 254}},
      {"a trailing partial pixel is ignored", {1, 2, 3, 255, 9, 9}, {1, 2, 3}, false, std::nullopt},
      {"a gray and a colour pixel are colour", {7, 7, 7, 0, 1, 2, 3, 255}, {7, 7, 7, 1, 2, 3}, false, Bytes{0, 255}},
  };
  for (const auto& c : cases) {
    const ImageSamples samples = image_samples(c.rgba);
    EXPECT_EQ(samples.samples, c.samples) << c.name;
    EXPECT_EQ(samples.gray, c.gray) << c.name;
    EXPECT_EQ(samples.alpha, c.alpha) << c.name;
  }
  EXPECT_EQ(repeat_rgb_bytes({1, 2, 3, 4}, 2), (Bytes{1, 2, 3, 1, 2, 3}));
}

struct Page {
  ImageStore images;
  PdfDocument document{images};
  PdfPagePainter painter{document, {1920, 1080}};

  Page() {
    // 2 x 1 pixels, red and green.
    image_store_insert_rgba(images, "assets/a.png", 2, 1, {255, 0, 0, 255, 0, 255, 0, 255});
  }
};

ImageDraw request(const core::Rect& rect) {
  ImageDraw draw;
  draw.key = "assets/a.png";
  draw.rect = rect;
  draw.transform = {rect.x, rect.y, rect.w, rect.h, 0};
  return draw;
}

TEST(PdfImages, a_drawing_places_the_image_in_its_clip_or_writes_nothing) {
  const core::Rect rect{10, 20, 30, 40};
  using Change = std::function<void(ImageDraw&)>;
  const struct {
    const char* name;
    Change change;
    std::string expected;
  } cases[] = {
      {"the pixel grid onto the destination, first row at the top", [](ImageDraw&) {},
       "q\n10 20 30 40 re\nW\nn\n30 0 0 -40 10 60 cm\n/Im0 Do\nQ\n"},
      {"opacity 0.5 takes the graphics state of 128", [](ImageDraw& d) { d.opacity = 0.5f; },
       "q\n/Gs0 gs\n10 20 30 40 re\nW\nn\n30 0 0 -40 10 60 cm\n/Im0 Do\nQ\n"},
      {"an opacity above 1 counts as 1", [](ImageDraw& d) { d.opacity = 7.0f; },
       "q\n10 20 30 40 re\nW\nn\n30 0 0 -40 10 60 cm\n/Im0 Do\nQ\n"},
      {"a quarter turn about the transform's centre comes first", [](ImageDraw& d) { d.transform.rotation = 90; },
       "q\n0 1 -1 0 65 15 cm\n10 20 30 40 re\nW\nn\n30 0 0 -40 10 60 cm\n/Im0 Do\nQ\n"},
      {"an ellipse clip", [](ImageDraw& d) { d.ellipse = true; },
       "q\n25 60 m\n16.715729 60 10 51.045696 10 40 c\n10 28.954306 16.715729 20 25 20 c\n"
       "33.28427 20 40 28.954306 40 40 c\n40 51.045696 33.28427 60 25 60 c\nh\nW\nn\n"
       "30 0 0 -40 10 60 cm\n/Im0 Do\nQ\n"},
      {"a crop shows the right pixel over the whole destination",
       [](ImageDraw& d) {
         d.crop = core::Rect{0.5, 0, 0.5, 1};
       },
       "q\n10 20 30 40 re\nW\nn\n60 0 0 -40 -20 60 cm\n/Im0 Do\nQ\n"},
      {"opacity 0 writes nothing", [](ImageDraw& d) { d.opacity = 0.0f; }, ""},
      {"opacity 0.001 rounds to 0 and writes nothing", [](ImageDraw& d) { d.opacity = 0.001f; }, ""},
      {"an opacity that is not a number writes nothing",
       [](ImageDraw& d) { d.opacity = std::numeric_limits<float>::quiet_NaN(); }, ""},
      {"a destination without area writes nothing", [](ImageDraw& d) { d.rect.w = 0; }, ""},
      {"a destination that is not a number writes nothing", [](ImageDraw& d) { d.rect.x = nan; }, ""},
      {"an unknown asset writes nothing", [](ImageDraw& d) { d.key = "assets/none.png"; }, ""},
  };
  for (const auto& c : cases) {
    Page page;
    ImageDraw draw = request(rect);
    c.change(draw);
    page.painter.draw_image_with(draw);
    EXPECT_EQ(page.painter.content_bytes(), c.expected) << c.name;
    EXPECT_EQ(page.painter.save_level(), 0u) << c.name;
    if (c.expected.empty()) {
      EXPECT_TRUE(page.painter.resources().xobject.empty()) << c.name;
    } else {
      EXPECT_EQ(page.painter.resources().xobject, (PdfResourceMap{{"Im0", 1}})) << c.name;
    }
  }
}

TEST(PdfImages, opacity_0_asks_nothing_and_blend_modes_take_their_own_state) {
  Page page;
  ImageDraw draw = request({0, 0, 10, 10});
  draw.key = "assets/none.png";
  draw.opacity = 0.0f;
  page.painter.draw_image_with(draw);
  EXPECT_TRUE(page.document.image_xobjects.empty());
  EXPECT_TRUE(page.document.warnings.empty());
  EXPECT_EQ(page.document.writer->next_number(), 1);

  draw.key = "assets/a.png";
  draw.opacity = 1.0f;
  draw.blend = core::BlendMode::Multiply;
  page.painter.draw_image_with(draw);
  draw.opacity = 0.5f;
  draw.blend = core::BlendMode::Screen;
  page.painter.draw_image_with(draw);
  ASSERT_EQ(page.document.graphics_states.size(), 2u);
  EXPECT_EQ(page.document.graphics_states.at({255, "Multiply"}).name, "Gs0");
  EXPECT_EQ(page.document.graphics_states.at({128, "Screen"}).name, "Gs1");
  const std::string objects(page.document.writer->bytes());
  EXPECT_NE(objects.find("<</Type /ExtGState /ca 1 /CA 1 /BM /Multiply>>"), std::string::npos);
  EXPECT_NE(objects.find("<</Type /ExtGState /ca 0.5019608 /CA 0.5019608 /BM /Screen>>"), std::string::npos);
}

TEST(PdfImages, each_asset_and_filter_is_written_once_and_missing_ones_are_warned_once_a_page) {
  Page page;
  const core::ImageFilter gray = core::Grayscale{};
  const core::ImageFilter duo_a = core::Duotone{{0, 0, 0, 255}, {255, 255, 0, 255}};
  const core::ImageFilter duo_b = core::Duotone{{0, 0, 0, 255}, {0, 255, 255, 255}};
  const struct {
    std::optional<core::ImageFilter> filter;
    const char* key;
    std::optional<std::string> name;  // none: missing
  } draws[] = {
      {std::nullopt, "assets/a.png", "Im0"}, {gray, "assets/a.png", "Im1"},  {duo_a, "assets/a.png", "Im2"},
      {duo_b, "assets/a.png", "Im3"},        {duo_a, "assets/a.png", "Im2"}, {std::nullopt, "assets/a.png", "Im0"},
      {gray, "assets/b.png", std::nullopt},  {gray, "assets/a.png", "Im1"},
  };
  page.document.page = 2;
  for (const auto& d : draws) {
    ImageDraw draw = request({0, 0, 10, 10});
    draw.key = d.key;
    draw.filter = d.filter;
    page.painter.draw_image_with(draw);
    const auto entry = page.document.image_xobjects.at({d.key, d.filter});
    EXPECT_EQ(entry ? std::optional(entry->name) : std::nullopt, d.name) << d.key;
  }
  EXPECT_EQ(page.document.image_xobjects.size(), 5u);
  EXPECT_EQ(page.document.xobject_names, 4u);
  // The same missing image again on this page and on page 5.
  ImageDraw missing = request({0, 0, 10, 10});
  missing.key = "assets/b.png";
  missing.filter = gray;
  page.painter.draw_image_with(missing);
  page.document.page = 5;
  page.painter.draw_image_with(missing);
  EXPECT_EQ(page.document.warnings, (std::vector<PdfWarning>{pdf_warning::ImageUnavailable{2, "assets/b.png"},
                                                             pdf_warning::ImageUnavailable{5, "assets/b.png"}}));
}

TEST(PdfImages, images_without_their_pixels_are_missing) {
  ImageStore images;
  image_store_insert_rgba(images, "assets/short.png", 2, 2, {1, 2, 3, 255});
  image_store_insert_rgba(images, "assets/empty.png", 0, 3, {});
  PdfDocument document(images);
  PdfPagePainter page(document, {100, 100});
  for (const char* key : {"assets/short.png", "assets/empty.png"}) {
    ImageDraw draw = request({0, 0, 10, 10});
    draw.key = key;
    page.draw_image_with(draw);
    EXPECT_EQ(document.image_xobjects.at({key, std::nullopt}), std::nullopt) << key;
  }
  EXPECT_EQ(page.content_bytes(), "");
  EXPECT_EQ(document.warnings.size(), 2u);
}

TEST(PdfImages, running_out_of_object_numbers_records_nothing) {
  ImageStore images;
  // Translucent: the image takes the last number, its soft mask finds none.
  image_store_insert_rgba(images, "assets/a.png", 1, 1, {1, 2, 3, 128});
  PdfDocument document(images, std::numeric_limits<std::int32_t>::max());
  PdfPagePainter page(document, {100, 100});
  page.draw_image_with(request({0, 0, 10, 10}));
  EXPECT_EQ(page.content_bytes(), "");
  ASSERT_TRUE(document.failure);
  EXPECT_TRUE(document.image_xobjects.empty());
  EXPECT_TRUE(document.warnings.empty());
}

// ---- Shadows ----

constexpr core::Color shadow_colour{0, 0, 0, 128};

TEST(PdfShadows, a_blurred_shadow_is_an_image_over_its_padded_box) {
  using Paint = std::function<void(PdfPagePainter&)>;
  const struct {
    const char* name;
    Paint paint;
    std::string expected;
    MaskSize size;
  } cases[] = {
      {"100 x 50 blurred by 10: a 150 x 100 box at 2 pixels a unit",
       [](auto& p) {
         p.fill_blurred_rounded_rect({10, 10, 100, 50}, 8, shadow_colour, 10);
       },
       "q\n150 0 0 -100 -15 85 cm\n/Im0 Do\nQ\n",
       {300, 200}},
      {"1000 x 500 blurred by 4: at most 512 pixels a side",
       [](auto& p) {
         p.fill_blurred_rounded_rect({0, 0, 1000, 500}, 0, shadow_colour, 4);
       },
       "q\n1020 0 0 -520 -10 510 cm\n/Im0 Do\nQ\n",
       {512, 262}},
      {"under the current transform, first",
       [](auto& p) {
         p.push_transform(10, 20, 2);
         p.fill_blurred_rounded_rect({10, 10, 100, 50}, 8, shadow_colour, 10);
       },
       "q\n2 0 0 2 10 20 cm\n150 0 0 -100 -15 85 cm\n/Im0 Do\nQ\n",
       {300, 200}},
  };
  for (const auto& c : cases) {
    Page page;
    c.paint(page.painter);
    EXPECT_EQ(page.painter.content_bytes(), c.expected) << c.name;
    ASSERT_EQ(page.document.shadow_xobjects.size(), 1u) << c.name;
    const auto& [key, entry] = *page.document.shadow_xobjects.begin();
    EXPECT_EQ(key.size, c.size) << c.name;
    EXPECT_EQ(entry, (PdfImageEntry{"Im0", 1, c.size.width, c.size.height})) << c.name;
    EXPECT_EQ(page.painter.resources().xobject, (PdfResourceMap{{"Im0", 1}})) << c.name;
  }
}

// One fill_blurred_rounded_rect call.
struct Shadow {
  const char* name;
  core::Rect rect;
  double radius;
  core::Color colour;
  double blur;

  void paint(PdfPagePainter& page) const { page.fill_blurred_rounded_rect(rect, radius, colour, blur); }
};

TEST(PdfShadows, degenerate_shadows_draw_nothing) {
  const Shadow cases[] = {
      {"alpha 0", {0, 0, 10, 10}, 0, {0, 0, 0, 0}, 4},
      {"no width", {0, 0, 0, 10}, 0, shadow_colour, 4},
      {"a negative height", {0, 0, 10, -10}, 0, shadow_colour, 4},
      {"a position that is not a number", {nan, 0, 10, 10}, 0, shadow_colour, 4},
      {"an infinite position", {0, -HUGE_VAL, 10, 10}, 0, shadow_colour, 4},
      {"an infinite width", {0, 0, HUGE_VAL, 10}, 0, shadow_colour, 4},
      {"a radius that is not a number", {0, 0, 10, 10}, nan, shadow_colour, 4},
      {"an infinite radius", {0, 0, 10, 10}, HUGE_VAL, shadow_colour, 4},
      {"an infinite radius without blur", {0, 0, 10, 10}, HUGE_VAL, shadow_colour, 0},
      {"an infinite blur", {0, 0, 10, 10}, 0, shadow_colour, HUGE_VAL},
      {"a blur that is not a number", {0, 0, 10, 10}, 0, shadow_colour, nan},
      {"a padded box too large for any pixel", {0, 0, 1e308, 10}, 0, shadow_colour, 1e308},
  };
  for (const Shadow& c : cases) {
    Page page;
    c.paint(page.painter);
    EXPECT_EQ(page.painter.content_bytes(), "") << c.name;
    EXPECT_TRUE(page.document.shadow_xobjects.empty()) << c.name;
    EXPECT_EQ(page.document.writer->next_number(), 1) << c.name;
  }
}

TEST(PdfShadows, equal_shadows_share_one_image_wherever_they_stand) {
  const struct {
    Shadow shadow;
    const char* expected;
  } draws[] = {
      {{"the first", {10, 10, 100, 50}, 8, shadow_colour, 10}, "Im0"},
      {{"moved", {500, 300, 100, 50}, 8, shadow_colour, 10}, "Im0"},
      {{"another colour", {10, 10, 100, 50}, 8, {0, 0, 0, 64}, 10}, "Im1"},
      {{"another blur", {10, 10, 100, 50}, 8, shadow_colour, 11}, "Im2"},
      {{"another radius", {10, 10, 100, 50}, 4, shadow_colour, 10}, "Im3"},
      {{"another size", {10, 10, 100, 51}, 8, shadow_colour, 10}, "Im4"},
      {{"the first again, moved", {0, 0, 100, 50}, 8, shadow_colour, 10}, "Im0"},
  };
  Page page;
  for (const auto& d : draws) {
    d.shadow.paint(page.painter);
    const std::string content(page.painter.content_bytes());
    EXPECT_EQ(content.substr(content.rfind('/') + 1, content.rfind(" Do") - content.rfind('/') - 1), d.expected)
        << d.shadow.name;
  }
  EXPECT_EQ(page.document.shadow_xobjects.size(), 5u);
}

}  // namespace
}  // namespace lumivale::render::pdf
