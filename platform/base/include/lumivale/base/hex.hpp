// Hexadecimal digits and byte strings:
//
//   std::string text = to_hex(digest);        // "e3b0c442..." (lower case)
//   auto bytes = from_hex("E3b0");            // {0xE3, 0xB0}; none on a bad digit or odd length
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumivale::base {

inline constexpr char lower_hex_digits[] = "0123456789abcdef";
inline constexpr char upper_hex_digits[] = "0123456789ABCDEF";

// The value of a hexadecimal digit of either case, or -1.
constexpr int hex_digit_value(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
constexpr bool is_hex_digit(char c) noexcept { return hex_digit_value(c) >= 0; }

// Appends the byte's two digits, high first.
inline void append_hex(std::string& out, std::uint8_t byte, const char (&digits)[17] = lower_hex_digits) {
  out.push_back(digits[byte >> 4]);
  out.push_back(digits[byte & 0xF]);
}

// Lower-case hexadecimal text of any byte string.
std::string to_hex(std::span<const std::uint8_t> bytes);
std::string to_hex(std::string_view bytes);

// The bytes of an even number of hexadecimal digits of either case.
std::optional<std::vector<std::uint8_t>> from_hex(std::string_view text);

}  // namespace lumivale::base
