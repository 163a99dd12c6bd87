// Number texts: the printing rules of floats and integers, and the number
// classes of the reader.
//
// `append_f64`/`append_f32` write the shortest decimal text that reads back to
// the same value at the field's own width: plainly when the exponent of the first
// digit lies in -5..15 (f64) or -6..12 (f32), a whole number ending in ".0"
// (1920.0, 0.00001); otherwise with an exponent ("1e+16", "1.5e-7"). A non-finite
// value is written as null. `format_float_message` is the form used inside error
// messages: the same digits with no '+' in the exponent ("1e16").
//
// `narrow_to_f32` is how every f32 field takes a number: rounded to the nearest
// 32-bit float, and nothing when that rounding leaves the f32 range, so that a
// field never holds an infinity it could only write as null.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace lumivale::json {

/// A number as the reader classifies it: every non-negative integer literal is
/// U64, a negative one I64, anything with a fraction or exponent (or an integer
/// beyond 64 bits, or "-0") F64. A parsed F64 is always finite.
struct Number {
  enum class Kind : std::uint8_t { U64, I64, F64 };
  Kind kind = Kind::U64;
  union {
    std::uint64_t u64 = 0;
    std::int64_t i64;
    double f64;
  };
};

/// Which float type a number is being read for: f32 fields round the decimal
/// text straight to 32 bits. A literal beyond the f32 range (but within the
/// f64 range) is then given as its f64 value, for the field to refuse.
enum class Precision : std::uint8_t { Double, Single };

/// The nearest 32-bit float, or nothing when the value rounds beyond the f32 range.
inline std::optional<float> narrow_to_f32(double value) noexcept {
  const float narrowed = static_cast<float>(value);
  if (narrowed > std::numeric_limits<float>::max() || narrowed < -std::numeric_limits<float>::max()) {
    return std::nullopt;
  }
  return narrowed;
}

void append_f64(std::string& out, double value);
void append_f32(std::string& out, float value);
void append_u64(std::string& out, std::uint64_t value);
void append_i64(std::string& out, std::int64_t value);

std::string format_f64(double value);
std::string format_f32(float value);
std::string format_float_message(double value);

}  // namespace lumivale::json
