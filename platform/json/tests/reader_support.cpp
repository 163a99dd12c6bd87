#include "reader_support.hpp"

#include <gtest/gtest.h>

namespace test_records {

const std::string kLikeText = "<like text, no position>";
const std::string kSameAsText = "<same as text>";

std::string expected_for(const std::string& wanted, const Case& c) {
  if (wanted == kSameAsText) return c.text;
  if (wanted != kLikeText) return wanted;
  std::size_t at = c.text.rfind(" at line ");
  return at == std::string::npos ? c.text : c.text.substr(0, at);
}

void run(Reader read, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(read(From::Text, c.input), c.text) << "text: " << c.input;
    EXPECT_EQ(read(From::Value, c.input), expected_for(c.value, c)) << "value: " << c.input;
    EXPECT_EQ(read(From::GivenUp, c.input), expected_for(c.value, c)) << "tree given up: " << c.input;
    EXPECT_EQ(read(From::Content, c.input), expected_for(c.content, c)) << "content: " << c.input;
  }
}

}  // namespace test_records
