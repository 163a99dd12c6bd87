#include "lumivale/core/text/text_util.hpp"

#include "lumivale/base/ascii.hpp"
#include "lumivale/base/utf8.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>

namespace lumivale::core {
namespace {

struct UpperCaseRange {
  char32_t first;
  char32_t last;
  char32_t stride;
  std::int32_t delta;
};

struct UpperCaseExpansion {
  char32_t code;
  char32_t upper[3];
};

#include "upper_case_table.inc"

// Appends the full upper-case mapping of `c`.
void append_upper(std::string& out, char32_t c) {
  const auto* expansion = std::lower_bound(std::begin(kUpperCaseExpansions), std::end(kUpperCaseExpansions), c,
                                           [](const UpperCaseExpansion& e, char32_t code) { return e.code < code; });
  if (expansion != std::end(kUpperCaseExpansions) && expansion->code == c) {
    for (char32_t part : expansion->upper) {
      if (part != 0) base::append_utf8(out, part);
    }
    return;
  }
  const auto* range = std::upper_bound(std::begin(kUpperCaseRanges), std::end(kUpperCaseRanges), c,
                                       [](char32_t code, const UpperCaseRange& r) { return code < r.first; });
  if (range != std::begin(kUpperCaseRanges)) {
    --range;
    if (c <= range->last && (c - range->first) % range->stride == 0) {
      c = static_cast<char32_t>(static_cast<std::int64_t>(c) + range->delta);
    }
  }
  base::append_utf8(out, c);
}

}  // namespace

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view trim_unicode_whitespace(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    const base::Utf8Char c = base::decode_utf8(text, start);
    if (!is_white_space(c.code_point)) break;
    start += c.length;
  }
  std::size_t end = text.size();
  while (end > start) {
    std::size_t lead = end - 1;
    while (lead > start && base::is_utf8_continuation(text[lead])) --lead;
    if (!is_white_space(base::decode_utf8(text, lead).code_point)) break;
    end = lead;
  }
  return text.substr(start, end - start);
}

std::string display_f32(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer));
  // d[.ddd]e[+-]N: spread the digits out at their decimal position.
  bool negative = scientific.front() == '-';
  if (negative) scientific.remove_prefix(1);
  auto e = scientific.find('e');
  std::string digits;
  for (char c : scientific.substr(0, e)) {
    if (c != '.') digits.push_back(c);
  }
  int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = negative ? "-" : "";
  if (digits == "0") return out + "0";
  int point = exponent + 1;  // digits before the decimal point
  if (point <= 0) {
    out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    out += digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
  }
  return out;
}

std::optional<double> parse_number_text(std::string_view text) {
  text = trim_unicode_whitespace(text);
  bool negative = false;
  std::string_view body = text;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (base::equals_ignoring_ascii_case(body, "inf") || base::equals_ignoring_ascii_case(body, "infinity")) {
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  if (base::equals_ignoring_ascii_case(body, "nan")) return std::numeric_limits<double>::quiet_NaN();

  // digits [. digits] [e [sign] digits], with at least one mantissa digit.
  std::size_t at = 0;
  std::size_t integer_digits = 0;
  std::size_t fraction_digits = 0;
  while (at < body.size() && base::is_ascii_digit(body[at])) ++at, ++integer_digits;
  if (at < body.size() && body[at] == '.') {
    ++at;
    while (at < body.size() && base::is_ascii_digit(body[at])) ++at, ++fraction_digits;
  }
  if (integer_digits + fraction_digits == 0) return std::nullopt;
  const std::size_t mantissa_end = at;
  std::int64_t exponent = 0;
  if (at < body.size() && (body[at] == 'e' || body[at] == 'E')) {
    ++at;
    bool exponent_negative = false;
    if (at < body.size() && (body[at] == '+' || body[at] == '-')) exponent_negative = body[at++] == '-';
    const std::size_t exponent_start = at;
    while (at < body.size() && base::is_ascii_digit(body[at])) {
      exponent = std::min<std::int64_t>(exponent * 10 + (body[at] - '0'), 1'000'000'000);  // saturates
      ++at;
    }
    if (at == exponent_start) return std::nullopt;
    if (exponent_negative) exponent = -exponent;
  }
  if (at != body.size()) return std::nullopt;

  double value = 0.0;
  auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Too large or too small for a double: the decimal exponent of the first
    // significant digit says which.
    const std::string_view mantissa = body.substr(0, mantissa_end);
    const std::size_t first = mantissa.find_first_of("123456789");
    std::int64_t magnitude = exponent;
    if (first == std::string_view::npos) {
      magnitude = std::numeric_limits<std::int64_t>::min();
    } else if (first < integer_digits) {
      magnitude += static_cast<std::int64_t>(integer_digits - first) - 1;
    } else {
      magnitude -= static_cast<std::int64_t>(first - integer_digits);  // the "." sits at integer_digits
    }
    value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (error != std::errc() || end != body.data() + body.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::string capitalize_first(std::string_view text) {
  if (text.empty()) return "\xE2\x80\xA6";  // U+2026
  const base::Utf8Char first = base::decode_utf8(text, 0);
  if (!first.valid) return std::string(text);  // not UTF-8: leave it be
  std::string out;
  out.reserve(text.size() + 8);
  append_upper(out, first.code_point);
  out.append(text.substr(first.length));
  return out;
}

}  // namespace lumivale::core
