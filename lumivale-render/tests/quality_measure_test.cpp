#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>

#include "lumivale/render/slide/quality.hpp"
#include "quality_test_support.hpp"

namespace lumivale::render {
namespace {

using namespace testing;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
const core::Transform box{100, 100, 400, 200, 0};

TEST(TextMeasurement, only_text_elements_are_measured) {
  const auto shape = testing::shape_element(box);
  EXPECT_FALSE(measure_text_element(shape, quality_context()));
  EXPECT_FALSE(check_text_fits(shape, quality_context(), slide_w, slide_h));
}

TEST(TextMeasurement, status_tells_whether_the_measurement_can_be_trusted) {
  const struct {
    const char* name;
    std::function<void(core::Element&)> change;
    MeasurementStatus status;
    bool inked;
  } cases[] = {
      {"plain text", [](core::Element&) {}, MeasurementStatus::Measured, true},
      {"negative width", [](core::Element& e) { e.transform.w = -1; }, MeasurementStatus::Geometry, false},
      {"NaN height", [](core::Element& e) { e.transform.h = nan; }, MeasurementStatus::Geometry, false},
      {"width beyond float", [](core::Element& e) { e.transform.w = 1e39; }, MeasurementStatus::Geometry, false},
      {"infinite rotation", [](core::Element& e) { e.transform.rotation = INFINITY; }, MeasurementStatus::Geometry,
       false},
      {"font size 0", [](core::Element& e) { text_of(e).font_size = 0; }, MeasurementStatus::Formatting, false},
      {"run size -3", [](core::Element& e) { text_of(e).runs = {core::TextRun{.text = "Hi", .size = -3.0f}}; },
       MeasurementStatus::Formatting, false},
      {"line height 0", [](core::Element& e) { text_of(e).line_height = 0.0f; }, MeasurementStatus::Formatting, false},
      {"NaN tracking", [](core::Element& e) { text_of(e).tracking = float(nan); }, MeasurementStatus::Formatting,
       false},
      {"NaN opacity", [](core::Element& e) { e.opacity = float(nan); }, MeasurementStatus::Formatting, false},
      {"size times length past float",
       [](core::Element& e) {
         text_of(e).font_size = 3e37f;
         text_of(e).content = std::string(20, 'x');
       },
       MeasurementStatus::Formatting, false},
      {"only spaces", [](core::Element& e) { text_of(e).content = "   "; }, MeasurementStatus::Measured, false},
      {"transparent colour", [](core::Element& e) { text_of(e).color.a = 0; }, MeasurementStatus::Measured, false},
      {"zero opacity", [](core::Element& e) { e.opacity = 0; }, MeasurementStatus::Measured, false},
      {"COLR glyph",
       [](core::Element& e) {
         text_of(e).content = "A";
         text_of(e).font_family = testing::colour_family;
       },
       MeasurementStatus::FontOrGlyphs, false},
  };
  for (const auto& c : cases) {
    auto element = text_element("Hello world", box);
    c.change(element);
    const auto m = measure_text_element(element, quality_context());
    ASSERT_TRUE(m) << c.name;
    EXPECT_EQ(m->status, c.status) << c.name;
    EXPECT_EQ(!m->glyphs.empty(), c.inked) << c.name;
    EXPECT_EQ(m->glyph_boxes.size(), m->glyphs.size()) << c.name;
    EXPECT_EQ(m->ink_bounds.has_value(), c.inked) << c.name;
    if (!c.inked) {
      EXPECT_TRUE(m->break_findings.empty()) << c.name;
    }
    if (c.status == MeasurementStatus::Geometry || c.status == MeasurementStatus::Formatting) {
      EXPECT_TRUE(m->line_ends.empty()) << c.name;
      EXPECT_EQ(m->lines, 0u) << c.name;
    }
  }
}

TEST(TextMeasurement, line_band_rounds_ascent_and_descent) {
  // DejaVu Sans at 20 pt: ascent 18.564453125, descent 4.716796875, height
  // 23.28125, so the leading is 23.28125 - 19 - 5 = -0.71875.
  const auto m = measure_text_element(text_element("A", {0, 0, 200, 100, 0}), quality_context());
  ASSERT_TRUE(m);
  ASSERT_EQ(m->glyphs.size(), 1u);
  const auto& g = m->glyphs[0];
  EXPECT_DOUBLE_EQ(g.leading_above, -1.0);
  EXPECT_DOUBLE_EQ(g.leading_below, 0.0);
  EXPECT_DOUBLE_EQ(g.line_top, 0.564453125);
  EXPECT_DOUBLE_EQ(g.line_bottom, 23.845703125);
  EXPECT_DOUBLE_EQ(g.font_size, 20.0);
  EXPECT_EQ(m->lines, 1u);
  EXPECT_EQ(m->inked_lines, 1u);
}

TEST(TextMeasurement, vertical_alignment_moves_bands_and_ink) {
  auto top = text_element("A", {0, 0, 200, 100, 0});
  const auto at_top = measure_text_element(top, quality_context());
  const struct {
    core::VAlign align;
    double box_h;
    double shift;
  } cases[] = {
      {core::VAlign::Bottom, 100, 100 - at_top->layout_height},
      {core::VAlign::Center, 100, (100 - at_top->layout_height) / 2},
      {core::VAlign::Bottom, 10, 0},  // taller than its box: drawn from the top
  };
  for (const auto& c : cases) {
    auto element = text_element("A", {0, 0, 200, c.box_h, 0});
    text_of(element).valign = c.align;
    const auto m = measure_text_element(element, quality_context());
    ASSERT_EQ(m->glyphs.size(), 1u);
    EXPECT_NEAR(m->glyphs[0].line_top - at_top->glyphs[0].line_top, c.shift, 1e-4) << c.box_h;
    EXPECT_NEAR(m->ink_bounds->y - at_top->ink_bounds->y, c.shift, 1e-4) << c.box_h;
  }
}

TEST(TextMeasurement, cap_height_comes_from_the_font_at_the_run_size) {
  const auto m = measure_text_element(text_element("A", box, overhang_family, 50), quality_context());
  ASSERT_EQ(m->glyphs.size(), 1u);
  EXPECT_TRUE(m->glyphs[0].cap_height_known);
  EXPECT_DOUBLE_EQ(m->glyphs[0].cap_height, 35.0);
}

TEST(TextMeasurement, slide_boxes_follow_position_and_rotation) {
  const core::Transform placed{300, 200, 400, 100, 0};
  const auto upright = measure_text_element(text_element("Hi", placed), quality_context());
  auto turned_element = text_element("Hi", {300, 200, 400, 100, 180});
  const auto turned = measure_text_element(turned_element, quality_context());
  ASSERT_TRUE(upright->ink_bounds && turned->slide_ink_bounds);
  const auto& ink = *upright->ink_bounds;
  EXPECT_EQ(turned->ink_bounds, upright->ink_bounds);  // box coordinates do not turn
  const auto& s = *upright->slide_ink_bounds;
  EXPECT_NEAR(s.x, 300 + ink.x, 1e-9);
  EXPECT_NEAR(s.y, 200 + ink.y, 1e-9);
  // Half a turn about the box centre (500, 250) mirrors the ink through it.
  const auto& r = *turned->slide_ink_bounds;
  EXPECT_NEAR(r.x, 1000 - (s.x + s.w), 1e-9);
  EXPECT_NEAR(r.y, 500 - (s.y + s.h), 1e-9);
  EXPECT_NEAR(r.w, s.w, 1e-9);
  EXPECT_NEAR(r.h, s.h, 1e-9);
}

TEST(TextMeasurement, synthesised_italic_leans_forward) {
  auto upright = text_element("A", box, overhang_family, 100);
  auto italic = upright;
  text_of(italic).italic = true;
  const auto a = measure_text_element(upright, quality_context());
  const auto b = measure_text_element(italic, quality_context());
  ASSERT_TRUE(a->ink_bounds && b->ink_bounds);
  // The glyph's foot stays on its origin; its top, 70 pt up, moves right by 70 tan 14°.
  EXPECT_NEAR(b->ink_bounds->x, a->ink_bounds->x, 1e-6);
  EXPECT_NEAR(b->ink_bounds->w - a->ink_bounds->w, 70 * std::tan(14 * std::numbers::pi / 180), 1e-3);
}

TEST(TextMeasurement, breaks_inside_words_are_found) {
  auto& context = quality_context();
  const auto width_of = [&](const std::string& text) {
    return measure_text_element(text_element(text, {0, 0, 0, 100, 0}), context)->layout_width;
  };
  const struct {
    std::string text;
    double width;
    std::vector<BreakKind> kinds;
    std::size_t first_offset;
  } cases[] = {
      {"extraordinarily", 60, {BreakKind::InsideWord}, 0},
      {"well-known", width_of("well-") + 5, {BreakKind::Hyphenated}, 5},
      {"one two", width_of("one") + 5, {}, 0},
      {"中文中文", 30, {}, 0},
      {"a\nb", 400, {}, 0},  // a line feed is no finding
  };
  for (const auto& c : cases) {
    const auto m = measure_text_element(text_element(c.text, {0, 0, c.width, 400, 0}), context);
    ASSERT_EQ(m->status, MeasurementStatus::Measured) << c.text;
    EXPECT_GT(m->lines, 1u) << c.text;
    std::vector<BreakKind> kinds;
    for (const auto& f : m->break_findings) kinds.push_back(f.kind);
    // A long word may be split more than once; every split is inside it.
    if (!c.kinds.empty() && kinds.size() > 1) kinds.resize(1);
    EXPECT_EQ(kinds, c.kinds) << c.text;
    if (!m->break_findings.empty()) {
      EXPECT_EQ(m->break_findings[0].line, 0u) << c.text;
      if (c.first_offset) {
        EXPECT_EQ(m->break_findings[0].offset, c.first_offset) << c.text;
      }
    }
  }
}

TEST(TextMeasurement, line_ends_skip_breaks_inside_words) {
  const struct {
    std::string text;
    double width;
    std::vector<std::size_t> ends;
  } cases[] = {
      {"one two", 0, {7}},
      {"a\nb", 0, {2, 3}},
      {"", 0, {}},
  };
  for (const auto& c : cases) {
    const auto m = measure_text_element(text_element(c.text, {0, 0, c.width, 100, 0}), quality_context());
    EXPECT_EQ(m->line_ends, c.ends) << c.text;
  }
  const auto split = measure_text_element(text_element("extraordinarily", {0, 0, 60, 400, 0}), quality_context());
  ASSERT_GT(split->lines, 1u);
  EXPECT_EQ(split->line_ends, (std::vector<std::size_t>{15}));
}

// Overhang glyphs put their ink a known distance left of the box.
TEST(TextFit, glyph_overflow_allows_for_size_and_single_lines) {
  const struct {
    const char* text;
    float size;
    bool fits;
    double ink_left;  // how far the ink reaches left of the box
  } cases[] = {
      {"B", 10, true, 0.4},       // below the 1 pt slack
      {"A", 100, true, 3.0},      // allowance 0.5 + 3 on a single line
      {"A\nA", 100, false, 3.0},  // two lines: only 0.5
      {"C", 20, false, 10.0},    {"C", 2, true, 1.0},
  };
  for (const auto& c : cases) {
    const auto m = measure_text_element(text_element(c.text, {100, 100, 1000, 300, 0}, overhang_family, c.size),
                                        quality_context());
    ASSERT_EQ(m->status, MeasurementStatus::Measured) << c.text << " " << c.size;
    EXPECT_EQ(text_fits(*m, slide_w, slide_h), c.fits) << c.text << " " << c.size;
    const auto [horizontal, vertical] = evaluate_line_fit(*m, slide_w, slide_h);
    EXPECT_NEAR(horizontal.ink_overflow, c.ink_left, 1e-4) << c.text << " " << c.size;
    EXPECT_EQ(horizontal.axis, FitAxis::Horizontal);
    EXPECT_EQ(vertical.axis, FitAxis::Vertical);
    EXPECT_DOUBLE_EQ(horizontal.extent, 1000);
    EXPECT_DOUBLE_EQ(vertical.extent, 300);
    EXPECT_EQ(axis_overflows(*m, horizontal), !c.fits) << c.text << " " << c.size;
    EXPECT_FALSE(axis_overflows(*m, vertical)) << c.text << " " << c.size;
  }
}

TEST(TextFit, ink_must_stay_on_the_slide) {
  const struct {
    core::Transform box;
    bool fits;
  } cases[] = {
      {{100, 100, 400, 100, 0}, true},   {{-50, 100, 400, 100, 0}, false}, {{100, 1070, 400, 100, 0}, false},
      {{1800, 100, 400, 100, 0}, true},  // the box leaves the slide, the ink does not
      {{1910, 100, 400, 100, 0}, false},
  };
  for (const auto& c : cases) {
    const auto m = measure_text_element(text_element("Hi", c.box), quality_context());
    EXPECT_EQ(text_fits(*m, slide_w, slide_h), c.fits) << c.box.x << ", " << c.box.y;
  }
}

TEST(TextFit, too_long_texts_overflow_their_box) {
  const struct {
    const char* text;
    core::Transform box;
    bool fits;
    bool across;
    bool down;
  } cases[] = {
      {"Short", {100, 100, 400, 100, 0}, true, false, false},
      {"A headline far too long for its box to hold", {100, 100, 400, 30, 0}, false, false, true},
      {"Unbreakable", {100, 100, 400, 100, 0}, true, false, false},
      {"Unbreakable", {100, 100, 40, 50, 0}, false, false, true},  // split into lines, too many
  };
  for (const auto& c : cases) {
    const auto m = measure_text_element(text_element(c.text, c.box), quality_context());
    const auto [horizontal, vertical] = evaluate_line_fit(*m, slide_w, slide_h);
    EXPECT_EQ(text_fits(*m, slide_w, slide_h), c.fits) << c.text;
    EXPECT_EQ(axis_overflows(*m, horizontal), c.across) << c.text;
    EXPECT_EQ(axis_overflows(*m, vertical), c.down) << c.text;
  }
}

TEST(TextFit, clipped_text_is_never_judged) {
  auto element = text_element("A headline far too long for its box to hold", {100, 100, 400, 30, 0});
  element.clip = testing::clip_square();
  const auto m = measure_text_element(element, quality_context());
  ASSERT_TRUE(m->masked);
  EXPECT_FALSE(text_fits(*m, slide_w, slide_h));
  const auto [horizontal, vertical] = evaluate_line_fit(*m, slide_w, slide_h);
  EXPECT_FALSE(axis_overflows(*m, horizontal));
  EXPECT_FALSE(axis_overflows(*m, vertical));
  EXPECT_EQ(vertical.ink_overflow, 0.0);

  element.clip = core::PathData{};  // an empty path clips nothing
  EXPECT_FALSE(measure_text_element(element, quality_context())->masked);
}

TEST(TextFit, untrusted_measurements_never_fit) {
  auto colour = text_element("A", box, testing::colour_family);
  EXPECT_FALSE(check_text_fits(colour, quality_context(), slide_w, slide_h));
  EXPECT_TRUE(check_text_fits(text_element("A", box), quality_context(), slide_w, slide_h));
}

}  // namespace
}  // namespace lumivale::render
