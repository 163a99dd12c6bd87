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
// Large records name their own calls in place of the generic ones.
template <typename T, json::Result<T> (*from_text)(std::string_view) = json::from_text<T>,
          std::string (*to_text)(const T&, json::Layout) = json::to_text<T>>
std::string reprint(std::string_view text) {
  auto value = from_text(text);
  if (!value) return "error: " + value.error().display();
  return to_text(*value, json::Layout::Compact);
}

// Read through a value tree and printed from the value form, as deck.json is.
template <typename T, json::Result<T> (*from_value)(const json::Value&) = json::from_value<T>,
          json::Value (*to_value)(const T&) = json::to_value<T>>
std::string reprint_value(std::string_view text) {
  auto tree = json::parse(text);
  if (!tree) return "parse error: " + tree.error().display();
  auto value = from_value(*tree);
  if (!value) return "error: " + value.error().display();
  return json::print(to_value(*value));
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
