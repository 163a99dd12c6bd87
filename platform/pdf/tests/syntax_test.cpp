#include "lumivale/pdf/syntax.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "syntax_reader.hpp"

namespace lumivale::pdf {
namespace {

template <class Append>
std::string written(Append append, std::string_view input) {
  std::string out = "x";  // appends keep what is there
  append(out, input);
  EXPECT_EQ(out[0], 'x');
  return out.substr(1);
}

struct TokenCase {
  std::string_view input;
  std::string_view expected;
};

TEST(Syntax, names_escape_delimiters_hash_and_bytes_outside_printable_ascii) {
  const TokenCase cases[] = {
      {"Type", "/Type"},
      {"", "/"},
      {"A B", "/A#20B"},
      {"a#b", "/a#23b"},
      {"()<>[]{}/%", "/#28#29#3C#3E#5B#5D#7B#7D#2F#25"},
      {"Gs0", "/Gs0"},
      {"!~.-_+*", "/!~.-_+*"},
      {"\xC3\xA9", "/#C3#A9"},
      {std::string_view("a\0b", 3), "/a#00b"},
      {"\t\n\x7F", "/#09#0A#7F"},
  };
  for (const auto& c : cases) {
    const std::string text = written(append_name, c.input);
    EXPECT_EQ(text, c.expected) << c.input;
    EXPECT_EQ(testing::read_name(text), std::string(c.input)) << text;
  }
}

TEST(Syntax, literal_strings_keep_parentheses_bare_only_when_they_nest) {
  const TokenCase cases[] = {
      {"", "()"},
      {"Lumivale", "(Lumivale)"},
      {"a(b)c", "(a(b)c)"},
      {"((x)(y))", "(((x)(y)))"},
      // Equal counts are not enough: a bare ")(" would end the string early.
      {")(", "(\\)\\()"},
      {"(()", "(\\(\\(\\))"},
      {"a)", "(a\\))"},
      {"(a", "(\\(a)"},
      {"())(()", "(\\(\\)\\)\\(\\(\\))"},
      {"back\\slash", "(back\\\\slash)"},
      {"\\(", "(\\\\\\()"},
      {"cr\rlf\ncrlf\r\n", "(cr\\rlf\ncrlf\\r\n)"},
      {std::string_view("\0\xFF", 2), std::string_view("(\0\xFF)", 4)},
  };
  for (const auto& c : cases) {
    const std::string text = written(append_literal_string, c.input);
    EXPECT_EQ(text, c.expected) << c.input;
    EXPECT_EQ(testing::read_literal_string(text), std::string(c.input)) << text;
  }
}

TEST(Syntax, hex_strings_use_upper_case_digits) {
  const TokenCase cases[] = {
      {"", "<>"},
      {"Hi", "<4869>"},
      {std::string_view("\0\xAB\xFF", 3), "<00ABFF>"},
  };
  for (const auto& c : cases) {
    const std::string text = written(append_hex_string, c.input);
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(testing::read_hex_string(text), std::string(c.input));
  }
}

TEST(Syntax, text_strings_are_literal_for_printable_ascii_else_utf16be_with_a_byte_order_mark) {
  const TokenCase cases[] = {
      {"", "()"},
      {"Lumivale", "(Lumivale)"},
      {"fr", "(fr)"},
      {" ~", "( ~)"},
      {"a)b", "(a\\)b)"},
      {"D\xC3\xA9mo", "<FEFF004400E9006D006F>"},
      // Control characters and DEL are not printable.
      {"a\tb", "<FEFF006100090062>"},
      {"\x7F", "<FEFF007F>"},
      {"\xE2\x82\xAC", "<FEFF20AC>"},
      // Beyond U+FFFF: a surrogate pair.
      {"\xF0\x9F\x98\x80", "<FEFFD83DDE00>"},
      // Ill-formed UTF-8: one U+FFFD per maximal subpart.
      {"a\xFF", "<FEFF0061FFFD>"},
      {"\xE2\x82", "<FEFFFFFD>"},
  };
  for (const auto& c : cases) EXPECT_EQ(written(append_text_string, c.input), c.expected) << c.input;
}

TEST(Syntax, integers) {
  std::string out;
  append_integer(out, 0);
  out += ' ';
  append_integer(out, -42);
  out += ' ';
  append_integer(out, std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(out, "0 -42 -9223372036854775808");
}

TEST(Syntax, reals_are_the_shortest_fixed_text_that_reads_back_as_the_same_float) {
  struct Case {
    float value;
    std::string_view expected;
  };
  const Case cases[] = {
      {0.1f, "0.1"},
      {1e-7f, "0.0000001"},
      {595.28f, "595.28"},
      {841.89f, "841.89"},
      {1e20f, "100000002004087734272"},
      {0.0f, "0"},
      {-0.0f, "0"},
      {1.0f, "1"},
      {-1.5f, "-1.5"},
      {1920.0f, "1920"},
      {128.0f / 255.0f, "0.5019608"},
      {1.0f / 3.0f, "0.33333334"},
      // Values that round on the way to 32 bits.
      {static_cast<float>(0.9999999999), "1"},
      {static_cast<float>(16777217.0), "16777216"},
      {static_cast<float>(0.30000000000000004), "0.3"},
      {std::numeric_limits<float>::max(), "340282346638528859811704183484516925440"},
      {std::numeric_limits<float>::denorm_min(), "0.000000000000000000000000000000000000000000001"},
      {-std::numeric_limits<float>::min(), "-0.000000000000000000000000000000000000011754944"},
  };
  for (const auto& c : cases) {
    const auto text = format_real(c.value);
    ASSERT_TRUE(text) << c.value;
    EXPECT_EQ(*text, c.expected);
    EXPECT_TRUE(testing::is_plain_real(*text)) << *text;
    EXPECT_EQ(std::strtof(text->c_str(), nullptr), c.value) << *text;
  }
}

TEST(Syntax, non_finite_reals_write_nothing) {
  for (float value : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
    std::string out = "keep";
    EXPECT_FALSE(append_real(out, value));
    EXPECT_EQ(out, "keep");
    EXPECT_FALSE(format_real(value));
  }
}

TEST(Syntax, to_real_refuses_what_is_not_finite_as_a_float) {
  EXPECT_EQ(to_real(0.1), 0.1f);
  EXPECT_EQ(to_real(-3.4e38), -3.4e38f);
  EXPECT_FALSE(to_real(1e39));
  EXPECT_FALSE(to_real(-1e300));
  EXPECT_FALSE(to_real(std::nan("")));
  EXPECT_FALSE(to_real(std::numeric_limits<double>::infinity()));
}

}  // namespace
}  // namespace lumivale::pdf
