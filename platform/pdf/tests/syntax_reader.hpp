// Readers of the tokens the writers produce, as a PDF reader takes them
// apart: the tests and the fuzzer check that what is written reads back.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "lumivale/base/hex.hpp"

namespace lumivale::pdf::testing {

// The bytes of the literal string that `text` starts with, when it is
// exactly one literal string.
inline std::optional<std::string> read_literal_string(std::string_view text) {
  if (text.empty() || text[0] != '(') return std::nullopt;
  std::string bytes;
  std::size_t depth = 1;
  for (std::size_t at = 1; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\\') {
      if (++at == text.size()) return std::nullopt;
      const char e = text[at];
      switch (e) {
        case 'n':
          bytes.push_back('\n');
          break;
        case 'r':
          bytes.push_back('\r');
          break;
        case 't':
          bytes.push_back('\t');
          break;
        case 'b':
          bytes.push_back('\b');
          break;
        case 'f':
          bytes.push_back('\f');
          break;
        case '\n':
          break;
        case '\r':
          if (at + 1 < text.size() && text[at + 1] == '\n') ++at;
          break;
        default:
          if (e >= '0' && e <= '7') {
            int value = 0;
            for (int k = 0; k < 3 && at < text.size() && text[at] >= '0' && text[at] <= '7'; ++k, ++at)
              value = value * 8 + (text[at] - '0');
            --at;
            bytes.push_back(static_cast<char>(value & 0xFF));
          } else {
            bytes.push_back(e);
          }
      }
    } else if (c == '\r') {
      // End-of-line markers read as one line feed.
      if (at + 1 < text.size() && text[at + 1] == '\n') ++at;
      bytes.push_back('\n');
    } else if (c == '(') {
      ++depth;
      bytes.push_back(c);
    } else if (c == ')') {
      if (--depth == 0) {
        if (at + 1 != text.size()) return std::nullopt;
        return bytes;
      }
      bytes.push_back(c);
    } else {
      bytes.push_back(c);
    }
  }
  return std::nullopt;
}

inline bool is_pdf_delimiter_or_space(char c) {
  return std::string_view("()<>[]{}/% \t\r\n\f").find(c) != std::string_view::npos || c == '\0';
}

// The bytes of the name that `text` is exactly.
inline std::optional<std::string> read_name(std::string_view text) {
  if (text.empty() || text[0] != '/') return std::nullopt;
  std::string bytes;
  for (std::size_t at = 1; at < text.size(); ++at) {
    const char c = text[at];
    if (is_pdf_delimiter_or_space(c) || static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
    if (c == '#') {
      if (at + 2 >= text.size()) return std::nullopt;
      const int high = base::hex_digit_value(text[at + 1]), low = base::hex_digit_value(text[at + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      bytes.push_back(static_cast<char>(high * 16 + low));
      at += 2;
    } else {
      bytes.push_back(c);
    }
  }
  return bytes;
}

// The bytes of the hex string that `text` is exactly.
inline std::optional<std::string> read_hex_string(std::string_view text) {
  if (text.size() < 2 || text.front() != '<' || text.back() != '>' || text.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t at = 1; at + 1 < text.size(); at += 2) {
    const int high = base::hex_digit_value(text[at]), low = base::hex_digit_value(text[at + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return bytes;
}

// Whether `text` is a PDF real in the plain form: an optional minus sign,
// digits, and optionally a point followed by digits.
inline bool is_plain_real(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && text[at] == '-') ++at;
  const std::size_t digits = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  if (at == digits) return false;
  if (at == text.size()) return true;
  if (text[at++] != '.') return false;
  const std::size_t fraction = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  return at > fraction && at == text.size();
}

}  // namespace lumivale::pdf::testing
