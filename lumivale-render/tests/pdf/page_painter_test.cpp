#include "lumivale/render/pdf/page_painter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace lumivale::render::pdf {
namespace {

constexpr core::Color red{255, 0, 0, 255};
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct Page {
  ImageStore images;
  PdfDocument document{images};
  PdfPagePainter painter{document, {1920, 1080}};
};

using Paint = std::function<void(PdfPagePainter&)>;

std::string paint(const Paint& paint) {
  Page page;
  paint(page.painter);
  EXPECT_EQ(page.painter.save_level(), 0u);
  return std::string(page.painter.content_bytes());
}

core::PathData triangle() { return {{core::MoveTo{0, 0}, core::LineTo{1, 0}, core::LineTo{0.5, 1}, core::Close{}}}; }

TEST(PdfPagePainter, paintings_write_their_operations_or_nothing) {
  const core::Transform still{50, 25, 100, 50, 0};
  const core::Transform quarter_turn{50, 25, 100, 50, 90};  // about (100, 50)
  const std::vector<core::Point> points = {{0, 0}, {10, 0}, {10, 10}};
  const struct {
    const char* name;
    Paint paint;
    std::string expected;
  } cases[] = {
      {"an opaque fill: no graphics state, no cm without a turn",
       [&](auto& p) {
         p.fill_rounded_rect({10, 20, 30, 40}, {}, red, 0);
       },
       "q\n1 0 0 rg\n10 20 30 40 re\nf\nQ\n"},
      {"the background square is cut to the page",
       [&](auto& p) {
         p.fill_rounded_rect({0, 0, 100000, 100000}, {}, {0, 0, 255, 255}, 0);
       },
       "q\n0 0 1 rg\n0 0 1920 1080 re\nf\nQ\n"},
      {"a box wholly off the page writes nothing",
       [&](auto& p) {
         p.fill_rounded_rect({2000, 10, 100, 100}, {}, red, 0);
       },
       ""},
      {"a box touching the page edge only writes nothing",
       [&](auto& p) {
         p.fill_rounded_rect({-100, 10, 100, 100}, {}, red, 0);
       },
       ""},
      {"alpha 0 writes nothing",
       [&](auto& p) {
         p.fill_rounded_rect({10, 20, 30, 40}, {}, {255, 0, 0, 0}, 4);
       },
       ""},
      {"a quarter turn about (100, 50)",
       [&](auto& p) {
         p.fill_rounded_rect({50, 25, 100, 50}, quarter_turn, red, 0);
       },
       "q\n0 1 -1 0 150 -50 cm\n1 0 0 rg\n50 25 100 50 re\nf\nQ\n"},
      {"a stroke: colour, width, round joins and caps, no dash",
       [&](auto& p) {
         p.stroke_rounded_rect({10, 20, 30, 40}, still, {{0, 0, 255, 255}, 2}, 0);
       },
       "q\n0 0 1 RG\n2 w\n1 j\n1 J\n10 20 30 40 re\nS\nQ\n"},
      {"a dashed path",
       [&](auto& p) {
         p.stroke_path(triangle(), {0, 0, 10, 10}, still, {red, 1.5}, std::pair{6.0, 4.0});
       },
       "q\n1 0 0 RG\n1.5 w\n1 j\n1 J\n[6 4] 0 d\n0 0 m\n10 0 l\n5 10 l\nh\nS\nQ\n"},
      {"a dash PDF cannot hold strokes solid",
       [&](auto& p) {
         p.stroke_path(triangle(), {0, 0, 10, 10}, still, {red, 1}, std::pair{-1.0, 4.0});
       },
       "q\n1 0 0 RG\n1 w\n1 j\n1 J\n0 0 m\n10 0 l\n5 10 l\nh\nS\nQ\n"},
      {"a stroke of width 0 writes nothing",
       [&](auto& p) {
         p.stroke_line(0, 0, 10, 10, {red, 0});
       },
       ""},
      {"a stroke of NaN width writes nothing",
       [&](auto& p) {
         p.stroke_line(0, 0, 10, 10, {red, nan});
       },
       ""},
      {"a line",
       [&](auto& p) {
         p.stroke_line(0, 0, 10, 10, {red, 1});
       },
       "q\n1 0 0 RG\n1 w\n1 j\n1 J\n0 0 m\n10 10 l\nS\nQ\n"},
      {"a polyline of one point writes nothing",
       [&](auto& p) {
         p.stroke_polyline(std::span(points).first(1), still, {red, 1});
       },
       ""},
      {"a polygon closes", [&](auto& p) { p.fill_polygon(points, still, red); },
       "q\n1 0 0 rg\n0 0 m\n10 0 l\n10 10 l\nh\nf\nQ\n"},
      {"a polygon without points writes nothing", [&](auto& p) { p.fill_polygon({}, still, red); }, ""},
      {"a path placed in its box",
       [&](auto& p) {
         p.fill_path(triangle(), {100, 100, 20, 40}, still, red);
       },
       "q\n1 0 0 rg\n100 100 m\n120 100 l\n110 140 l\nh\nf\nQ\n"},
      {"an empty path writes nothing",
       [&](auto& p) {
         p.fill_path({}, {100, 100, 20, 40}, still, red);
       },
       ""},
      {"a NaN rectangle writes nothing",
       [&](auto& p) {
         p.fill_rounded_rect({nan, 0, 10, 10}, still, red, 2);
       },
       ""},
      {"a NaN rectangle with square corners writes nothing",
       [&](auto& p) {
         p.fill_rounded_rect({nan, 0, 10, 10}, still, red, 0);
       },
       ""},
      {"a NaN radius writes nothing",
       [&](auto& p) {
         p.fill_rounded_rect({0, 0, 10, 10}, still, red, nan);
       },
       ""},
      {"a NaN turn writes nothing",
       [&](auto& p) {
         p.fill_ellipse({0, 0, 10, 10}, {0, 0, 10, 10, nan}, red);
       },
       ""},
      {"a coordinate beyond the 32-bit range writes nothing",
       [&](auto& p) {
         p.fill_polygon(std::vector<core::Point>{{0, 0}, {1e39, 0}, {0, 1}}, still, red);
       },
       ""},
      {"a segment with an infinite sweep writes nothing",
       [&](auto& p) {
         p.fill_circle_segment({10, 10, 5, 0, 0, HUGE_VAL, still, red});
       },
       ""},
      {"a gradient is a shading clipped to the shape",
       [&](auto& p) {
         p.fill_rounded_rect_gradient({10, 20, 30, 40}, still,
                                      {core::LinearGradient{0}, {{0, {0, 255, 0, 255}}, {1, red}}}, 0);
       },
       "q\n10 20 30 40 re\nW\nn\n/Sh0 sh\nQ\n"},
      {"a gradient no shading can draw fills in its first stop's colour",
       [&](auto& p) {
         p.fill_rounded_rect_gradient({10, 20, 30, 40}, still,
                                      {core::RadialGradient{0.5, 0.5, 0}, {{0, {0, 255, 0, 255}}, {1, red}}}, 0);
       },
       "q\n0 1 0 rg\n10 20 30 40 re\nf\nQ\n"},
      {"a gradient without stops fills black",
       [&](auto& p) {
         p.fill_polygon_gradient(points, {0, 0, 10, 10}, still, {core::LinearGradient{0}, {}});
       },
       "q\n0 0 0 rg\n0 0 m\n10 0 l\n10 10 l\nh\nf\nQ\n"},
      {"a shadow without blur is a plain fill under the current transform",
       [&](auto& p) {
         p.fill_blurred_rounded_rect({10, 20, 30, 40}, 0, red, 0);
       },
       "q\n1 0 0 rg\n10 20 30 40 re\nf\nQ\n"},
      {"a blurred shadow is an image over the shape and 2.5 blurs around it",
       [&](auto& p) {
         p.fill_blurred_rounded_rect({10, 20, 30, 40}, 0, red, 4);
       },
       "q\n50 0 0 -60 0 70 cm\n/Im0 Do\nQ\n"},
      {"a shadow of negative width writes nothing",
       [&](auto& p) {
         p.fill_blurred_rounded_rect({10, 20, -30, 40}, 0, red, 0);
       },
       ""},
      {"images and glyphs write nothing yet",
       [&](auto& p) {
         p.draw_image({0, 0, 10, 10}, still, "assets/a.png", 1.0f);
         p.draw_glyph_run({});
       },
       ""},
  };
  for (const auto& c : cases) EXPECT_EQ(paint(c.paint), c.expected) << c.name;
}

TEST(PdfPagePainter, square_corners_under_a_scale_are_mapped_and_rounded_ones_use_cm) {
  const struct {
    double radius;
    std::string expected;
  } cases[] = {
      {0, "q\n1 0 0 rg\n30 60 20 20 re\nf\nQ\n"},
      {-3, "q\n1 0 0 rg\n30 60 20 20 re\nf\nQ\n"},
      {0.5,
       "q\n2 0 0 2 10 20 cm\n1 0 0 rg\n10 20.5 m\n10 20.223858 10.223858 20 10.5 20 c\n19.5 20 l\n"
       "19.776142 20 20 20.223858 20 20.5 c\n20 29.5 l\n20 29.776142 19.776142 30 19.5 30 c\n10.5 30 l\n"
       "10.223858 30 10 29.776142 10 29.5 c\nh\nf\nQ\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(paint([&](auto& p) {
                p.push_transform(10, 20, 2);
                p.fill_rounded_rect({10, 20, 10, 10}, {}, red, c.radius);
              }),
              c.expected)
        << c.radius;
  }
}

