// The table runner of the record and union reader tests: each case read from
// the text, the value tree (kept and given up) and buffered content; the last
// three give the text's outcome without its position unless the case says
// otherwise. Defined once in reader_support.cpp.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "test_records.hpp"

namespace test_records {

extern const std::string kLikeText;
extern const std::string kSameAsText;

struct Case {
  std::string input;
  std::string text;
  std::string value = kLikeText;
  std::string content = kLikeText;
};

std::string expected_for(const std::string& wanted, const Case& c);

using Reader = std::string (*)(From, std::string_view);

void run(Reader read, const std::vector<Case>& cases);

}  // namespace test_records
