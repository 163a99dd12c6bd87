// Numbers typed as text and upper-casing a first character.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "lumivale/core/text/text_util.hpp"

namespace lumivale::core {
namespace {

TEST(NumberText, standard_floating_point_syntax_after_trimming) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::pair<std::string_view, std::optional<double>> cases[] = {
      {"12", 12.0},
      {" 12.5 ", 12.5},
      {"\t\n3.5\u00A0", 3.5},  // Unicode white space, no-break space included
      {"-1e3", -1000.0},
      {"+2", 2.0},
      {"5.", 5.0},
      {".5", 0.5},
      {"-.5", -0.5},
      {"1.e2", 100.0},
      {"1E+2", 100.0},
      {"007", 7.0},
      {"-0", -0.0},
      {"inf", inf},
      {"-Infinity", -inf},
      {"1e400", inf},
      {"-1e400", -inf},
      {"1e-400", 0.0},
      {"0.0000e999999999999999999", 0.0},
      {"12,5", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"n/a", std::nullopt},
      {".", std::nullopt},
      {"-", std::nullopt},
      {"1e", std::nullopt},
      {"e5", std::nullopt},
      {".e5", std::nullopt},
      {"0x10", std::nullopt},
      {"1_000", std::nullopt},
      {"+-1", std::nullopt},
      {"1 2", std::nullopt},
      {"nan(1)", std::nullopt},
      {"infinit", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(parse_number_text(text), expected) << text;
    if (expected) {
      EXPECT_EQ(std::signbit(*parse_number_text(text)), std::signbit(*expected)) << text;
    }
  }
  for (std::string_view text : {"nan", "NaN", "-nan"}) {
    auto value = parse_number_text(text);
    ASSERT_TRUE(value) << text;
    EXPECT_TRUE(std::isnan(*value)) << text;
  }
}

TEST(CapitalizeFirst, full_upper_case_of_the_first_character_only) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"titre", "Titre"},
      {"texte du point", "Texte du point"},
      {"Déjà", "Déjà"},
      {"été", "Été"},
      {"ßtraße", "SStraße"},  // one character, two upper-case letters
      {"ŉ", "\u02BCN"},       // several code points from one
      {"ǆemal", "Ǆemal"},     // the upper case, not the title case
      {"ﬁn", "FIn"},          // ligature expands
      {"ω", "Ω"},
      {"ꞵ", "Ꞵ"},  // Latin Extended-D pair
      {"𐐨x", "𐐀x"},    // outside the basic plane
      {"1er", "1er"},
      {"_a", "_a"},
      {"日本", "日本"},
      {"", "\u2026"},
      {"\x80x", "\x80x"},  // not UTF-8: left as it is
      {"\xC3", "\xC3"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(capitalize_first(text), expected) << text;
}

}  // namespace
}  // namespace lumivale::core
