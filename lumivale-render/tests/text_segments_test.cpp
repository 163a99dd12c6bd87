#include "lumivale/render/text/text_segments.hpp"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lumivale/base/utf8.hpp"

namespace lumivale::render {
namespace {

// One line of a Unicode break test file: "÷ 0020 × 0308 ÷ # comment".
struct BreakCase {
  std::string text;
  std::vector<std::size_t> boundaries;
  std::vector<char32_t> characters;
  std::string line;
};

std::vector<BreakCase> read_break_tests(const std::string& path) {
  std::ifstream file(path);
  std::vector<BreakCase> cases;
  for (std::string line; std::getline(file, line);) {
    const std::string body = line.substr(0, line.find('#'));
    std::istringstream tokens(body);
    BreakCase c{.line = line};
    for (std::string token; tokens >> token;) {
      if (token == "\xC3\xB7") {  // ÷
        c.boundaries.push_back(c.text.size());
      } else if (token != "\xC3\x97") {  // ×
        const auto code_point = char32_t(std::stoul(token, nullptr, 16));
        c.characters.push_back(code_point);
        base::append_utf8(c.text, code_point);
      }
    }
    if (!c.characters.empty()) cases.push_back(std::move(c));
  }
  return cases;
}

constexpr const char* conformance_folder = "/usr/share/unicode/auxiliary/";

// ICU splits these by dictionary, not by the rules the test file states.
bool segmented_by_dictionary(char32_t c) {
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(UChar32(c), &status);
  return script == USCRIPT_HAN || script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA ||
         u_hasBinaryProperty(UChar32(c), UCHAR_IDEOGRAPHIC) ||
         u_getIntPropertyValue(UChar32(c), UCHAR_LINE_BREAK) == U_LB_COMPLEX_CONTEXT;
}

TEST(TextSegments, grapheme_boundaries_follow_every_conformance_line) {
  const auto cases = read_break_tests(std::string(conformance_folder) + "GraphemeBreakTest.txt");
  ASSERT_EQ(cases.size(), 602u) << "unicode-data 15.0 is installed by scripts/install-deps.sh";
  for (const auto& c : cases) {
    EXPECT_EQ(segment_boundaries(c.text, Segmentation::Grapheme), c.boundaries) << c.line;
  }
}

TEST(TextSegments, word_boundaries_follow_conformance_lines_without_dictionary_scripts) {
  const auto cases = read_break_tests(std::string(conformance_folder) + "WordBreakTest.txt");
  ASSERT_EQ(cases.size(), 1823u);
  std::size_t left_out = 0;
  for (const auto& c : cases) {
    if (std::ranges::any_of(c.characters, segmented_by_dictionary)) {
      ++left_out;
      continue;
    }
    EXPECT_EQ(segment_boundaries(c.text, Segmentation::Word), c.boundaries) << c.line;
  }
  // Kana, ideographs and South-East Asian letters: a count that changes means the filter moved.
  EXPECT_EQ(left_out, 0u);
}

TEST(TextSegments, single_boundary_queries_agree_with_the_list) {
  const std::string text =
      "e\xCC\x81 \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD\r\nab";  // é, space, thumbs up with tone, CR LF, ab
  const auto all = segment_boundaries(text, Segmentation::Grapheme);
  EXPECT_EQ(all, (std::vector<std::size_t>{0, 3, 4, 12, 14, 15, 16}));
  for (std::size_t k = 0; k + 1 < all.size(); ++k) {
    EXPECT_EQ(next_boundary(text, all[k], Segmentation::Grapheme), all[k + 1]);
    EXPECT_EQ(previous_boundary(text, all[k + 1], Segmentation::Grapheme), all[k]);
    EXPECT_TRUE(is_boundary(text, all[k], Segmentation::Grapheme));
  }
  EXPECT_FALSE(is_boundary(text, 1, Segmentation::Grapheme));
  EXPECT_EQ(next_boundary(text, 1, Segmentation::Grapheme), 3u);
  EXPECT_EQ(previous_boundary(text, 13, Segmentation::Grapheme), 12u);
  EXPECT_EQ(next_boundary(text, text.size(), Segmentation::Grapheme), text.size());
  EXPECT_EQ(previous_boundary(text, 0, Segmentation::Grapheme), 0u);
  EXPECT_EQ(segment_boundaries("", Segmentation::Word), (std::vector<std::size_t>{0}));
}

}  // namespace
}  // namespace lumivale::render
