// The plain values Yjs stores in maps and arrays: lib0's "Any".
//
// An `Any` is undefined, null, a boolean, a number (a JavaScript number: one
// double, whichever of the integer, float32 or float64 encodings carried it),
// a BigInt (64-bit signed), a UTF-8 string, bytes, an array or an object whose
// keys keep their order. Build one from the C++ value:
//
//   Any v = Any::Object{{"x", Any(1.5)}, {"tags", Any::Array{Any("a")}}};
//   if (const double* n = v.get_if<double>()) ...
//
// Integers need an explicit kind (`Any(1.0)` for a number, `Any(std::int64_t{1})`
// for a BigInt); `Any(1)` does not compile, on purpose.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace lumivale::ydoc {

using Bytes = std::vector<std::uint8_t>;

class Any {
 public:
  struct Undefined {
    friend bool operator==(Undefined, Undefined) = default;
  };
  struct Null {
    friend bool operator==(Null, Null) = default;
  };
  using Array = std::vector<Any>;
  using Object = std::vector<std::pair<std::string, Any>>;
  using Variant = std::variant<Undefined, Null, bool, double, std::int64_t, std::string, Bytes, Array, Object>;

  Any() = default;
  Any(Undefined) {}
  Any(Null v) : value_(v) {}
  Any(bool v) : value_(v) {}
  Any(double v) : value_(v) {}
  Any(std::int64_t v) : value_(v) {}
  Any(std::string v) : value_(std::move(v)) {}
  Any(std::string_view v) : value_(std::string(v)) {}
  Any(const char* v) : value_(std::string(v)) {}
  Any(Bytes v) : value_(std::move(v)) {}
  Any(Array v) : value_(std::move(v)) {}
  Any(Object v) : value_(std::move(v)) {}
  Any(int) = delete;  // a number (double) or a BigInt (int64_t)? Say which.

  const Variant& value() const noexcept { return value_; }
  Variant& value() noexcept { return value_; }

  template <class T>
  bool is() const noexcept {
    return std::holds_alternative<T>(value_);
  }
  template <class T>
  const T* get_if() const noexcept {
    return std::get_if<T>(&value_);
  }

  /// Structural equality; numbers compare as doubles (NaN differs from itself, -0 equals 0).
  friend bool operator==(const Any&, const Any&) = default;

 private:
  Variant value_;
};

}  // namespace lumivale::ydoc
