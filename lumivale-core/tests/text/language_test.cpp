#include "lumivale/core/text/language.hpp"

#include <gtest/gtest.h>

namespace lumivale::core {
namespace {

TEST(LanguageTag, well_formed_tags) {
  for (std::string_view tag : {
           "en",
           "fr",
           "fr-FR",
           "zh-Hant-TW",
           "sl-rozaj-biske",
           "de-CH-1996",
           "en-a-bbb-x-a-ccc",
           "x-whatever",
           "X-Whatever",
           "I-KLINGON",
           "i-klingon",
           "zh-min-nan",
           "sgn-BE-FR",
           "en-GB-oed",
           "art-lojban",
           "es-419",
           "zh-yue-HK",
           "zh-cmn-yue-nan",
           "sr-Latn-RS",
           "de-1901",
           "en-US-u-islamcal",
           "en-a-bbb-b-ccc-ddd",
           "en-x-1",
           "qaa",
           "abcdefgh",
           "en-US-x-a-b-c-d-e-f-g-h-i",
           "hy-Latn-IT-arevela",
           "EN-us",
           "en-u-ca-gregory-t-ja",
       }) {
    EXPECT_TRUE(is_valid_language_tag(tag)) << tag;
  }
}

TEST(LanguageTag, malformed_tags) {
  for (std::string_view tag : {
           "",
           "e",
           "en-",
           "-en",
           "en--US",
           "abcdefghi",
           "en-a",
           "de-DE-1901-1901",
           "de-de-1901-1901",
           "en-a-bbb-a-ccc",
           "en-A-bbb-a-ccc",
           "x",
           "x-",
           "a-bbb",
           "i-foo",
           "en-US-a",
           "en-a-b",
           "e1",
           "12",
           "en_US",
           "en US",
           "en-abcdefghi",
           "en-x-abcdefghi",
           "en-\xc3\xa9",
           "fr-FR-",
           "en-US-US",
           "en-Latn-Latn",
           "en-1234-x",
           "zh-min-nan-x",
           "abcd-efg",
           "en-a-x-b",
           "de-1901-DE",
       }) {
    EXPECT_FALSE(is_valid_language_tag(tag)) << tag;
  }
}

// Variants repeat under any case; "en-US-x" has private use without content.
TEST(LanguageTag, repeats_ignore_case) {
  EXPECT_FALSE(is_valid_language_tag("de-1901-1901"));
  EXPECT_FALSE(is_valid_language_tag("sl-rozaj-ROZAJ"));
  EXPECT_FALSE(is_valid_language_tag("en-a-aaa-A-bbb"));
  EXPECT_FALSE(is_valid_language_tag("en-US-x"));
  EXPECT_TRUE(is_valid_language_tag("sl-rozaj-biske-1994"));
}

}  // namespace
}  // namespace lumivale::core
