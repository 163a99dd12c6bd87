// lib0's binary encoding, the primitives every Yjs message is made of.
//
// `Encoder` appends to a byte buffer; `Decoder` reads a span and returns every
// value as `std::expected`, never reading past the end and never allocating
// more than the input could hold: a claimed length of 2^50 fails as
// `UnexpectedEnd`, one of 2^60 as `IntegerOutOfRange`, both before allocating.
//
//   Encoder out;
//   out.write_var_uint(300);          // ac 02
//   out.write_any(Any("text"));       // 77 04 74 65 78 74
//   Decoder in(out.bytes());
//   auto n = in.read_var_uint();      // 300
//
// Integers are unsigned base-128 ("var uint", at most 2^53 - 1) or lib0's signed
// form ("var int", only inside Any). Strings are length-prefixed UTF-8 and are
// refused unless well-formed, as a JavaScript peer refuses them. Floats and
// BigInts are big-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "lumivale/ydoc/any.hpp"
#include "lumivale/ydoc/error.hpp"

namespace lumivale::ydoc {

/// Any arrays and objects may nest this deep; deeper input is refused.
inline constexpr std::size_t max_nesting_depth = 256;

class Encoder {
 public:
  void write_u8(std::uint8_t value) { bytes_.push_back(value); }
  void write_var_uint(std::uint64_t value);
  /// lib0's signed form of an integral double: sign bit, -0 kept (`40`).
  void write_var_int(double integral);
  /// Length and bytes. Give well-formed UTF-8: a JavaScript peer refuses anything else.
  void write_var_string(std::string_view text);
  void write_var_bytes(std::span<const std::uint8_t> bytes);
  void write_bytes(std::span<const std::uint8_t> bytes);
  void write_float32(float value);
  void write_float64(double value);
  void write_big_int64(std::int64_t value);
  /// A tag and its payload. Numbers choose the shortest of lib0's forms: integers
  /// up to 2^31 - 1 in magnitude as var int, then float32 when exact, else float64.
  void write_any(const Any& value);

  const Bytes& bytes() const noexcept { return bytes_; }
  Bytes take() noexcept { return std::move(bytes_); }

 private:
  Bytes bytes_;
};

class Decoder {
 public:
  explicit Decoder(std::span<const std::uint8_t> input) noexcept : input_(input) {}

  std::size_t position() const noexcept { return position_; }
  std::size_t remaining() const noexcept { return input_.size() - position_; }
  bool at_end() const noexcept { return position_ == input_.size(); }

  [[nodiscard]] std::expected<std::uint8_t, Error> read_u8();
  /// At most 2^53 - 1; longer encodings with zero padding are accepted as lib0 does.
  [[nodiscard]] std::expected<std::uint64_t, Error> read_var_uint();
  /// A number: magnitude at most 2^53 - 1, `40` gives -0.
  [[nodiscard]] std::expected<double, Error> read_var_int();
  [[nodiscard]] std::expected<std::string, Error> read_var_string();
  /// A view into the input, valid as long as the input is.
  [[nodiscard]] std::expected<std::span<const std::uint8_t>, Error> read_var_bytes();
  [[nodiscard]] std::expected<std::span<const std::uint8_t>, Error> read_bytes(std::size_t count);
  [[nodiscard]] std::expected<float, Error> read_float32();
  [[nodiscard]] std::expected<double, Error> read_float64();
  [[nodiscard]] std::expected<std::int64_t, Error> read_big_int64();
  [[nodiscard]] std::expected<Any, Error> read_any();
  /// A var uint that counts items of at least `min_item_size` bytes each:
  /// refused as `UnexpectedEnd` when the rest of the input cannot hold them.
  [[nodiscard]] std::expected<std::uint64_t, Error> read_count(std::size_t min_item_size = 1);
  /// `TrailingBytes` unless the whole input was read.
  [[nodiscard]] std::expected<void, Error> expect_end() const;

 private:
  [[nodiscard]] std::expected<Any, Error> read_any_at_depth(std::size_t depth);

  std::span<const std::uint8_t> input_;
  std::size_t position_ = 0;
};

}  // namespace lumivale::ydoc
