#include "lumivale/base/hex.hpp"

#include <gtest/gtest.h>

namespace lumivale::base {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Hex, round_trips_in_lower_case_and_reads_either_case) {
  const Bytes all = [] {
    Bytes bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<std::uint8_t>(i));
    return bytes;
  }();
  const std::string text = to_hex(all);
  EXPECT_EQ(text.substr(0, 8), "00010203");
  EXPECT_EQ(text.substr(text.size() - 8), "fcfdfeff");
  EXPECT_EQ(from_hex(text), all);
  EXPECT_EQ(to_hex(std::string_view("\x0A\xBC", 2)), "0abc");
  EXPECT_EQ(from_hex("0aBc"), (Bytes{0x0A, 0xBC}));
  EXPECT_EQ(from_hex(""), Bytes{});
  EXPECT_EQ(to_hex(Bytes{}), "");
  std::string appended;
  append_hex(appended, 0xAB, upper_hex_digits);
  append_hex(appended, 0x0C);
  EXPECT_EQ(appended, "AB0c");
}

TEST(Hex, refuses_bad_digits_and_odd_lengths) {
  for (std::string_view text : {"0", "abc", "0g", "g0", " 00", "0x00", "-1"}) {
    EXPECT_EQ(from_hex(text), std::nullopt) << text;
  }
  const std::pair<char, int> digits[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'f', 15},   {'A', 10},
                                         {'F', 15}, {'g', -1}, {'G', -1}, {'/', -1},   {':', -1},
                                         {'@', -1}, {'`', -1}, {' ', -1}, {'\xC3', -1}};
  for (const auto& [c, value] : digits) {
    EXPECT_EQ(hex_digit_value(c), value) << c;
    EXPECT_EQ(is_hex_digit(c), value >= 0) << c;
  }
}

}  // namespace
}  // namespace lumivale::base
