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
constexpr Utf8Char decode_utf8(std::string_view text, std::size_t at) noexcept {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned lead = byte(at);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t continuation = 0;
  char32_t value = 0;
  unsigned low = 0x80;
  unsigned high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    continuation = 1;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    continuation = 2;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    continuation = 3;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return {};
  }
  for (std::size_t k = 1; k <= continuation; ++k) {
    if (at + k >= text.size()) return {replacement_character, k, false};
    const unsigned next = byte(at + k);
    if (next < low || next > high) return {replacement_character, k, false};
    value = (value << 6) | (next & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  return {value, continuation + 1, true};
}

// Where the first ill-formed sequence starts, or npos.
std::size_t find_invalid_utf8(std::string_view text) noexcept;
inline bool is_valid_utf8(std::string_view text) noexcept { return find_invalid_utf8(text) == std::string_view::npos; }

// Appends the UTF-8 bytes of `c`, which must be a scalar value below 0x110000.
void append_utf8(std::string& out, char32_t c);

}  // namespace lumivale::base
