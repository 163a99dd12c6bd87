#include "lumivale/editor/side_panel/value_entry.hpp"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace lumivale::editor {
namespace {

TEST(ValueEntry, typed_numbers) {
  const std::pair<const char*, NumberEntry> cases[] = {
      {"45°", 45.0},
      {"12,5 pt", 12.5},
      {" -1e3 ", -1000.0},
      {"+3.", 3.0},
      {"", std::unexpected(NumberEntryError::Empty)},
      {"  pt", std::unexpected(NumberEntryError::Empty)},
      {"45 deg", std::unexpected(NumberEntryError::Invalid)},
      {"1,2,3", std::unexpected(NumberEntryError::Invalid)},
      {"1e999", std::unexpected(NumberEntryError::Invalid)},
      {"inf", std::unexpected(NumberEntryError::Invalid)},
      {"45°pt", std::unexpected(NumberEntryError::Invalid)},
  };
  for (const auto& [text, entry] : cases) EXPECT_EQ(parse_number_entry(text), entry) << text;
}

TEST(ValueEntry, common_value) {
  using Values = std::vector<std::optional<double>>;
  const std::pair<Values, CommonValue> cases[] = {
      {{10.0, 10.0000000001}, {CommonValue::Kind::Same, 10.0}},
      {{10.0, 10.1}, {CommonValue::Kind::Mixed, 0.0}},
      {{}, {}},
      {{10.0, std::nullopt}, {}},
  };
  for (const auto& [values, common] : cases) EXPECT_EQ(common_value(values), common);
}

TEST(ValueEntry, distribution_bounds_follow_a_line_segment) {
  core::Element line;
  line.transform = {0, 0, 100, 24, 90};
  line.kind = core::ShapeElement{.shape = core::ShapeKind::of(core::ShapeKind::Known::Line)};
  core::Element flat = line;
  flat.transform.rotation = 0;
  core::Element box = line;
  box.kind = core::ShapeElement{};
  const std::vector<core::Element> elements = {line, flat, box};
  const auto bounds = distribution_bounds(elements);
  ASSERT_EQ(bounds.size(), 3u);
  EXPECT_EQ(bounds[0].element, &elements[0]);
  EXPECT_NEAR(bounds[0].bounds.w, 0.0, 1e-9);
  EXPECT_NEAR(bounds[0].bounds.h, 100.0, 1e-9);
  EXPECT_NEAR(bounds[0].bounds.x, 50.0, 1e-9);
  EXPECT_NEAR(bounds[0].bounds.y, -38.0, 1e-9);
  EXPECT_EQ(bounds[1].bounds, (core::Rect{0, 12, 100, 0}));
  EXPECT_NEAR(bounds[2].bounds.w, 24.0, 1e-9);  // a box counts whole
  EXPECT_NEAR(bounds[2].bounds.h, 100.0, 1e-9);
}

}  // namespace
}  // namespace lumivale::editor
