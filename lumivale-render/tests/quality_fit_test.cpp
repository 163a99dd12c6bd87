#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>

#include "lumivale/render/slide/quality.hpp"
#include "quality_test_support.hpp"

namespace lumivale::render {
namespace {

using namespace testing;

std::string describe(const FontSizeFit& fit) { return fit ? std::to_string(*fit) : std::string(fit.error()); }

// "DDDD DDDD" in Overhang is 5.4 em wide: one line up to 217 / 5.4 = 40.19 pt
// in a 217 pt box and up to 39.4 pt in a 213 pt box. In a box 9 pt high
// "DDDD" fits up to 12 pt (its ink reaches 0.8 em below the top).
core::Element overhang(std::string content, double w, double h, float size) {
  return text_element(std::move(content), {100, 100, w, h, 0}, overhang_family, size);
}

TEST(FontSizeFit, searches_whole_points_downward) {
  const struct {
    const char* name;
    core::Element element;
    bool template_mode;
    std::uint32_t limit;
    FontSizeFit expected;
  } cases[] = {
      {"template, fits on 2 lines of 3", overhang("DDDD DDDD", 217, 200, 40.5f), true, 3, 40.5f},
      {"template, 40.5 starts at 40", overhang("DDDD DDDD", 217, 200, 40.5f), true, 1, 40.0f},
      {"template, 40 starts at 39", overhang("DDDD DDDD", 213, 200, 40), true, 1, 39.0f},
      {"report, 40 is tried again", overhang("DDDD DDDD", 213, 200, 40), false, 1, 40.0f},
      {"report, from 36 to 12", overhang("DDDD", 1000, 9, 36), false, 0, 12.0f},
      {"template, from 36 to 12", overhang("DDDD", 1000, 9, 36), true, 5, 12.0f},
  };
  for (const auto& c : cases) {
    const auto fit = fit_font_size(c.element, quality_context(), slide_w, slide_h, c.template_mode, c.limit);
    EXPECT_EQ(fit, c.expected) << c.name << ": " << describe(fit);
  }
  const auto huge = text_element("D", {0, 0, 5000, 5000, 0}, overhang_family, 4096.9f);
  EXPECT_EQ(fit_font_size(huge, quality_context(), 5000, 5000, false, 0), 4096.0f);
}

TEST(FontSizeFit, refusals_carry_their_messages) {
  auto all_runs_sized = overhang("", 1000, 9, 36);
  text_of(all_runs_sized).runs = {core::TextRun{.text = "DDDD", .size = 50.0f}};
  const auto long_text = [](std::size_t characters, float size) {
    return text_element(std::string(characters, 'D'), {0, 0, -1, 100, 0}, overhang_family, size);
  };
  const struct {
    const char* name;
    core::Element element;
    bool template_mode;
    std::string_view message;
  } cases[] = {
      {"shape", testing::shape_element({0, 0, 100, 100, 0}), false, fit_not_text},
      {"0.9", overhang("D", 100, 100, 0.9f), false, fit_out_of_bounds},
      {"4097", overhang("D", 100, 100, 4097), false, fit_out_of_bounds},
      {"template 4096.5", overhang("D", 100, 100, 4096.5f), true, fit_out_of_bounds},
      {"NaN", overhang("D", 100, 100, NAN), false, fit_out_of_bounds},
      {"262,145 characters × 1", long_text(262'145, 1), false, fit_over_budget},
      {"262,144 characters × 1", long_text(262'144, 1), false, fit_no_size},
      {"131,073 characters × 2 in template mode", long_text(131'073, 1), true, fit_over_budget},
      {"131,072 characters × 2 in template mode", long_text(131'072, 1), true, fit_uncertain},
      {"template, colour glyph", text_element("A", {0, 0, 400, 100, 0}, testing::colour_family), true, fit_uncertain},
      {"report, colour glyph", text_element("A", {0, 0, 400, 100, 0}, testing::colour_family), false, fit_no_size},
      {"every run sized", all_runs_sized, false, fit_no_size},
  };
  for (const auto& c : cases) {
    const auto fit = fit_font_size(c.element, quality_context(), slide_w, slide_h, c.template_mode, 3);
    EXPECT_EQ(fit, std::unexpected(c.message)) << c.name << ": " << describe(fit);
  }
}

TEST(TemplateFitHook, shrinks_only_premium_text) {
  const struct {
    const char* pack;
    std::uint32_t limit;
    core::Element element;
    float size;  // afterwards
  } cases[] = {
      {"premium", 1, overhang("DDDD DDDD", 213, 200, 40), 39},
      {"premium", 2, overhang("DDDD DDDD", 213, 200, 40), 40},
      {"premium", 0, overhang("DDDD DDDD", 213, 200, 40), 40},  // disabled
      {"standard", 1, overhang("DDDD DDDD", 213, 200, 40), 40},
      {"Premium", 1, overhang("DDDD DDDD", 213, 200, 40), 40},
      {"premium", 1, text_element("A", {0, 0, 400, 100, 0}, testing::colour_family, 40), 40},  // a failure
  };
  for (const auto& c : cases) {
    TemplateFitHook hook(quality_context(), c.limit);
    auto element = c.element;
    hook.on_template_element(c.pack, slide_w, slide_h, element);
    EXPECT_EQ(text_of(element).font_size, c.size) << c.pack << " " << c.limit;
    text_of(element).font_size = c.element.kind.as<core::TextElement>()->font_size;
    EXPECT_EQ(element, c.element) << "only the size changes";
  }
  auto shape = testing::shape_element({0, 0, 10, 10, 0});
  TemplateFitHook(quality_context(), 1).on_template_element("premium", slide_w, slide_h, shape);
  EXPECT_EQ(shape, testing::shape_element({0, 0, 10, 10, 0}));
}

}  // namespace
}  // namespace lumivale::render
