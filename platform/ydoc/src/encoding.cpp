#include "lumivale/ydoc/encoding.hpp"

#include <bit>
#include <cfloat>
#include <cmath>

#include "lumivale/base/try.hpp"
#include "lumivale/ydoc/id.hpp"
#include "utf8.hpp"

namespace lumivale::ydoc {
namespace {

// lib0's Any tags.
enum AnyTag : std::uint8_t {
  tag_bytes = 116,
  tag_array = 117,
  tag_object = 118,
  tag_string = 119,
  tag_true = 120,
  tag_false = 121,
  tag_big_int = 122,
  tag_float64 = 123,
  tag_float32 = 124,
  tag_integer = 125,
  tag_null = 126,
  tag_undefined = 127,
};

constexpr double max_var_int_magnitude = 2147483647.0;  // 2^31 - 1

bool is_integral(double x) { return std::isfinite(x) && std::trunc(x) == x; }

// Math.fround(x) === x, without converting an out-of-range double to float.
bool is_float32(double x) {
  if (!std::isfinite(x)) return std::isinf(x);
  return std::fabs(x) <= FLT_MAX && static_cast<double>(static_cast<float>(x)) == x;
}

template <class Unsigned>
void write_big_endian(Encoder& out, Unsigned value) {
  for (int shift = (sizeof(Unsigned) - 1) * 8; shift >= 0; shift -= 8) {
    out.write_u8(static_cast<std::uint8_t>(value >> shift));
  }
}

}  // namespace

void Encoder::write_var_uint(std::uint64_t value) {
  while (value > 0x7F) {
    bytes_.push_back(static_cast<std::uint8_t>(0x80 | (value & 0x7F)));
    value >>= 7;
  }
  bytes_.push_back(static_cast<std::uint8_t>(value));
}

void Encoder::write_var_int(double integral) {
  const bool negative = std::signbit(integral);
  auto magnitude = static_cast<std::uint64_t>(std::fabs(integral));
  bytes_.push_back(
      static_cast<std::uint8_t>((magnitude > 0x3F ? 0x80 : 0) | (negative ? 0x40 : 0) | (magnitude & 0x3F)));
  magnitude >>= 6;
  while (magnitude > 0) {
    bytes_.push_back(static_cast<std::uint8_t>((magnitude > 0x7F ? 0x80 : 0) | (magnitude & 0x7F)));
    magnitude >>= 7;
  }
}

void Encoder::write_var_string(std::string_view text) {
  write_var_uint(text.size());
  bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void Encoder::write_var_bytes(std::span<const std::uint8_t> bytes) {
  write_var_uint(bytes.size());
  write_bytes(bytes);
}

void Encoder::write_bytes(std::span<const std::uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void Encoder::write_float32(float value) { write_big_endian(*this, std::bit_cast<std::uint32_t>(value)); }

void Encoder::write_float64(double value) { write_big_endian(*this, std::bit_cast<std::uint64_t>(value)); }

void Encoder::write_big_int64(std::int64_t value) { write_big_endian(*this, static_cast<std::uint64_t>(value)); }

void Encoder::write_any(const Any& value) {
  struct Writer {
    Encoder& out;
    void operator()(Any::Undefined) { out.write_u8(tag_undefined); }
    void operator()(Any::Null) { out.write_u8(tag_null); }
    void operator()(bool b) { out.write_u8(b ? tag_true : tag_false); }
    void operator()(double x) {
      if (is_integral(x) && std::fabs(x) <= max_var_int_magnitude) {
        out.write_u8(tag_integer);
        out.write_var_int(x);
      } else if (is_float32(x)) {
        out.write_u8(tag_float32);
        out.write_float32(static_cast<float>(x));
      } else {
        out.write_u8(tag_float64);
        // NaN payloads pass unchanged, as V8 passes them through lib0.
        out.write_float64(x);
      }
    }
    void operator()(std::int64_t n) {
      out.write_u8(tag_big_int);
      out.write_big_int64(n);
    }
    void operator()(const std::string& s) {
      out.write_u8(tag_string);
      out.write_var_string(s);
    }
    void operator()(const Bytes& b) {
      out.write_u8(tag_bytes);
      out.write_var_bytes(b);
    }
    void operator()(const Any::Array& array) {
      out.write_u8(tag_array);
      out.write_var_uint(array.size());
      for (const Any& element : array) out.write_any(element);
    }
    void operator()(const Any::Object& object) {
      out.write_u8(tag_object);
      out.write_var_uint(object.size());
      for (const auto& [key, element] : object) {
        out.write_var_string(key);
        out.write_any(element);
      }
    }
  };
  std::visit(Writer{*this}, value.value());
}

std::expected<std::uint8_t, Error> Decoder::read_u8() {
  if (position_ == input_.size()) return std::unexpected(Error{ErrorKind::UnexpectedEnd, position_});
  return input_[position_++];
}

namespace {

// The base-128 tail shared by var uint and var int: `value` holds the bits read
// so far, `shift` where the next seven go.
std::expected<std::uint64_t, Error> read_base128_tail(std::span<const std::uint8_t> input, std::size_t& position,
                                                      std::size_t start, std::uint64_t value, unsigned shift) {
  for (;;) {
    if (position == input.size()) return std::unexpected(Error{ErrorKind::UnexpectedEnd, start});
    const std::uint8_t byte = input[position++];
    const std::uint64_t payload = byte & 0x7F;
    if (payload != 0) {
      if (shift > 52) return std::unexpected(Error{ErrorKind::IntegerOutOfRange, start});
      value |= payload << shift;
      if (value > max_safe_integer) return std::unexpected(Error{ErrorKind::IntegerOutOfRange, start});
    }
    if (byte < 0x80) return value;
    if (shift < 64) shift += 7;  // zero padding may go on; lib0 reads it too
  }
}

}  // namespace

std::expected<std::uint64_t, Error> Decoder::read_var_uint() {
  return read_base128_tail(input_, position_, position_, 0, 0);
}

std::expected<double, Error> Decoder::read_var_int() {
  const std::size_t start = position_;
  const std::uint8_t first = LUMIVALE_TRY(read_u8());
  const bool negative = (first & 0x40) != 0;
  std::uint64_t magnitude = first & 0x3F;
  if (first & 0x80) magnitude = LUMIVALE_TRY(read_base128_tail(input_, position_, start, magnitude, 6));
  const auto number = static_cast<double>(magnitude);
  return negative ? -number : number;
}

std::expected<std::span<const std::uint8_t>, Error> Decoder::read_bytes(std::size_t count) {
  if (count > remaining()) return std::unexpected(Error{ErrorKind::UnexpectedEnd, position_});
  const auto bytes = input_.subspan(position_, count);
  position_ += count;
  return bytes;
}

std::expected<std::span<const std::uint8_t>, Error> Decoder::read_var_bytes() {
  const std::size_t start = position_;
  const std::uint64_t length = LUMIVALE_TRY(read_var_uint());
  if (length > remaining()) return std::unexpected(Error{ErrorKind::UnexpectedEnd, start});
  return read_bytes(static_cast<std::size_t>(length));
}

std::expected<std::string, Error> Decoder::read_var_string() {
  const auto bytes = LUMIVALE_TRY(read_var_bytes());
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::size_t bad = 0;
  if (!utf8::utf16_length(text, &bad)) {
    return std::unexpected(Error{ErrorKind::InvalidUtf8, position_ - bytes.size() + bad});
  }
  return std::string(text);
}

std::expected<float, Error> Decoder::read_float32() {
  const auto bytes = LUMIVALE_TRY(read_bytes(4));
  std::uint32_t bits = 0;
  for (const std::uint8_t byte : bytes) bits = (bits << 8) | byte;
  return std::bit_cast<float>(bits);
}

std::expected<double, Error> Decoder::read_float64() {
  const auto bytes = LUMIVALE_TRY(read_bytes(8));
  std::uint64_t bits = 0;
  for (const std::uint8_t byte : bytes) bits = (bits << 8) | byte;
  return std::bit_cast<double>(bits);
}

std::expected<std::int64_t, Error> Decoder::read_big_int64() {
  const auto bytes = LUMIVALE_TRY(read_bytes(8));
  std::uint64_t bits = 0;
  for (const std::uint8_t byte : bytes) bits = (bits << 8) | byte;
  return static_cast<std::int64_t>(bits);
}

std::expected<std::uint64_t, Error> Decoder::read_count(std::size_t min_item_size) {
  const std::size_t start = position_;
  const std::uint64_t count = LUMIVALE_TRY(read_var_uint());
  if (count > remaining() / min_item_size) return std::unexpected(Error{ErrorKind::UnexpectedEnd, start});
  return count;
}

std::expected<void, Error> Decoder::expect_end() const {
  if (!at_end()) return std::unexpected(Error{ErrorKind::TrailingBytes, position_});
  return {};
}

std::expected<Any, Error> Decoder::read_any() { return read_any_at_depth(0); }

std::expected<Any, Error> Decoder::read_any_at_depth(std::size_t depth) {
  const std::size_t start = position_;
  const std::uint8_t tag = LUMIVALE_TRY(read_u8());
  switch (tag) {
    case tag_undefined:
      return Any();
    case tag_null:
      return Any(Any::Null{});
    case tag_integer:
      return Any(LUMIVALE_TRY(read_var_int()));
    case tag_float32:
      return Any(static_cast<double>(LUMIVALE_TRY(read_float32())));
    case tag_float64:
      return Any(LUMIVALE_TRY(read_float64()));
    case tag_big_int:
      return Any(LUMIVALE_TRY(read_big_int64()));
    case tag_false:
      return Any(false);
    case tag_true:
      return Any(true);
    case tag_string:
      return Any(LUMIVALE_TRY(read_var_string()));
    case tag_bytes: {
      const auto bytes = LUMIVALE_TRY(read_var_bytes());
      return Any(Bytes(bytes.begin(), bytes.end()));
    }
    case tag_array:
    case tag_object: {
      if (depth >= max_nesting_depth) return std::unexpected(Error{ErrorKind::NestingTooDeep, start});
      if (tag == tag_array) {
        // Each element takes at least its tag byte; each entry a key length and a tag.
        // No reserve: claimed counts are checked against the input only as far
        // as each nesting level goes, and levels multiply.
        const std::uint64_t count = LUMIVALE_TRY(read_count(1));
        Any::Array array;
        for (std::uint64_t i = 0; i < count; ++i) array.push_back(LUMIVALE_TRY(read_any_at_depth(depth + 1)));
        return Any(std::move(array));
      }
      const std::uint64_t count = LUMIVALE_TRY(read_count(2));
      Any::Object object;
      for (std::uint64_t i = 0; i < count; ++i) {
        std::string key = LUMIVALE_TRY(read_var_string());
        Any element = LUMIVALE_TRY(read_any_at_depth(depth + 1));
        object.emplace_back(std::move(key), std::move(element));
      }
      return Any(std::move(object));
    }
    default:
      return std::unexpected(Error{ErrorKind::UnknownAnyTag, start, tag});
  }
}

}  // namespace lumivale::ydoc