TEST(PdfPagePainter, transforms_snap_to_integers_and_the_identity_writes_nothing) {
  const struct {
    Affine matrix;
    std::string expected;
  } cases[] = {
      {Affine::identity(), ""},
      {{0.9999999999, 0, 0, 1.0000000001, 10.0000000001, -0.0000000001}, "1 0 0 1 10 0 cm\n"},
      {{0.5, 0, 0, 2, 1.25, 3}, "0.5 0 0 2 1.25 3 cm\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(paint([&](auto& p) { EXPECT_TRUE(p.write_transform(c.matrix)); }), c.expected);
  }
  EXPECT_EQ(paint([&](auto& p) { EXPECT_FALSE(p.write_transform({nan, 0, 0, 1, 0, 0})); }), "");
  EXPECT_EQ(paint([&](auto& p) { EXPECT_TRUE(p.write_fill_color({128, 0, 255, 7})); }), "0.5019608 0 1 rg\n");
}

TEST(PdfPagePainter, clips_write_transformed_points_and_pop_balances_them) {
  Page page;
  PdfPagePainter& painter = page.painter;
  painter.push_clip_path(triangle(), {150, 125, 100, 50}, {150, 125, 100, 50, 90});  // about (200, 150)
  EXPECT_EQ(painter.save_level(), 1u);
  painter.fill_rounded_rect({0, 0, 10, 10}, {}, red, 0);
  painter.pop_clip();
  EXPECT_EQ(painter.save_level(), 0u);
  painter.pop_clip();  // nothing left to close
  EXPECT_EQ(painter.content_bytes(),
            "q\n225 100 m\n225 200 l\n175 150 l\nh\nW\nn\nq\n1 0 0 rg\n0 0 10 10 re\nf\nQ\nQ\n");

  const struct {
    const char* name;
    Paint push;
    std::string expected;
  } cases[] = {
      {"a rounded rectangle clip of radius 0 is four collapsed corners, never re",
       [](auto& p) {
         p.push_transform(100, 0, 1);
         p.push_clip_rounded_rect({0, 0, 10, 20}, 0);
       },
       "q\n100 0 m\n100 0 100 0 100 0 c\n110 0 l\n110 0 110 0 110 0 c\n110 20 l\n110 20 110 20 110 20 c\n"
       "100 20 l\n100 20 100 20 100 20 c\nh\nW\nn\nQ\n"},
      {"a clip that cannot be written clips everything away",
       [](auto& p) {
         p.push_clip_path(triangle(), {nan, 0, 1, 1}, {});
       },
       "q\n0 0 0 0 re\nW\nn\nQ\n"},
      {"so does an empty clip path",
       [](auto& p) {
         p.push_clip_path({}, {0, 0, 1, 1}, {});
       },
       "q\n0 0 0 0 re\nW\nn\nQ\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(paint([&](auto& p) {
                c.push(p);
                EXPECT_EQ(p.save_level(), 1u);
                p.pop_clip();
              }),
              c.expected)
        << c.name;
  }
}

