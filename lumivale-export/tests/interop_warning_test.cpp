// The notice lines of the PowerPoint warnings: five shown, the rest counted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumivale/export/interop_warning.hpp"

namespace lumivale::exporting {
namespace {

std::vector<InteropWarning> warnings(std::size_t count) {
  std::vector<InteropWarning> made;
  for (std::size_t i = 1; i <= count; ++i) {
    made.push_back({static_cast<std::uint32_t>(i), "raster " + std::to_string(i), "too large"});
  }
  return made;
}

TEST(InteropWarningLines, five_shown_then_the_rest_counted) {
  const std::vector<std::string> five = {
      "slide 1, \u201Craster 1\u201D : too large", "slide 2, \u201Craster 2\u201D : too large",
      "slide 3, \u201Craster 3\u201D : too large", "slide 4, \u201Craster 4\u201D : too large",
      "slide 5, \u201Craster 5\u201D : too large"};
  const struct {
    std::size_t count;
    std::vector<std::string> tail;  // after the five lines
  } cases[] = {{5, {}}, {6, {"et 1 autre"}}, {7, {"et 2 autres"}}};
  for (const auto& c : cases) {
    std::vector<std::string> expected = five;
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(interop_warning_lines(warnings(c.count)), expected) << c.count;
  }
  EXPECT_EQ(interop_warning_lines(warnings(2)).size(), 2U);
  EXPECT_TRUE(interop_warning_lines({}).empty());
}

TEST(InteropWarningLines, a_warning_without_a_slide_names_only_its_subject) {
  const std::vector<InteropWarning> one = {{std::nullopt, "raster 01J0", "pixel buffer did not match dimensions"}};
  EXPECT_EQ(interop_warning_lines(one),
            std::vector<std::string>{"\u201Craster 01J0\u201D : pixel buffer did not match dimensions"});
}

}  // namespace
}  // namespace lumivale::exporting
