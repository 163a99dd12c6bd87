#include "lumivale/base/ascii.hpp"

#include <gtest/gtest.h>

#include <tuple>

namespace lumivale::base {
namespace {

TEST(AsciiCase, only_ascii_letters_fold) {
  const std::tuple<std::string_view, std::string_view, bool> cases[] = {
      {"Inter", "iNTER", true}, {"fr", "FR", true}, {"", "", true},    {"a-1_", "A-1_", true},
      {"fr", "fra", false},     {"é", "É", false},  {"[", "{", false}, {"@", "`", false},
  };
  for (const auto& [a, b, expected] : cases) EXPECT_EQ(equals_ignoring_ascii_case(a, b), expected) << a << " " << b;
  EXPECT_EQ(ascii_lowercase("Zh-Hant-TW \xC3\x89"), "zh-hant-tw \xC3\x89");
  EXPECT_EQ(ascii_upper('a'), 'A');
  EXPECT_EQ(ascii_upper('{'), '{');
  EXPECT_EQ(ascii_lower('@'), '@');
}

TEST(AsciiClass, borders_of_each_class) {
  struct Case {
    char c;
    bool digit, alpha, space;
  };
  const Case cases[] = {
      {'0', true, false, false},   {'9', true, false, false},     {'/', false, false, false},
      {':', false, false, false},  {'a', false, true, false},     {'z', false, true, false},
      {'A', false, true, false},   {'Z', false, true, false},     {'@', false, false, false},
      {'[', false, false, false},  {'`', false, false, false},    {'{', false, false, false},
      {' ', false, false, true},   {'\t', false, false, true},    {'\n', false, false, true},
      {'\f', false, false, true},  {'\r', false, false, true},    {'\v', false, false, false},
      {'\0', false, false, false}, {'\xC3', false, false, false}, {'\xA0', false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_ascii_digit(c.c), c.digit) << int(c.c);
    EXPECT_EQ(is_ascii_alpha(c.c), c.alpha) << int(c.c);
    EXPECT_EQ(is_ascii_alnum(c.c), c.digit || c.alpha) << int(c.c);
    EXPECT_EQ(is_ascii_space(c.c), c.space) << int(c.c);
  }
}

}  // namespace
}  // namespace lumivale::base
