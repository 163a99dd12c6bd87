// A content stream: painting operations, one per line, operands separated by
// single blanks and followed by the operator.
//
//   Content page;
//   page.op("cm", 1, 0, 0, -1, 0, 841.89f);     // "1 0 0 -1 0 841.89 cm"
//   page.save();                                 // "q"
//   page.op("gs", Name{"Gs0"});                  // "/Gs0 gs"
//   page.op("d", std::span<const float>(dash), 0);   // "[6 4] 0 d"
//   page.restore();                              // "Q"
//   std::string bytes = std::move(page).take();  // without the last line feed
//
// Real operands are 32-bit floats (doubles are rounded to float first). An
// operation with an operand that is not finite as a float writes nothing and
// op() returns false; a painting made of several operations takes a mark()
// first and rewind()s to it when one of them is refused.
#pragma once

#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "lumivale/pdf/syntax.hpp"

namespace lumivale::pdf {

// An operand already in PDF syntax (a text array, an inline dictionary),
// written as it is.
struct Verbatim {
  std::string_view bytes;
};

template <class T>
concept ContentOperand = std::is_arithmetic_v<T> || std::same_as<T, Name> || std::same_as<T, LiteralString> ||
    std::same_as<T, HexString> || std::same_as<T, Verbatim> || std::same_as<T, std::span<const float>>;

class Content {
 public:
  struct Mark {
    std::size_t size = 0;
    std::uint32_t save_level = 0;
  };

  Content() { out_.reserve(1024); }

  /// Writes "operands operator" on a line; false, and nothing written, when a
  /// real operand is not finite.
  template <ContentOperand... Operands>
  bool op(std::string_view op, const Operands&... operands) {
    if (!(finite(operands) && ...)) return false;
    (append_operand(operands), ...);
    out_.append(op);
    out_.push_back('\n');
    return true;
  }

  /// "q", opening a save level.
  void save();
  /// "Q", closing the innermost save level; the count stays at 0 when none
  /// is open (the "Q" is written all the same).
  void restore();
  /// Save levels opened and not yet closed.
  std::uint32_t save_level() const noexcept { return save_level_; }

  Mark mark() const noexcept { return {out_.size(), save_level_}; }
  /// Drops everything written since `mark`.
  void rewind(Mark mark);

  std::string_view bytes() const noexcept { return out_; }
  /// The stream's bytes, the last line feed dropped.
  std::string take() &&;

 private:
  template <class T>
  static bool finite(const T& value) noexcept {
    if constexpr (std::is_floating_point_v<T>) {
      return std::isfinite(static_cast<float>(value));
    } else if constexpr (std::same_as<T, std::span<const float>>) {
      for (float v : value)
        if (!std::isfinite(v)) return false;
      return true;
    } else {
      return true;
    }
  }

  template <class T>
  void append_operand(const T& value) {
    if constexpr (std::same_as<T, bool>) {
      out_.append(value ? "true" : "false");
    } else if constexpr (std::is_integral_v<T>) {
      append_integer(out_, static_cast<std::int64_t>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
      append_real(out_, static_cast<float>(value));
    } else if constexpr (std::same_as<T, Name>) {
      append_name(out_, value.bytes);
    } else if constexpr (std::same_as<T, LiteralString>) {
      append_literal_string(out_, value.bytes);
    } else if constexpr (std::same_as<T, HexString>) {
      append_hex_string(out_, value.bytes);
    } else if constexpr (std::same_as<T, Verbatim>) {
      out_.append(value.bytes);
    } else {
      append_real_array(value);
    }
    out_.push_back(' ');
  }
  void append_real_array(std::span<const float> values);

  std::string out_;
  std::uint32_t save_level_ = 0;
};

}  // namespace lumivale::pdf
