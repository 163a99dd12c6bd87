// Helpers of the JSON form tests: read a text as T and print it again, so a
// table row is one input and the exact output or error text.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/json/codec.hpp"

namespace lumivale::core::forms_testing {

// Read from JSON text, printed as text in declaration order; errors as displayed.
template <typename T>
std::string reprint(std::string_view text) {
  auto value = json::from_text<T>(text);
  if (!value) return "error: " + value.error().display();
  return json::to_text(*value);
}

// Read through a value tree and printed from the value form, as deck.json is.
template <typename T>
std::string reprint_value(std::string_view text) {
  auto tree = json::parse(text);
  if (!tree) return "parse error: " + tree.error().display();
  auto value = json::from_value<T>(*tree);
  if (!value) return "error: " + value.error().display();
  return json::print(json::to_value(*value));
}

// A read result as its text print, or its error as displayed.
template <typename T>
std::string shown(const json::Result<T>& read) {
  if (!read) return "error: " + read.error().display();
  return json::to_text(*read);
}

// One row of a text table: a reader, its input and the exact expected print.
struct TextCase {
  std::function<std::string(std::string_view)> run;
  std::string input;
  std::string expected;
};

inline void run_cases(const std::vector<TextCase>& cases) {
  for (const auto& c : cases) EXPECT_EQ(c.run(c.input), c.expected) << c.input;
}

}  // namespace lumivale::core::forms_testing
