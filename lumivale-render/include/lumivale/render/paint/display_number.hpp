// Numbers in the texts of errors and warnings.
#pragma once

#include <charconv>
#include <cmath>
#include <string>

namespace lumivale::render {

// The shortest decimal text that reads back as the value, never with an
// exponent: 1920, 595.28, 0.0002, NaN, inf.
inline std::string display_number(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[400];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
  return std::string(buffer, end);
}

}  // namespace lumivale::render
