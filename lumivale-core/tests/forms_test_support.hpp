// Helpers of the JSON form tests: read a text as T and print it again, so a
// table row is one input and the exact output or error text.
#pragma once

#include <string>
#include <string_view>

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

}  // namespace lumivale::core::forms_testing
