#include "lumivale/render/pdf/shading.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "lumivale/pdf/writer.hpp"
#include "lumivale/render/pdf/page_painter.hpp"

namespace lumivale::render::pdf {
namespace {

constexpr core::Color red{255, 0, 0, 255};
constexpr core::Color blue{0, 0, 255, 255};
constexpr core::Color clear_blue{0, 0, 255, 0};
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr std::string_view header = "%PDF-1.7\n%\x80\x80\x80\x80\n\n";

core::Gradient linear(std::vector<core::GradientStop> stops, double angle = 0) {
  return {core::LinearGradient{angle}, std::move(stops)};
}

// The objects written so far.
std::string objects(const PdfDocument& document) { return std::string(document.writer->bytes().substr(header.size())); }

std::size_t count(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

struct Fill {
  ImageStore images;
  PdfDocument document{images};
  std::optional<PdfShading> shading;

  explicit Fill(const core::Gradient& gradient, const core::Rect& box = {0, 0, 100, 50}) {
    shading = shading_for_gradient(document, gradient, box, {box.x, box.y}, {box.x + box.w, box.y + box.h});
  }
};

TEST(PdfShading, opaque_stops_write_functions_and_a_shading_without_mask) {
  const struct {
    const char* name;
    core::Gradient gradient;
    std::string expected;
  } cases[] = {
      {"red at 0 and blue at 1: one function", linear({{0, red}, {1, blue}}),
       "1 0 obj\n<</FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1>>\nendobj\n"
       "2 0 obj\n<</ShadingType 2 /Coords [0 25 100 25] /ColorSpace /DeviceRGB /Function 1 0 R "
       "/Extend [true true]>>\nendobj\n"},
      {"stops at 0.2 and 0.8 get the end colours at 0 and 1: three functions stitched",
       linear({{0.2f, red}, {0.8f, blue}}),
       "1 0 obj\n<</FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [1 0 0] /N 1>>\nendobj\n"
       "2 0 obj\n<</FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1>>\nendobj\n"
       "3 0 obj\n<</FunctionType 2 /Domain [0 1] /C0 [0 0 1] /C1 [0 0 1] /N 1>>\nendobj\n"
       "4 0 obj\n<</FunctionType 3 /Domain [0 1] /Functions [1 0 R 2 0 R 3 0 R] /Bounds [0.2 0.8] "
       "/Encode [0 1 0 1 0 1]>>\nendobj\n"
       "5 0 obj\n<</ShadingType 2 /Coords [0 25 100 25] /ColorSpace /DeviceRGB /Function 4 0 R "
       "/Extend [true true]>>\nendobj\n"},
      {"stops out of order are sorted; equal offsets make a hard edge without a segment",
       linear({{1, blue}, {0.5f, {0, 255, 0, 255}}, {0, red}, {0.5f, red}}),
       "1 0 obj\n<</FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 1 0] /N 1>>\nendobj\n"
       "2 0 obj\n<</FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1>>\nendobj\n"
       "3 0 obj\n<</FunctionType 3 /Domain [0 1] /Functions [1 0 R 2 0 R] /Bounds [0.5] /Encode [0 1 0 1]>>\n"
       "endobj\n"
       "4 0 obj\n<</ShadingType 2 /Coords [0 25 100 25] /ColorSpace /DeviceRGB /Function 3 0 R "
       "/Extend [true true]>>\nendobj\n"},
      {"a radial gradient: two circles about one centre",
       {core::RadialGradient{0.5, 0.5, 1}, {{0, red}, {1, blue}}},
       "1 0 obj\n<</FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1>>\nendobj\n"
       "2 0 obj\n<</ShadingType 3 /Coords [50 25 0 50 25 55.9017] /ColorSpace /DeviceRGB /Function 1 0 R "
       "/Extend [true true]>>\nendobj\n"},
  };
  for (const auto& c : cases) {
    Fill fill(c.gradient);
    EXPECT_EQ(objects(fill.document), c.expected) << c.name;
    ASSERT_TRUE(fill.shading) << c.name;
    EXPECT_EQ(fill.shading->name, "Sh0") << c.name;
    EXPECT_EQ(fill.shading->object, static_cast<std::int32_t>(fill.document.writer->next_number() - 1)) << c.name;
    EXPECT_FALSE(fill.shading->soft_mask) << c.name;
    EXPECT_EQ(fill.shading->alpha, 255) << c.name;
  }
}

TEST(PdfShading, uniform_alpha_becomes_the_constant_opacity) {
  const struct {
    std::uint8_t alpha;
    std::uint8_t expected;
  } cases[] = {{128, 128}, {127, 127}, {0, 0}, {1, 1}};
  for (const auto& c : cases) {
    Fill fill(linear({{0, {255, 0, 0, c.alpha}}, {1, {0, 0, 255, c.alpha}}}));
    ASSERT_TRUE(fill.shading);
    EXPECT_FALSE(fill.shading->soft_mask);
    EXPECT_EQ(fill.shading->alpha, c.expected);
  }
}

TEST(PdfShading, a_fade_to_transparent_is_cut_in_sixteen_and_masked_by_luminosity) {
  Fill fill(linear({{0, red}, {1, clear_blue}}), {10, 20, 100, 50});
  const std::string written = objects(fill.document);
  ASSERT_TRUE(fill.shading);
  // 16 colour functions, their stitching, the shading; 16 alpha functions, theirs, the grey shading; form; state.
  EXPECT_EQ(fill.document.writer->next_number(), 1 + 18 + 18 + 2);
  EXPECT_EQ(*fill.shading, (PdfShading{"Sh0", 18, PdfResource{"Sm1", 38}, 255}));
  EXPECT_EQ(count(written, "/FunctionType 2"), 32u);
  EXPECT_EQ(count(written, "/FunctionType 3"), 2u);
  // Every colour inside the fade is the opaque stop's: premultiplied, never purple.
  EXPECT_EQ(count(written, "/C0 [1 0 0] /C1 [1 0 0]"), 15u);
  EXPECT_EQ(count(written, "/C0 [1 0 0] /C1 [0 0 1]"), 1u);
  EXPECT_NE(written.find("/C0 [1] /C1 [0.9375]"), std::string::npos);
  EXPECT_NE(written.find("/C0 [0.0625] /C1 [0]"), std::string::npos);
  EXPECT_NE(written.find("/ShadingType 2 /Coords [10 45 110 45] /ColorSpace /DeviceGray /Function 35 0 R"),
            std::string::npos);
  EXPECT_NE(written.find("37 0 obj\n<</Length 5 /Type /XObject /Subtype /Form /BBox [10 20 110 70] "
                         "/Group <</Type /Group /S /Transparency /CS /DeviceGray>> "
                         "/Resources <</Shading <</A 36 0 R>>>>>>\nstream\n/A sh\nendstream"),
            std::string::npos);
  EXPECT_NE(written.find("38 0 obj\n<</Type /ExtGState /SMask <</Type /Mask /S /Luminosity /G 37 0 R>>>>"),
            std::string::npos);
}

TEST(PdfShading, gradients_without_a_shading_write_nothing) {
  const core::Rect box{0, 0, 100, 50};
  const struct {
    const char* name;
    core::Gradient gradient;
    core::Rect box;
  } cases[] = {
      {"no stops", linear({}), box},
      {"a linear gradient in a box of zero width at angle 0", linear({{0, red}, {1, blue}}), {10, 10, 0, 50}},
      {"a radial gradient of radius 0", {core::RadialGradient{0.5, 0.5, 0}, {{0, red}, {1, blue}}}, box},
      {"a radial gradient of radius NaN", {core::RadialGradient{0.5, 0.5, nan}, {{0, red}, {1, blue}}}, box},
      {"a box that is not a number", linear({{0, red}, {1, blue}}), {nan, 0, 100, 50}},
      {"a box beyond the 32-bit range", linear({{0, red}, {1, blue}}), {0, 0, 1e39, 50}},
      {"an angle that is not a number", linear({{0, red}, {1, blue}}, nan), box},
  };
  for (const auto& c : cases) {
    Fill fill(c.gradient, c.box);
    EXPECT_FALSE(fill.shading) << c.name;
    EXPECT_EQ(objects(fill.document), "") << c.name;
    EXPECT_EQ(fill.document.writer->next_number(), 1) << c.name;
    EXPECT_EQ(fill.document.shading_names, 0u) << c.name;
  }
  // A soft mask's bounds must be numbers too.
  ImageStore images;
  PdfDocument document(images);
  EXPECT_FALSE(shading_for_gradient(document, linear({{0, red}, {1, clear_blue}}), box, {0, 0}, {nan, 50}));
  EXPECT_EQ(document.writer->next_number(), 1);
}

TEST(PdfShading, segment_functions_take_consecutive_numbers_in_segment_order) {
  const std::vector<ShadingStop> stops = {{0, 1, 0, 0, 1}, {0.5f, 0, 1, 0, 0.5f}, {1, 0, 0, 1, 0.25f}};
  const std::vector<GradientSegment> segments = gradient_segments(stops);
  ASSERT_EQ(segments.size(), 2u);
  const struct {
    const char* name;
    decltype(&write_color_segment_functions) write;
    std::string expected;
  } cases[] = {
      {"colour", write_color_segment_functions,
       "5 0 obj\n<</FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 1 0] /N 1>>\nendobj\n"
       "6 0 obj\n<</FunctionType 2 /Domain [0 1] /C0 [0 1 0] /C1 [0 0 1] /N 1>>\nendobj\n"},
      {"alpha", write_alpha_segment_functions,
       "5 0 obj\n<</FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0.5] /N 1>>\nendobj\n"
       "6 0 obj\n<</FunctionType 2 /Domain [0 1] /C0 [0.5] /C1 [0.25] /N 1>>\nendobj\n"},
  };
  for (const auto& c : cases) {
    ImageStore images;
    PdfDocument document(images, 5);
    std::vector<std::int32_t> numbers = {1};
    ASSERT_TRUE(c.write(document, segments, numbers)) << c.name;
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 5, 6})) << c.name;
    EXPECT_EQ(objects(document), c.expected) << c.name;

