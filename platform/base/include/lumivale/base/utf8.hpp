// UTF-8 decoding, checking and encoding. Well-formed means the Unicode
// standard's table of byte sequences: no overlong forms, no surrogates,
// nothing above U+10FFFF.
//
//   for (std::size_t at = 0; at < text.size();) {
//     const Utf8Char c = decode_utf8(text, at);   // c.valid, c.code_point (U+FFFD when not)
//     at += c.length;
//   }
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lumivale::base {

inline constexpr char32_t replacement_character = 0xFFFD;
inline constexpr std::string_view replacement_character_utf8 = "\xEF\xBF\xBD";

constexpr bool is_utf8_continuation(char byte) noexcept { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

struct Utf8Char {
  char32_t code_point = replacement_character;  // U+FFFD when ill-formed
  // Bytes taken: the whole sequence, or when ill-formed its maximal subpart
  // (at least one byte), so that stepping on replaces each with one U+FFFD.
  std::size_t length = 1;
  bool valid = false;
};

// Decodes the sequence starting at text[at]; `at` must be inside `text`.
// Unrolled by length: the JSON reader checks every non-ASCII string with it.
constexpr Utf8Char decode_utf8(std::string_view text, std::size_t at) noexcept {
  const std::size_t left = text.size() - at;
  const auto byte = [&](std::size_t k) -> char32_t { return static_cast<unsigned char>(text[at + k]); };
  const auto continues = [&](std::size_t k) { return left > k && (byte(k) & 0xC0) == 0x80; };
  const char32_t lead = byte(0);
  if (lead < 0x80) return {lead, 1, true};
  if (lead >= 0xC2 && lead <= 0xDF) {
    if (!continues(1)) return {};
    return {((lead & 0x1F) << 6) | (byte(1) & 0x3F), 2, true};
  }
  // Limits on the second byte rule out overlong forms, surrogates and values
  // above U+10FFFF.
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!continues(1) || (lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) > 0x9F)) return {};
    if (!continues(2)) return {replacement_character, 2, false};
    return {((lead & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F), 3, true};
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!continues(1) || (lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) > 0x8F)) return {};
    if (!continues(2)) return {replacement_character, 2, false};
    if (!continues(3)) return {replacement_character, 3, false};
    const char32_t value =
        ((lead & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
    return {value, 4, true};
  }
  return {};
}

// Where the first ill-formed sequence starts, or npos.
std::size_t find_invalid_utf8(std::string_view text) noexcept;
inline bool is_valid_utf8(std::string_view text) noexcept { return find_invalid_utf8(text) == std::string_view::npos; }

// Appends the UTF-8 bytes of `c`, which must be a scalar value below 0x110000.
void append_utf8(std::string& out, char32_t c);

}  // namespace lumivale::base
