#include "lumivale/pdf/content.hpp"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <span>

namespace lumivale::pdf {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

TEST(Content, operations_write_operands_then_operator_on_their_own_line) {
  Content page;
  const std::array<float, 2> dash{6, 4};
  EXPECT_TRUE(page.op("cm", 1, 0, 0, -1, 0, 841.89f));
  EXPECT_TRUE(page.op("gs", Name{"Gs0"}));
  EXPECT_TRUE(page.op("rg", 1.0f, 128.0f / 255.0f, 0.0f));
  EXPECT_TRUE(page.op("d", std::span<const float>(dash), 0));
  EXPECT_TRUE(page.op("d", std::span<const float>(), 0));
  EXPECT_TRUE(page.op("re", 0.0, 0.0, 1920.0, 1080.0));
  EXPECT_TRUE(page.op("Tj", HexString{"\x01\xAB"}));
  EXPECT_TRUE(page.op("Tj", LiteralString{"a)"}));
  EXPECT_TRUE(page.op("f"));
  EXPECT_EQ(page.bytes(),
            "1 0 0 -1 0 841.89 cm\n/Gs0 gs\n1 0.5019608 0 rg\n[6 4] 0 d\n[] 0 d\n0 0 1920 1080 re\n"
            "<01AB> Tj\n(a\\)) Tj\nf\n");
}

TEST(Content, an_operation_with_a_number_not_finite_as_a_float_writes_nothing) {
  const std::array<float, 2> bad_dash{6, nan};
  Content page;
  page.op("q");
  EXPECT_FALSE(page.op("m", 1.0f, nan));
  EXPECT_FALSE(page.op("l", 1e39, 0.0));  // finite as a double, infinite as a float
  EXPECT_FALSE(page.op("w", -std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(page.op("d", std::span<const float>(bad_dash), 0));
  EXPECT_EQ(page.bytes(), "q\n");
}

TEST(Content, save_levels_count_open_q_and_never_go_below_zero) {
  Content page;
  page.save();
  page.save();
  EXPECT_EQ(page.save_level(), 2u);
  page.restore();
  page.restore();
  EXPECT_EQ(page.save_level(), 0u);
  page.restore();
  EXPECT_EQ(page.save_level(), 0u);
  EXPECT_EQ(page.bytes(), "q\nq\nQ\nQ\nQ\n");
}

TEST(Content, rewinding_to_a_mark_drops_the_bytes_and_save_levels_since) {
  Content page;
  page.op("n");
  const Content::Mark mark = page.mark();
  page.save();
  page.op("m", 0, 0);
  page.rewind(mark);
  EXPECT_EQ(page.bytes(), "n\n");
  EXPECT_EQ(page.save_level(), 0u);
}

TEST(Content, taking_the_bytes_drops_one_last_line_feed) {
  Content empty;
  EXPECT_EQ(std::move(empty).take(), "");
  Content page;
  page.save();
  page.op("sh", Name{"A"});
  EXPECT_EQ(std::move(page).take(), "q\n/A sh");
}

}  // namespace
}  // namespace lumivale::pdf
