#include "lumivale/base/random.hpp"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace lumivale::base {
namespace {

TEST(Random, fills_buffers_and_gives_different_values) {
  // Chance of a false failure: about 2^-200.
  std::array<std::uint8_t, 33> first{};
  std::array<std::uint8_t, 33> second{};
  random_bytes(first);
  random_bytes(second);
  EXPECT_NE(first, second);
  EXPECT_NE(first, (std::array<std::uint8_t, 33>{}));
  random_bytes(std::span<std::uint8_t>());  // nothing to fill

  std::set<std::uint64_t> wide;
  std::set<std::uint32_t> narrow;
  for (int i = 0; i < 64; ++i) {
    wide.insert(random_u64());
    narrow.insert(random_u32());
  }
  EXPECT_EQ(wide.size(), 64u);
  EXPECT_GE(narrow.size(), 63u);  // a 32-bit birthday collision is a few in a million
  // Every bit position takes both values.
  std::uint64_t ones = 0;
  std::uint64_t zeros = 0;
  for (std::uint64_t value : wide) {
    ones |= value;
    zeros |= ~value;
  }
  EXPECT_EQ(ones, ~std::uint64_t{0});
  EXPECT_EQ(zeros, ~std::uint64_t{0});
}

}  // namespace
}  // namespace lumivale::base