TEST(PdfPagePainter, graphics_states_are_shared_by_alpha_and_blend_mode) {
  Page page;
  PdfPagePainter& painter = page.painter;
  painter.fill_rounded_rect({0, 0, 10, 10}, {}, {255, 0, 0, 128}, 0);
  painter.stroke_line(0, 0, 5, 5, {{0, 0, 0, 128}, 1});
  EXPECT_TRUE(painter.use_graphics_state(255, core::BlendMode::Multiply));
  EXPECT_TRUE(painter.use_graphics_state(255, core::BlendMode::Normal));
  EXPECT_EQ(painter.content_bytes(),
            "q\n/Gs0 gs\n1 0 0 rg\n0 0 10 10 re\nf\nQ\nq\n/Gs0 gs\n0 0 0 RG\n1 w\n1 j\n1 J\n0 0 m\n5 5 l\nS\nQ\n"
            "/Gs1 gs\n");
  EXPECT_EQ(painter.resources().ext_g_state, (PdfResourceMap{{"Gs0", 1}, {"Gs1", 2}}));
  ASSERT_EQ(page.document.graphics_states.size(), 2u);
  EXPECT_EQ(page.document.graphics_states.at({128, "Normal"}), (PdfResource{"Gs0", 1}));
  EXPECT_EQ(page.document.graphics_states.at({255, "Multiply"}), (PdfResource{"Gs1", 2}));

  // A painting refused for its numbers leaves no resource on the page.
  Page other;
  other.painter.fill_ellipse({0, 0, nan, 10}, {}, {255, 0, 0, 128});
  EXPECT_EQ(other.painter.content_bytes(), "");
  EXPECT_TRUE(other.painter.resources().ext_g_state.empty());
}

