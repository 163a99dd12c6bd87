// Codecs of the standard types a record field may have: bool, every integer
// width, float (f32 rules) and double (f64 rules), std::string, std::optional,
// std::vector, std::set, std::map with string keys, std::array, std::pair, and
// the JSON types Value, RawJson and OpaqueJson. Include codec.hpp to use them.
//
// Integer fields refuse floats even when whole ("invalid type: floating point
// `2.0`, expected u8") and integers out of range ("invalid value: integer `300`,
// expected u8"); the expected name is the width's: u8 u16 u32 u64 i8 i16 i32 i64
// (`as_usize` in field.hpp names "usize"). Float fields take any number, but an
// f32 field refuses one that rounds beyond the f32 range ("invalid value:
// floating point `1e39`, expected f32").
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lumivale/base/try.hpp"
#include "lumivale/json/codec_base.hpp"
#include "lumivale/json/raw.hpp"

namespace lumivale::json {
namespace detail {

template <class I>
concept Integer = std::integral<I> && !std::same_as<I, bool> && !std::same_as<I, char> && !std::same_as<I, char8_t> &&
                  !std::same_as<I, char16_t> && !std::same_as<I, char32_t> && !std::same_as<I, wchar_t>;

template <class N>
concept Number = Integer<N> || std::floating_point<N>;

template <Integer I>
constexpr std::string_view integer_name() {
  constexpr bool s = std::is_signed_v<I>;
  switch (sizeof(I)) {
    case 1:
      return s ? "i8" : "u8";
    case 2:
      return s ? "i16" : "u16";
    case 4:
      return s ? "i32" : "u32";
    default:
      return s ? "i64" : "u64";
  }
}

template <Integer I>
[[nodiscard]] Result<void> read_integer(Source& source, I& out, std::string_view name) {
  // Used in place: LUMIVALE_TRY would copy the scalar out, on the hottest path of typed reading.
  auto found = source.take_scalar();
  if (!found) return std::unexpected(std::move(found).error());
  switch (found->kind) {
    case Scalar::Kind::U64:
      if (found->u64 <= static_cast<std::uint64_t>(std::numeric_limits<I>::max())) {
        out = static_cast<I>(found->u64);
        return {};
      }
      return std::unexpected(source.fix(msg::invalid_value(Unexpected::of_unsigned(found->u64), name)));
    case Scalar::Kind::I64:
      if constexpr (std::is_signed_v<I>) {
        if (found->i64 >= static_cast<std::int64_t>(std::numeric_limits<I>::min())) {
          out = static_cast<I>(found->i64);
          return {};
        }
      }
      return std::unexpected(source.fix(msg::invalid_value(Unexpected::of_signed(found->i64), name)));
    default:
      return std::unexpected(wrong_type(source, *found, name));
  }
}

template <std::floating_point F>
[[nodiscard]] Result<void> read_float(Source& source, F& out) {
  constexpr bool single = std::same_as<F, float>;
  // Used in place, as in read_integer.
  auto found = source.take_scalar(single ? Precision::Single : Precision::Double);
  if (!found) return std::unexpected(std::move(found).error());
  switch (found->kind) {
    case Scalar::Kind::U64:
      out = static_cast<F>(found->u64);
      return {};
    case Scalar::Kind::I64:
      out = static_cast<F>(found->i64);
      return {};
    case Scalar::Kind::F64:
      if constexpr (single) {
        // An infinity could only be written back as null, which no reader takes.
        auto narrowed = narrow_to_f32(found->f64);
        if (!narrowed) return std::unexpected(source.fix(msg::invalid_value(Unexpected::of_float(found->f64), "f32")));
        out = *narrowed;
      } else {
        out = found->f64;
      }
      return {};
    default:
      return std::unexpected(wrong_type(source, *found, single ? "f32" : "f64"));
  }
}

/// Reads a JSON array element by element into `add(source)`.
template <class AddElement>
[[nodiscard]] Result<void> read_elements(Source& source, AddElement&& add) {
  for (bool first = true;; first = false) {
    auto more = source.next_element(first);
    if (!more) return std::unexpected(source.fail_array(std::move(more).error()));
    if (!*more) break;
    if (auto r = add(source); !r) return std::unexpected(source.fail_array(std::move(r).error()));
  }
  return source.end_array();
}

/// Most elements a list reserves before reading them: 1 MiB worth.
template <class T>
std::size_t capped_reserve(std::size_t hint) {
  return std::min(hint, std::max<std::size_t>(1, (std::size_t{1} << 20) / sizeof(T)));
}

/// Enters the array the source holds next, or says what was found instead.
[[nodiscard]] inline Result<void> begin_array_of(Source& source, std::string_view expected) {
  auto kind = LUMIVALE_TRY(source.peek());
  if (kind != NodeKind::Array) return std::unexpected(source.invalid_type(expected));
  return source.begin_array();
}

[[nodiscard]] inline Result<void> begin_object_of(Source& source, std::string_view expected) {
  auto kind = LUMIVALE_TRY(source.peek());
  if (kind != NodeKind::Object) return std::unexpected(source.invalid_type(expected));
  return source.begin_object();
}

/// Fixed-length arrays and tuples: each element by `read_at(i)`.
template <std::size_t N, class ReadAt>
[[nodiscard]] Result<void> read_fixed(Source& source, std::string_view expected, ReadAt&& read_at) {
  if (auto r = begin_array_of(source, expected); !r) return r;
  for (std::size_t i = 0; i < N; ++i) {
    auto more = source.next_element(i == 0);
    if (!more) return std::unexpected(source.fail_array(std::move(more).error()));
    if (!*more) return std::unexpected(source.fail_array(msg::invalid_length(i, expected)));
    if (auto r = read_at(i); !r) return std::unexpected(source.fail_array(std::move(r).error()));
  }
  if (auto r = source.end_record_array(N); !r) return std::unexpected(source.fail_array(std::move(r).error()));
  return {};
}

}  // namespace detail

// ---- Scalars ----------------------------------------------------------------

template <>
struct Codec<bool> {
  [[nodiscard]] static Result<void> read(Source& source, bool& out) {
    auto found = source.take_scalar();  // used in place, as in read_integer
    if (!found) return std::unexpected(std::move(found).error());
    if (found->kind != Scalar::Kind::Bool) return std::unexpected(wrong_type(source, *found, "a boolean"));
    out = found->boolean;
    return {};
  }
  static void write_text(TextWriter& writer, bool value) { writer.boolean(value); }
  static Value to_value(bool value) { return Value(value); }
};

template <detail::Integer I>
struct Codec<I> {
  [[nodiscard]] static Result<void> read(Source& source, I& out) {
    return detail::read_integer(source, out, detail::integer_name<I>());
  }
  static void write_text(TextWriter& writer, I value) { writer.integer(value); }
  static Value to_value(I value) { return Value(value); }
};

template <>
struct Codec<double> {
  [[nodiscard]] static Result<void> read(Source& source, double& out) { return detail::read_float(source, out); }
  static void write_text(TextWriter& writer, double value) { writer.f64(value); }
  static Value to_value(double value) { return Value(value); }
};

/// f32 fields: read straight to 32 bits, written by the 32-bit rule as text and
/// widened exactly to f64 in a value tree.
template <>
struct Codec<float> {
  [[nodiscard]] static Result<void> read(Source& source, float& out) { return detail::read_float(source, out); }
  static void write_text(TextWriter& writer, float value) { writer.f32(value); }
  static Value to_value(float value) { return Value(value); }
};

template <>
struct Codec<std::string> {
  [[nodiscard]] static Result<void> read(Source& source, std::string& out) {
    auto found = source.take_scalar();  // used in place, as in read_integer
    if (!found) return std::unexpected(std::move(found).error());
    if (found->kind != Scalar::Kind::String) return std::unexpected(wrong_type(source, *found, "a string"));
    out.assign(found->string);
    return {};
  }
  static void write_text(TextWriter& writer, const std::string& value) { writer.string(value); }
  static Value to_value(const std::string& value) { return Value(value); }
};

// ---- Containers -------------------------------------------------------------

/// Null is absent; anything else is read as T.
template <class T>
struct Codec<std::optional<T>> {
  [[nodiscard]] static Result<void> read(Source& source, std::optional<T>& out) {
    return detail::through_optional(source, out, [&](T& inner) { return detail::read_value(source, inner); });
  }
  static void write_text(TextWriter& writer, const std::optional<T>& value) {
    if (value) {
      detail::write_value(writer, *value);
    } else {
      writer.null();
    }
  }
  static Value to_value(const std::optional<T>& value) { return value ? detail::make_value(*value) : Value(); }
};

template <class T, class Allocator>
struct Codec<std::vector<T, Allocator>> {
  [[nodiscard]] static Result<void> read(Source& source, std::vector<T, Allocator>& out) {
    if (auto r = detail::begin_array_of(source, "a sequence"); !r) return r;
    out.clear();
    out.reserve(detail::capped_reserve<T>(source.size_hint()));
    return detail::read_elements(source, [&](Source& s) -> Result<void> {
      if constexpr (std::same_as<T, bool>) {
        bool item = false;
        auto r = detail::read_value(s, item);
        out.push_back(item);
        return r;
      } else {
        return detail::read_value(s, out.emplace_back());
      }
    });
  }
  static void write_text(TextWriter& writer, const std::vector<T, Allocator>& value) {
    writer.begin_array();
    for (const auto& item : value) detail::write_value(writer, static_cast<const T&>(item));
    writer.end_array();
  }
  static Value to_value(const std::vector<T, Allocator>& value) {
    Value::Array array;
    array.reserve(value.size());
    for (const auto& item : value) array.push_back(detail::make_value(static_cast<const T&>(item)));
    return Value(std::move(array));
  }
};

/// A set: a JSON array, repeats held once, written in the set's order.
template <class T, class Compare, class Allocator>
struct Codec<std::set<T, Compare, Allocator>> {
  [[nodiscard]] static Result<void> read(Source& source, std::set<T, Compare, Allocator>& out) {
    if (auto r = detail::begin_array_of(source, "a sequence"); !r) return r;
    out.clear();
    return detail::read_elements(source, [&](Source& s) -> Result<void> {
      T item{};
      if (auto r = detail::read_value(s, item); !r) return r;
      out.insert(std::move(item));
      return {};
    });
  }
  static void write_text(TextWriter& writer, const std::set<T, Compare, Allocator>& value) {
    writer.begin_array();
    for (const T& item : value) detail::write_value(writer, item);
    writer.end_array();
  }
  static Value to_value(const std::set<T, Compare, Allocator>& value) {
    Value::Array array;
    array.reserve(value.size());
    for (const T& item : value) array.push_back(detail::make_value(item));
    return Value(std::move(array));
  }
};

/// A map with free text keys: a JSON object; a later repeated key wins; written
/// in key order (ascending bytes with the default comparison).
template <class T, class Compare, class Allocator>
struct Codec<std::map<std::string, T, Compare, Allocator>> {
  using Map = std::map<std::string, T, Compare, Allocator>;
  [[nodiscard]] static Result<void> read(Source& source, Map& out) {
    if (auto r = detail::begin_object_of(source, "a map"); !r) return r;
    out.clear();
    for (bool first = true;; first = false) {
      auto key = source.next_key(first);
      if (!key) return std::unexpected(source.fail_object(std::move(key).error()));
      if (!*key) break;
      auto [it, inserted] = out.try_emplace(std::string(**key));
      if (!inserted) it->second = T{};
      if (auto r = detail::read_value(source, it->second); !r) {
        return std::unexpected(source.fail_object(std::move(r).error()));
      }
    }
    return source.end_object();
  }
  static void write_text(TextWriter& writer, const Map& value) {
    writer.begin_object();
    for (const auto& [key, item] : value) {
      writer.key(key);
      detail::write_value(writer, item);
    }
    writer.end_object();
  }
  static Value to_value(const Map& value) {
    std::vector<Member> members;
    members.reserve(value.size());
    for (const auto& [key, item] : value) members.push_back({key, detail::make_value(item)});
    return Value(Object::from_members(std::move(members)));
  }
};

/// A fixed array: "an array of length N".
template <class T, std::size_t N>
struct Codec<std::array<T, N>> {
  [[nodiscard]] static Result<void> read(Source& source, std::array<T, N>& out) {
    static const std::string expected = "an array of length " + std::to_string(N);
    return detail::read_fixed<N>(source, expected, [&](std::size_t i) { return detail::read_value(source, out[i]); });
  }
  static void write_text(TextWriter& writer, const std::array<T, N>& value) {
    writer.begin_array();
    for (const T& item : value) detail::write_value(writer, item);
    writer.end_array();
  }
  static Value to_value(const std::array<T, N>& value) {
    Value::Array array;
    array.reserve(N);
    for (const T& item : value) array.push_back(detail::make_value(item));
    return Value(std::move(array));
  }
};

/// A pair: "a tuple of size 2", or "an array of length 2" for two numbers
/// (points, dash patterns), which are written like a two-number array.
template <class A, class B>
struct Codec<std::pair<A, B>> {
  static constexpr bool two_numbers = detail::Number<A> && detail::Number<B>;
  [[nodiscard]] static Result<void> read(Source& source, std::pair<A, B>& out) {
    constexpr std::string_view expected = two_numbers ? "an array of length 2" : "a tuple of size 2";
    return detail::read_fixed<2>(source, expected, [&](std::size_t i) {
      return i == 0 ? detail::read_value(source, out.first) : detail::read_value(source, out.second);
    });
  }
  static void write_text(TextWriter& writer, const std::pair<A, B>& value) {
    writer.begin_array();
    detail::write_value(writer, value.first);
    detail::write_value(writer, value.second);
    writer.end_array();
  }
  static Value to_value(const std::pair<A, B>& value) {
    Value::Array array;
    array.push_back(detail::make_value(value.first));
    array.push_back(detail::make_value(value.second));
    return Value(std::move(array));
  }
};

// ---- JSON kept as JSON ------------------------------------------------------

/// Any JSON value: integers stay integers, objects sorted by key.
template <>
struct Codec<Value> {
  [[nodiscard]] static Result<void> read(Source& source, Value& out) {
    auto tree = LUMIVALE_TRY(source.take_tree());
    out = std::move(tree);
    return {};
  }
  static void write_text(TextWriter& writer, const Value& value) { writer.value(value); }
  static Value to_value(const Value& value) { return value; }
};

template <>
struct Codec<RawJson> {
  [[nodiscard]] static Result<void> read(Source& source, RawJson& out) {
    auto text = LUMIVALE_TRY(source.raw_text());
    out = RawJson::from_checked_text(std::move(text));
    return {};
  }
  static void write_text(TextWriter& writer, const RawJson& value) { writer.raw(value.text()); }
  static Value to_value(const RawJson& value) {
    auto parsed = value.parse();
    return parsed ? std::move(*parsed) : Value();
  }
};

template <>
struct Codec<OpaqueJson> {
  [[nodiscard]] static Result<void> read(Source& source, OpaqueJson& out) {
    Result<OpaqueJson> opaque;
    if (source.origin() == Origin::Text) {
      auto text = LUMIVALE_TRY(source.raw_text());
      opaque = OpaqueJson::from_text(text);
    } else {
      auto tree = LUMIVALE_TRY(source.value_tree());
      opaque = OpaqueJson::from_value(tree);
    }
    out = LUMIVALE_TRY(std::move(opaque));
    return {};
  }
  static void write_text(TextWriter& writer, const OpaqueJson& value) { writer.raw(value.text()); }
  static Value to_value(const OpaqueJson& value) { return value.value(); }
};

}  // namespace lumivale::json