    ASSERT_TRUE(c.write(document, {}, numbers)) << c.name;
    EXPECT_EQ(numbers.size(), 3u) << c.name;
    EXPECT_EQ(document.writer->next_number(), 7) << c.name;
  }
}

// Through the page painter: the shading clipped to the shape, or the first
// colour when there is none.
TEST(PdfShading, the_page_clips_the_shading_to_the_shape) {
  const core::Transform still{10, 20, 30, 40, 0};
  const std::vector<core::Point> points = {{0, 0}, {10, 0}, {10, 10}};
  using Paint = std::function<void(PdfPagePainter&)>;
  const struct {
    const char* name;
    Paint paint;
    std::string expected;
    PdfPageResources resources;
  } cases[] = {
      {"an opaque gradient",
       [&](auto& p) {
         p.fill_rounded_rect_gradient({10, 20, 30, 40}, still, linear({{0, red}, {1, blue}}), 0);
       },
       "q\n10 20 30 40 re\nW\nn\n/Sh0 sh\nQ\n",
       {.shading = {{"Sh0", 2}}}},
      {"a uniform alpha takes a graphics state after the turn",
       [&](auto& p) {
         p.fill_rounded_rect_gradient({0, 0, 20, 10}, {0, 0, 20, 10, 90},
                                      linear({{0, {255, 0, 0, 128}}, {1, {0, 0, 255, 128}}}), 0);
       },
       "q\n0 1 -1 0 15 -5 cm\n/Gs0 gs\n0 0 20 10 re\nW\nn\n/Sh0 sh\nQ\n",
       {.ext_g_state = {{"Gs0", 3}}, .shading = {{"Sh0", 2}}}},
      {"a fade sets its soft mask",
       [&](auto& p) {
         p.fill_polygon_gradient(points, {0, 0, 10, 10}, still, linear({{0, red}, {1, clear_blue}}));
       },
       "q\n/Sm1 gs\n0 0 m\n10 0 l\n10 10 l\nh\nW\nn\n/Sh0 sh\nQ\n",
       {.ext_g_state = {{"Sm1", 38}}, .shading = {{"Sh0", 18}}}},
      {"a shading of alpha 0 paints nothing",
       [&](auto& p) {
         p.fill_polygon_gradient(points, {0, 0, 10, 10}, still, linear({{0, {255, 0, 0, 0}}}));
       },
       "",
       {}},
      {"a zero-width linear box fills in the first colour",
       [&](auto& p) {
         p.fill_polygon_gradient(points, {0, 0, 0, 10}, still, linear({{0, blue}, {1, red}}));
       },
       "q\n0 0 1 rg\n0 0 m\n10 0 l\n10 10 l\nh\nf\nQ\n",
       {}},
      {"a polygon whose gradient box is not finite fills in the first colour",
       [&](auto& p) {
         p.fill_polygon_gradient(points, {0, 0, HUGE_VAL, 10}, still, linear({{0, blue}, {1, red}}));
       },
       "q\n0 0 1 rg\n0 0 m\n10 0 l\n10 10 l\nh\nf\nQ\n",
       {}},
      {"a radial gradient of radius 0 fills in the first colour",
       [&](auto& p) {
         p.fill_rounded_rect_gradient({10, 20, 30, 40}, still, {core::RadialGradient{0.5, 0.5, 0}, {{0, blue}}}, 0);
       },
       "q\n0 0 1 rg\n10 20 30 40 re\nf\nQ\n",
       {}},
  };
  for (const auto& c : cases) {
    ImageStore images;
    PdfDocument document(images);
    PdfPagePainter page(document, {1920, 1080});
    c.paint(page);
    EXPECT_EQ(page.content_bytes(), c.expected) << c.name;
    EXPECT_EQ(page.resources().ext_g_state, c.resources.ext_g_state) << c.name;
    EXPECT_EQ(page.resources().shading, c.resources.shading) << c.name;
  }
}

TEST(PdfShading, names_run_on_across_the_pages_of_a_document) {
  core::Deck deck;
  deck.slides = {core::new_slide(100, 100), core::new_slide(100, 100)};
  const auto painting = [](const core::Slide&, PdfPagePainter& page) {
    if (page.document().page == 1) {
      page.fill_rounded_rect_gradient({0, 0, 50, 50}, {}, linear({{0, red}, {1, clear_blue}}), 0);
    } else {
      page.fill_rounded_rect_gradient({0, 0, 50, 50}, {}, linear({{0, red}, {1, blue}}), 0);
    }
    return std::vector<LinkArea>{};
  };
  ImageStore images;
  const auto exported = write_pdf_document(deck, images, "Shadings", {}, painting);
  ASSERT_TRUE(exported);
  const std::string& file = exported->bytes;
  EXPECT_NE(file.find("/ExtGState <</Sm1 "), std::string::npos);
  EXPECT_NE(file.find("/Shading <</Sh0 "), std::string::npos);
  EXPECT_NE(file.find("/Shading <</Sh2 "), std::string::npos);
  EXPECT_EQ(file.find("/Sh1 "), std::string::npos);
}

}  // namespace
}  // namespace lumivale::render::pdf