TEST(PdfPagePainter, running_out_of_object_numbers_writes_nothing_and_fails_the_document) {
  ImageStore images;
  PdfDocument document(images, 0);
  PdfPagePainter page(document, {100, 100});
  page.fill_rounded_rect({0, 0, 10, 10}, {}, red, 0);
  EXPECT_FALSE(document.failure);
  page.fill_rounded_rect({0, 0, 10, 10}, {}, {255, 0, 0, 128}, 0);
  EXPECT_EQ(page.content_bytes(), "q\n1 0 0 rg\n0 0 10 10 re\nf\nQ\n");
  ASSERT_TRUE(document.failure);
  EXPECT_EQ(document.failure->display(), "indirect reference out of valid range");
}

TEST(PdfPagePainter, warnings_are_listed_once) {
  Page page;
  const pdf_warning::ImageUnavailable on_one{1, "assets/a.png"};
  const pdf_warning::ImageUnavailable on_two{2, "assets/a.png"};
  page.painter.push_warning_once(on_one);
  page.painter.push_warning_once(on_one);
  page.painter.push_warning_once(on_two);
  page.painter.push_warning_once(pdf_warning::FontNotEmbeddable{"Inter"});
  page.painter.push_warning_once(pdf_warning::GlyphsWithoutOutline{"Inter"});
  page.painter.push_warning_once(pdf_warning::FontNotEmbeddable{"Inter"});
  EXPECT_EQ(page.document.warnings, (std::vector<PdfWarning>{on_one, on_two, pdf_warning::FontNotEmbeddable{"Inter"},
                                                             pdf_warning::GlyphsWithoutOutline{"Inter"}}));
}

}  // namespace
}  // namespace lumivale::render::pdf
