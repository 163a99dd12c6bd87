#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "lumivale/json/codec.hpp"
#include "lumivale/json/number.hpp"

namespace lumivale::json {
namespace {

struct F64Case {
  double value;
  const char* text;
};

TEST(NumberFormat, f64_text_rule) {
  const double inf = std::numeric_limits<double>::infinity();
  const F64Case cases[] = {
      {1920.0, "1920.0"},
      {0.5, "0.5"},
      {0.00001, "0.00001"},
      {1e16, "1e+16"},
      {1.5e-7, "1.5e-7"},
      {1e15, "1000000000000000.0"},
      {1e-6, "1e-6"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {5e-324, "5e-324"},
      {1.5e300, "1.5e+300"},
      {-2.5, "-2.5"},
      {0.1, "0.1"},
      {123456789012345680.0, "1.2345678901234568e+17"},
      {0.000012345, "0.000012345"},
      {0.30000000000000004, "0.30000000000000004"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {std::nan(""), "null"},
      {inf, "null"},
      {-inf, "null"},
  };
  for (const F64Case& c : cases) EXPECT_EQ(format_f64(c.value), c.text) << c.text;
}

struct F32Case {
  float value;
  const char* text;
};

TEST(NumberFormat, f32_text_rule) {
  const F32Case cases[] = {
      {0.1f, "0.1"},
      {0.3f, "0.3"},
      {1e13f, "1e+13"},
      {1e12f, "1000000000000.0"},
      {1e-6f, "0.000001"},
      {1e-7f, "1e-7"},
      {3.4028235e38f, "3.4028235e+38"},
      {1.0f, "1.0"},
      {-0.0f, "-0.0"},
      {0.85f, "0.85"},
      {std::numeric_limits<float>::quiet_NaN(), "null"},
      {std::numeric_limits<float>::infinity(), "null"},
  };
  for (const F32Case& c : cases) EXPECT_EQ(format_f32(c.value), c.text) << c.text;
}

TEST(NumberFormat, f32_widened_in_value_tree) {
  EXPECT_EQ(print(Value(0.3f)), "0.30000001192092896");
  EXPECT_EQ(print(Value(0.1f)), "0.10000000149011612");
  EXPECT_EQ(print(Value(0.85f)), "0.8500000238418579");
  // And a float field follows its width in text, the f64 rule in a value.
  EXPECT_EQ(to_text(0.3f), "0.3");
  EXPECT_EQ(print(to_value(0.3f)), "0.30000001192092896");
  EXPECT_EQ(print(Value(std::numeric_limits<float>::infinity())), "null");
}

TEST(NumberFormat, float_in_messages_has_no_plus_in_exponent) {
  const F64Case cases[] = {
      {2.0, "2.0"}, {0.5, "0.5"}, {1e16, "1e16"}, {1e21, "1e21"}, {1.5e-7, "1.5e-7"}, {-3.0, "-3.0"},
  };
  for (const F64Case& c : cases) EXPECT_EQ(format_float_message(c.value), c.text) << c.text;
  EXPECT_EQ(describe(Unexpected::of_float(1e16)), "floating point `1e16`");
}

TEST(NumberFormat, integers) {
  std::string out;
  append_u64(out, 18446744073709551615ull);
  out.push_back(' ');
  append_i64(out, std::numeric_limits<std::int64_t>::min());
  out.push_back(' ');
  append_u64(out, 0);
  EXPECT_EQ(out, "18446744073709551615 -9223372036854775808 0");
}

// The decimal exponent of the first significant digit of a printed number.
int first_digit_exponent(const std::string& text) {
  std::size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  int exponent = e == std::string::npos ? 0 : std::atoi(text.c_str() + e + 1);
  std::size_t start = mantissa[0] == '-' ? 1 : 0;
  std::size_t point = mantissa.find('.');
  std::size_t first = mantissa.find_first_not_of("0.", start);
  if (first == std::string::npos) return 0;
  if (point == std::string::npos) point = mantissa.size();
  int position = first < point ? static_cast<int>(point - first - 1) : -static_cast<int>(first - point);
  return position + exponent;
}

int significant_digits(const std::string& text) {
  std::string mantissa = text.substr(0, text.find('e'));
  std::string digits;
  for (char c : mantissa) {
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 1;
  std::size_t last = digits.find_last_not_of('0');
  return static_cast<int>(last - first + 1);
}

// The fewest significant digits of "%.*g" that read back, the classic search.
template <class F>
int fewest_digits_by_search(F value) {
  for (int precision = 1; precision <= 17; ++precision) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
    F back;
    if constexpr (sizeof(F) == 4) {
      back = std::strtof(buffer, nullptr);
    } else {
      back = std::strtod(buffer, nullptr);
    }
    if (back == value) return precision;
  }
  return 17;
}

template <class F, class Bits>
void check_round_trip(Bits bits, int plain_low, int plain_high) {
  F value = std::bit_cast<F>(bits);
  if (!std::isfinite(value)) return;
  std::string text = sizeof(F) == 4 ? format_f32(static_cast<float>(value)) : format_f64(static_cast<double>(value));
  // Reads back to the same bits through our own reader and the C library.
  auto ours = from_text<F>(text);
  ASSERT_TRUE(ours) << text << ": " << ours.error().display();
  ASSERT_EQ(std::bit_cast<Bits>(*ours), bits) << text;
  F libc;
  if constexpr (sizeof(F) == 4) {
    libc = std::strtof(text.c_str(), nullptr);
  } else {
    libc = std::strtod(text.c_str(), nullptr);
  }
  ASSERT_EQ(std::bit_cast<Bits>(libc), bits) << text;
  // Shortest: never more digits than the classic search needs.
  if (value != 0) {
    ASSERT_LE(significant_digits(text), fewest_digits_by_search(value)) << text;
  }
  // Layout: plain inside the exponent window (whole numbers with ".0"), else exponent form.
  int e = value == 0 ? 0 : first_digit_exponent(text);
  bool plain = text.find('e') == std::string::npos;
  ASSERT_EQ(plain, e >= plain_low && e <= plain_high) << text;
  if (plain) {
    ASSERT_NE(text.find('.'), std::string::npos) << text;
  } else {
    ASSERT_EQ(text.find("e0"), std::string::npos) << text;
    ASSERT_EQ(text.find("e-0"), std::string::npos) << text;
    ASSERT_EQ(text.find(".e"), std::string::npos) << text;
    ASSERT_NE(text.find(e < 0 ? "e-" : "e+"), std::string::npos) << text;
  }
}

TEST(NumberFormat, f64_random_bit_patterns_read_back_shortest) {
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 300000; ++i) {
    check_round_trip<double, std::uint64_t>(random(), -5, 15);
    if (HasFatalFailure()) return;
  }
}

TEST(NumberFormat, f32_random_bit_patterns_read_back_shortest) {
  std::mt19937 random(20240611);
  for (int i = 0; i < 300000; ++i) {
    check_round_trip<float, std::uint32_t>(static_cast<std::uint32_t>(random()), -6, 12);
    if (HasFatalFailure()) return;
  }
}

// Values that humans write: short decimals of every magnitude.
TEST(NumberFormat, f64_short_decimals_print_as_written) {
  std::mt19937 random(7);
  for (int i = 0; i < 100000; ++i) {
    int digits = 1 + static_cast<int>(random() % 9);
    std::uint64_t mantissa = random() % 1000000000;
    int exponent = static_cast<int>(random() % 600) - 300;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1,
                  static_cast<double>(mantissa % 1000000000 + 1) * std::pow(10.0, exponent - 9));
    double value = std::strtod(buffer, nullptr);
    if (!std::isfinite(value) || value == 0) continue;
    check_round_trip<double, std::uint64_t>(std::bit_cast<std::uint64_t>(value), -5, 15);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace lumivale::json
