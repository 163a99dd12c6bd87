// The `Codec<T>` template and the three generic operations every codec is built
// on. Include codec.hpp, which documents how to declare a codec; this header
// exists so that the pieces of the codec machinery can include each other.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

#include "lumivale/base/try.hpp"
#include "lumivale/json/error.hpp"
#include "lumivale/json/source.hpp"
#include "lumivale/json/value.hpp"
#include "lumivale/json/writer.hpp"

namespace lumivale::json {

/// Specialise once per record, enum or union (see codec.hpp).
template <class T>
struct Codec;

/// What a record does with a key it does not declare.
enum class Unknown : std::uint8_t {
  Skip,    ///< the value is checked as JSON and dropped
  Refuse,  ///< "unknown field `k`, expected ..."
};

/// "invalid type: FOUND, expected WHAT" about a scalar a codec has taken,
/// placed where reading stands (for codecs of your own).
[[nodiscard]] inline Error wrong_type(Source& source, const Scalar& found, std::string_view expected) {
  return source.fix(msg::invalid_type(found.unexpected(), expected));
}

namespace detail {

// Defined in codec.hpp, dispatched on the kind of `Codec<T>`.
template <class T>
[[nodiscard]] Result<void> read_value(Source& source, T& out);
template <class T>
void write_value(TextWriter& writer, const T& value);
template <class T>
Value make_value(const T& value);

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
inline constexpr bool is_optional_v = IsOptional<std::remove_cvref_t<T>>::value;

template <class T>
inline constexpr bool always_false_v = false;

/// Reads null, or the inner value through `read_inner(U&)`.
template <class V, class ReadInner>
[[nodiscard]] Result<void> through_optional(Source& source, V& out, ReadInner&& read_inner) {
  if constexpr (is_optional_v<V>) {
    auto null = LUMIVALE_TRY(source.take_null());
    if (null) {
      out.reset();
      return {};
    }
    out.emplace();
    return read_inner(*out);
  } else {
    return read_inner(out);
  }
}

}  // namespace detail
}  // namespace lumivale::json
