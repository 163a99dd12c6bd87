#include "lumivale/json/number.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

namespace lumivale::json {
namespace {

// The shortest round-trip digits of a finite value: value = 0.d1d2...dn x 10^(exponent + 1),
// i.e. the first digit stands for 10^exponent.
struct Digits {
  char digits[24];
  int count = 0;
  int exponent = 0;
  bool negative = false;
};

template <class Float>
Digits shortest_digits(Float value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const char* p = buffer;
  Digits d;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  // "d[.ddd]e[+-]XX"
  d.digits[d.count++] = *p++;
  if (*p == '.') {
    ++p;
    while (*p != 'e') d.digits[d.count++] = *p++;
  }
  ++p;  // 'e'
  bool negative_exponent = *p == '-';
  ++p;
  int exponent = 0;
  for (; p < result.ptr; ++p) exponent = exponent * 10 + (*p - '0');
  d.exponent = negative_exponent ? -exponent : exponent;
  // to_chars writes zero as "0e+00"; strip nothing else: its digits are already shortest.
  return d;
}

void lay_out(std::string& out, const Digits& d, int plain_low, int plain_high, bool plus_sign) {
  if (d.negative) out.push_back('-');
  const int e = d.exponent;
  if (e >= plain_low && e <= plain_high) {
    if (e >= 0) {
      // Integer part: the first e + 1 digits, padded with zeros.
      for (int i = 0; i <= e; ++i) out.push_back(i < d.count ? d.digits[i] : '0');
      out.push_back('.');
      if (d.count > e + 1) {
        out.append(d.digits + e + 1, d.digits + d.count);
      } else {
        out.push_back('0');
      }
    } else {
      out.append("0.");
      out.append(static_cast<std::size_t>(-e - 1), '0');
      out.append(d.digits, d.digits + d.count);
    }
    return;
  }
  out.push_back(d.digits[0]);
  if (d.count > 1) {
    out.push_back('.');
    out.append(d.digits + 1, d.digits + d.count);
  }
  out.push_back('e');
  if (e < 0) {
    out.push_back('-');
  } else if (plus_sign) {
    out.push_back('+');
  }
  char buffer[8];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, e < 0 ? -e : e);
  out.append(buffer, r.ptr);
}

}  // namespace

void append_f64(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out.append("null");
    return;
  }
  lay_out(out, shortest_digits(value), -5, 15, true);
}

void append_f32(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out.append("null");
    return;
  }
  lay_out(out, shortest_digits(value), -6, 12, true);
}

void append_u64(std::string& out, std::uint64_t value) {
  char buffer[24];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, r.ptr);
}

void append_i64(std::string& out, std::int64_t value) {
  char buffer[24];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, r.ptr);
}

std::string format_f64(double value) {
  std::string out;
  append_f64(out, value);
  return out;
}

std::string format_f32(float value) {
  std::string out;
  append_f32(out, value);
  return out;
}

std::string format_float_message(double value) {
  std::string out;
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  lay_out(out, shortest_digits(value), -5, 15, false);
  return out;
}

}  // namespace lumivale::json
