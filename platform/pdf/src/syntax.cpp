#include "lumivale/pdf/syntax.hpp"

#include <charconv>
#include <cmath>
#include <cstddef>

#include "lumivale/base/hex.hpp"
#include "lumivale/base/utf8.hpp"

namespace lumivale::pdf {

void append_integer(std::string& out, std::int64_t value) {
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.append(buffer, end);
}

bool append_real(std::string& out, float value) {
  if (!std::isfinite(value)) return false;
  if (value == 0.0f) {
    // Also for -0, which would read "-0".
    out.push_back('0');
    return true;
  }
  // Enough for FLT_MAX's 39 digits and the 45 decimals of the smallest subnormal.
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
  out.append(buffer, end);
  return true;
}

std::optional<std::string> format_real(float value) {
  std::string text;
  if (!append_real(text, value)) return std::nullopt;
  return text;
}

std::optional<float> to_real(double value) noexcept {
  const auto single = static_cast<float>(value);
  if (!std::isfinite(single)) return std::nullopt;
  return single;
}

namespace {

constexpr bool name_byte_needs_escape(unsigned char byte) noexcept {
  if (byte < '!' || byte > '~') return true;
  switch (byte) {
    case '#':
    case '(':
    case ')':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
    case '/':
    case '%':
      return true;
    default:
      return false;
  }
}

// Whether the string's parentheses can stay bare: a reader matches them up
// and ends the string only at the closing one of depth 0.
bool parentheses_nest(std::string_view bytes) noexcept {
  std::size_t depth = 0;
  for (char c : bytes) {
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth == 0) return false;
      --depth;
    }
  }
  return depth == 0;
}

void append_utf16be_unit(std::string& out, char32_t unit) {
  base::append_hex(out, static_cast<std::uint8_t>(unit >> 8), base::upper_hex_digits);
  base::append_hex(out, static_cast<std::uint8_t>(unit & 0xFF), base::upper_hex_digits);
}

}  // namespace

void append_name(std::string& out, std::string_view name) {
  out.push_back('/');
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (name_byte_needs_escape(byte)) {
      out.push_back('#');
      base::append_hex(out, byte, base::upper_hex_digits);
    } else {
      out.push_back(c);
    }
  }
}

void append_literal_string(std::string& out, std::string_view bytes) {
  const bool bare_parentheses = parentheses_nest(bytes);
  out.push_back('(');
  for (char c : bytes) {
    switch (c) {
      case '\\':
        out.append("\\\\");
        break;
      // A reader turns a bare CR or CR LF into one LF.
      case '\r':
        out.append("\\r");
        break;
      case '(':
      case ')':
        if (!bare_parentheses) out.push_back('\\');
        out.push_back(c);
        break;
      default:
        out.push_back(c);
    }
  }
  out.push_back(')');
}

void append_hex_string(std::string& out, std::string_view bytes) {
  out.push_back('<');
  for (char c : bytes) base::append_hex(out, static_cast<std::uint8_t>(c), base::upper_hex_digits);
  out.push_back('>');
}

void append_code_string(std::string& out, std::string_view bytes) {
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return append_hex_string(out, bytes);
  }
  const bool bare_parentheses = parentheses_nest(bytes);
  out.push_back('(');
  for (char c : bytes) {
    switch (c) {
      case '\\':
        out.append("\\\\");
        break;
      case '\b':
        out.append("\\b");
        break;
      case '\t':
        out.append("\\t");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\f':
        out.append("\\f");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '(':
      case ')':
        if (!bare_parentheses) out.push_back('\\');
        out.push_back(c);
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          const auto byte = static_cast<unsigned char>(c);
          out.push_back('\\');
          out.push_back(static_cast<char>('0' + (byte >> 6)));
          out.push_back(static_cast<char>('0' + ((byte >> 3) & 7)));
          out.push_back(static_cast<char>('0' + (byte & 7)));
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back(')');
}

void append_text_string(std::string& out, std::string_view utf8) {
  bool printable = true;
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7E) {
      printable = false;
      break;
    }
  }
  if (printable) {
    append_literal_string(out, utf8);
    return;
  }
  out.append("<FEFF");
  for (std::size_t at = 0; at < utf8.size();) {
    const base::Utf8Char c = base::decode_utf8(utf8, at);
    at += c.length;
    if (c.code_point < 0x10000) {
      append_utf16be_unit(out, c.code_point);
    } else {
      const char32_t offset = c.code_point - 0x10000;
      append_utf16be_unit(out, 0xD800 + (offset >> 10));
      append_utf16be_unit(out, 0xDC00 + (offset & 0x3FF));
    }
  }
  out.push_back('>');
}

}  // namespace lumivale::pdf
