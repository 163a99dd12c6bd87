#include "lumivale/base/utf8.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace lumivale::base {
namespace {

TEST(Utf8Decode, each_length_and_each_way_to_be_ill_formed) {
  struct Case {
    std::string_view text;
    char32_t code_point;
    std::size_t length;
    bool valid;
  };
  constexpr char32_t bad = replacement_character;
  const Case cases[] = {
      {{"\0", 1}, 0, 1, true},
      {"A", 'A', 1, true},
      {"\x7F", 0x7F, 1, true},
      {"\xC2\x80", 0x80, 2, true},
      {"\xDF\xBF", 0x7FF, 2, true},
      {"\xE0\xA0\x80", 0x800, 3, true},
      {"\xED\x9F\xBF", 0xD7FF, 3, true},
      {"\xEE\x80\x80", 0xE000, 3, true},
      {"\xEF\xBF\xBF", 0xFFFF, 3, true},
      {"\xF0\x90\x80\x80", 0x10000, 4, true},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
      {"\xF0\x9F\x98\x80x", 0x1F600, 4, true},  // stops at the sequence's end
      // Continuation bytes and bytes that never lead.
      {"\x80", bad, 1, false},
      {"\xBF\x80", bad, 1, false},
      {"\xF5\x80\x80\x80", bad, 1, false},
      {"\xFF", bad, 1, false},
      // Overlong forms.
      {"\xC0\x80", bad, 1, false},
      {"\xC1\xBF", bad, 1, false},
      {"\xE0\x80\x80", bad, 1, false},
      {"\xE0\x9F\xBF", bad, 1, false},
      {"\xF0\x80\x80\x80", bad, 1, false},
      {"\xF0\x8F\xBF\xBF", bad, 1, false},
      // Surrogates, and beyond U+10FFFF.
      {"\xED\xA0\x80", bad, 1, false},
      {"\xED\xBF\xBF", bad, 1, false},
      {"\xF4\x90\x80\x80", bad, 1, false},
      // Truncated: the maximal subpart is taken.
      {"\xC2", bad, 1, false},
      {"\xC2x", bad, 1, false},
      {"\xE2\x82", bad, 2, false},
      {"\xE2\x82x", bad, 2, false},
      {"\xF0\x9F\x98", bad, 3, false},
      {"\xF0\x9F\x98x", bad, 3, false},
      {"\xF0\x9F", bad, 2, false},
  };
  for (const auto& c : cases) {
    const Utf8Char got = decode_utf8(c.text, 0);
    EXPECT_EQ(got.code_point, c.code_point) << testing::PrintToString(c.text);
    EXPECT_EQ(got.length, c.length) << testing::PrintToString(c.text);
    EXPECT_EQ(got.valid, c.valid) << testing::PrintToString(c.text);
  }
}

TEST(Utf8Check, finds_the_first_ill_formed_sequence) {
  constexpr auto none = std::string_view::npos;
  const std::pair<std::string_view, std::size_t> cases[] = {
      {"", none},
      {"plain ASCII text, longer than a word", none},
      {"d\xC3\xA9j\xC3\xA0 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80", none},
      {"\xC3", 0},
      {"abcdefgh\xC3", 8},                   // after a whole ASCII word
      {"abcdefghijklmno\xED\xA0\x80x", 15},  // inside a word
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC0\x80", 8},
      {"abc\xF4\x90\x80\x80", 3},
      {"ab\xE2\x82", 2},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(find_invalid_utf8(text), expected) << testing::PrintToString(text);
    EXPECT_EQ(is_valid_utf8(text), expected == none) << testing::PrintToString(text);
  }
}

// The checker works without decoding; it must agree with the decoder on
// every sequence of up to three bytes, and of four with telling tails.
TEST(Utf8Check, agrees_with_the_decoder) {
  const auto decoder_says = [](std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
      const Utf8Char c = decode_utf8(text, at);
      if (!c.valid) return at;
      at += c.length;
    }
    return std::string_view::npos;
  };
  const unsigned char tails[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2, 0xE0, 0xF0, 0xFF};
  std::size_t disagreements = 0;
  std::string text;
  for (unsigned first = 0x80; first < 0x100; ++first) {
    for (unsigned second = 0; second < 0x100; ++second) {
      for (unsigned third = 0; third < 0x100; ++third) {
        text = {static_cast<char>(first), static_cast<char>(second), static_cast<char>(third)};
        disagreements += find_invalid_utf8(text) != decoder_says(text);
        text.resize(2);
        disagreements += find_invalid_utf8(text) != decoder_says(text);
      }
      for (unsigned char third : tails) {
        for (unsigned char fourth : tails) {
          text = {static_cast<char>(first), static_cast<char>(second), static_cast<char>(third),
                  static_cast<char>(fourth)};
          disagreements += find_invalid_utf8(text) != decoder_says(text);
        }
      }
    }
  }
  EXPECT_EQ(disagreements, 0u);
}

TEST(Utf8Encode, reads_back_at_each_length_boundary) {
  const std::pair<char32_t, std::string_view> cases[] = {
      {0x00, {"\0", 1}},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFD, "\xEF\xBF\xBD"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& [code_point, bytes] : cases) {
    std::string out = "x";
    append_utf8(out, code_point);
    EXPECT_EQ(out.substr(1), bytes) << std::hex << static_cast<std::uint32_t>(code_point);
    const Utf8Char back = decode_utf8(out, 1);
    EXPECT_TRUE(back.valid);
    EXPECT_EQ(back.code_point, code_point);
    EXPECT_EQ(back.length, bytes.size());
  }
  EXPECT_EQ(replacement_character_utf8, "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace lumivale::base
