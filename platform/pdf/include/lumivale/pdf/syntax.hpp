// The tokens of PDF syntax, appended to a byte buffer: numbers, names and
// strings, as object bodies and content streams both write them.
//
//   append_real(out, 595.28f);          // "595.28"; false, nothing written, when not finite
//   append_name(out, "A B");            // "/A#20B"
//   append_literal_string(out, ")(");   // "(\)\()"
//   append_text_string(out, "Démo");    // "<FEFF004400E9006D006F>"
//
// Reals are 32-bit floats in fixed notation, the shortest text that reads back
// to the same float: never an exponent, "nan" or "inf", and -0 is written 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumivale::pdf {

// Operand and value types whose PDF form differs from their C++ one.
struct Name {
  std::string_view bytes;
};
struct LiteralString {
  std::string_view bytes;
};
struct HexString {
  std::string_view bytes;
};

void append_integer(std::string& out, std::int64_t value);

// Writes the real and returns true, or writes nothing and returns false when
// the value is NaN or infinite.
bool append_real(std::string& out, float value);
std::optional<std::string> format_real(float value);

// The 32-bit real a 64-bit value is written as, or none when that is not
// finite (NaN, infinities, and magnitudes beyond the float range).
std::optional<float> to_real(double value) noexcept;

// "/" and the bytes, each byte outside '!'..'~', '#' and the delimiters
// ()<>[]{}/% written as #xx (upper-case digits).
void append_name(std::string& out, std::string_view name);

// The bytes in parentheses. Backslashes and carriage returns are escaped;
// parentheses stay as they are only when all of them nest properly (the depth
// never drops below 0 and ends at 0), otherwise every one gets a backslash.
void append_literal_string(std::string& out, std::string_view bytes);

// The bytes as upper-case hexadecimal digits in angle brackets.
void append_hex_string(std::string& out, std::string_view bytes);

// A string of glyph codes for a text-showing operator: literal when every byte
// is below 0x80, with backslash, backspace, tab, line feed, form feed and
// carriage return as \\ \b \t \n \f \r, other control bytes and 0x7F as a
// backslash and three octal digits, and parentheses as append_literal_string
// treats them; otherwise a hexadecimal string.
void append_code_string(std::string& out, std::string_view bytes);

// A text string from UTF-8: printable ASCII (0x20 to 0x7E) alone as a literal
// string, anything else as a hex string of FE FF and UTF-16BE. Ill-formed
// UTF-8 sequences become U+FFFD.
void append_text_string(std::string& out, std::string_view utf8);

}  // namespace lumivale::pdf
