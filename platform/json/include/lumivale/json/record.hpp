// The generic algorithms of record codecs: one field table gives the reader
// (object and array forms, from every source), the declaration-order text writer
// and the sorted value writer. Include codec.hpp to use them.
//
// Object form: keys are visited in the source's order and matched byte for byte;
// a declared key met twice is "duplicate field `k`" before its value is read; an
// undeclared key is skipped (its value still checked) or refused; then the fields
// not given are settled in declaration order, the first missing required one
// giving "missing field `k`". Array form: element i is the value of the i-th
// field not skipped; where the array ends, a field that may end takes its
// default and any other gives "invalid length i, expected struct NAME with N
// elements"; elements left over are the source's own error.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "lumivale/base/try.hpp"
#include "lumivale/json/codec_base.hpp"
#include "lumivale/json/content.hpp"
#include "lumivale/json/field.hpp"

namespace lumivale::json::detail {

/// How a record is named in messages: "struct NAME" or "struct variant NAME::VARIANT".
struct RecordLabel {
  std::string_view name;
  std::string_view variant;
};

template <class M>
inline constexpr bool is_string_map_v = false;
template <class X, class Compare, class Allocator>
inline constexpr bool is_string_map_v<std::map<std::string, X, Compare, Allocator>> = true;

template <class T>
concept RecordCodec = requires {
  Codec<T>::fields;
  { Codec<T>::name } -> std::convertible_to<std::string_view>;
};

template <class T>
using fields_t = std::remove_cvref_t<decltype(Codec<T>::fields)>;
template <class T, std::size_t I>
using field_t = std::remove_cvref_t<std::tuple_element_t<I, fields_t<T>>>;

template <class T>
constexpr Unknown unknown_policy() {
  if constexpr (requires { Codec<T>::unknown; }) {
    return Codec<T>::unknown;
  } else {
    return Unknown::Skip;
  }
}

template <class T>
struct RecordTable {
  static constexpr std::size_t count = std::tuple_size_v<fields_t<T>>;

  template <std::size_t I>
  static constexpr bool keyed() {
    return !is_skipped_v<field_t<T, I>> && !is_flatten_v<field_t<T, I>>;
  }

  /// Fields with a key (and an array position), in declaration order.
  static constexpr std::size_t keyed_count = []<std::size_t... I>(std::index_sequence<I...>) {
    return (std::size_t{0} + ... + (keyed<I>() ? 1 : 0));
  }
  (std::make_index_sequence<count>{});

  static constexpr bool has_flatten = []<std::size_t... I>(std::index_sequence<I...>) {
    return (false || ... || is_flatten_v<field_t<T, I>>);
  }
  (std::make_index_sequence<count>{});

  /// The flattened field, if any (only one may be flattened).
  static constexpr std::size_t flatten_field = []<std::size_t... I>(std::index_sequence<I...>) {
    std::size_t found = count;
    ((is_flatten_v<field_t<T, I>> ? (found = I, 0) : 0), ...);
    return found;
  }
  (std::make_index_sequence<count>{});
  static_assert(
      []<std::size_t... I>(std::index_sequence<I...>) {
        return (std::size_t{0} + ... + (is_flatten_v<field_t<T, I>> ? 1 : 0)) <= 1;
      }(std::make_index_sequence<count>{}),
      "a record may flatten one field at most");

  /// A flattened std::map takes the undeclared keys one by one, unbuffered.
  static constexpr bool flattens_map = [] {
    if constexpr (flatten_field < count) {
      return is_string_map_v<field_value_t<field_t<T, flatten_field>, T>>;
    } else {
      return false;
    }
  }();

  static constexpr std::array<std::string_view, keyed_count> keys = [] {
    std::array<std::string_view, keyed_count> out{};
    std::size_t n = 0;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      ((keyed<I>() ? (out[n++] = std::get<I>(Codec<T>::fields).key, 0) : 0), ...);
    }
    (std::make_index_sequence<count>{});
    return out;
  }();

  /// Tuple index of each keyed field.
  static constexpr std::array<std::size_t, keyed_count> field_of_key = [] {
    std::array<std::size_t, keyed_count> out{};
    std::size_t n = 0;
    [&]<std::size_t... I>(std::index_sequence<I...>) { ((keyed<I>() ? (out[n++] = I, 0) : 0), ...); }
    (std::make_index_sequence<count>{});
    return out;
  }();

  static int find(std::string_view key) noexcept {
    for (std::size_t i = 0; i < keyed_count; ++i) {
      if (keys[i] == key) return static_cast<int>(i);
    }
    return -1;
  }
};

// ---- One field --------------------------------------------------------------

template <class T, std::size_t I>
constexpr auto object_presence_of() {
  constexpr const auto& f = std::get<I>(Codec<T>::fields);
  using F = field_t<T, I>;
  if constexpr (std::is_same_v<typename FieldTraits<F>::presence, presence::ByType>) {
    return object_presence_t<F, T>{};
  } else {
    return f.presence;
  }
}

template <class T, std::size_t I>
constexpr auto array_presence_of() {
  constexpr const auto& f = std::get<I>(Codec<T>::fields);
  using F = field_t<T, I>;
  if constexpr (std::is_same_v<typename FieldTraits<F>::array_presence, presence::SameAsObject>) {
    return object_presence_of<T, I>();
  } else {
    return f.array_presence;
  }
}

/// The member's value as stored, or as the getter gives it.
template <class T, std::size_t I>
decltype(auto) field_get(const T& record) {
  constexpr const auto& f = std::get<I>(Codec<T>::fields);
  using F = field_t<T, I>;
  if constexpr (is_member_field_v<F>) {
    return static_cast<const field_value_t<F, T>&>(record.*(FieldTraits<F>::access::pointer));
  } else {
    return f.access.get(record);
  }
}

/// Stores a value through the member or the setter.
template <class T, std::size_t I, class Fn>
[[nodiscard]] Result<void> field_update(T& record, Fn&& fn) {
  constexpr const auto& f = std::get<I>(Codec<T>::fields);
  using F = field_t<T, I>;
  if constexpr (is_member_field_v<F>) {
    return fn(record.*(FieldTraits<F>::access::pointer));
  } else {
    field_value_t<F, T> value{};
    if (auto r = fn(value); !r) return r;
    f.access.set(record, std::move(value));
    return {};
  }
}

template <class T, std::size_t I>
[[nodiscard]] Result<void> read_field_at(Source& source, T& record) {
  if constexpr (!RecordTable<T>::template keyed<I>()) {
    return {};  // flattened and skipped fields are not read by key
  } else {
    constexpr const auto& f = std::get<I>(Codec<T>::fields);
    return field_update<T, I>(record, [&](auto& value) -> Result<void> {
      if (auto r = read_adapted(f.adapter, source, value); !r) return r;
      return run_check(f.check, value);
    });
  }
}

template <class T, std::size_t I>
void assign_absent_at(T& record, bool array_form) {
  // A skipped field keeps what the record was constructed with.
  if constexpr (is_skipped_v<field_t<T, I>>) return;
  (void)field_update<T, I>(record, [&](auto& value) -> Result<void> {
    if (array_form) {
      assign_absent(array_presence_of<T, I>(), value);
    } else {
      assign_absent(object_presence_of<T, I>(), value);
    }
    return {};
  });
}

template <class T>
using FieldReader = Result<void> (*)(Source&, T&);

template <class T>
inline constexpr auto field_readers = []<std::size_t... I>(std::index_sequence<I...>) {
  return std::array<FieldReader<T>, sizeof...(I)>{&read_field_at<T, I>...};
}
(std::make_index_sequence<RecordTable<T>::count>{});

// Defined with the unions: the entries of a flattened member, written into the
// enclosing object.
template <class V>
void write_inline(TextWriter& writer, const V& value);
template <class V>
void make_inline(std::vector<Member>& members, const V& value);

// ---- Reading ----------------------------------------------------------------

template <class T>
[[nodiscard]] Result<void> read_record_object(Source& source, T& out, RecordLabel) {
  using Table = RecordTable<T>;
  if (auto r = source.begin_object(); !r) return r;
  std::array<bool, Table::count> seen{};
  Content::Map flat;
  for (bool first = true;; first = false) {
    auto key = source.next_key(first);
    if (!key) return std::unexpected(source.fail_object(std::move(key).error()));
    if (!*key) break;
    const int index = Table::find(**key);
    if (index < 0) {
      if constexpr (Table::flattens_map) {
        // Straight into the map: raw and opaque values keep their text.
        if (auto r = field_update<T, Table::flatten_field>(out,
                                                           [&](auto& map) -> Result<void> {
                                                             auto [it, inserted] = map.try_emplace(std::string(**key));
                                                             if (!inserted) it->second = {};
                                                             return read_value(source, it->second);
                                                           });
            !r) {
          return std::unexpected(source.fail_object(std::move(r).error()));
        }
      } else if constexpr (Table::has_flatten) {
        std::string name(**key);
        auto buffered = source.buffer_value();
        if (!buffered) return std::unexpected(source.fail_object(std::move(buffered).error()));
        flat.push_back({std::move(name), std::move(*buffered)});
      } else if constexpr (unknown_policy<T>() == Unknown::Refuse) {
        return std::unexpected(source.fail_object(msg::unknown_field(**key, Table::keys)));
      } else {
        if (auto r = source.skip_value(); !r) return std::unexpected(source.fail_object(std::move(r).error()));
      }
      continue;
    }
    const std::size_t field = Table::field_of_key[static_cast<std::size_t>(index)];
    if (seen[field])
      return std::unexpected(source.fail_object(msg::duplicate_field(Table::keys[static_cast<std::size_t>(index)])));
    seen[field] = true;
    if (auto r = field_readers<T>[field](source, out); !r) {
      return std::unexpected(source.fail_object(std::move(r).error()));
    }
  }
  if (auto r = source.end_object(); !r) return r;

  // Settle what was not given, in declaration order.
  Result<void> result;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    auto settle = [&]<std::size_t J>(std::integral_constant<std::size_t, J>) -> bool {
      using F = field_t<T, J>;
      if constexpr (is_flatten_v<F>) {
        if constexpr (!Table::flattens_map) {
          Content rest(std::move(flat));
          ContentSource inner(rest, source.keeping());
          result = field_update<T, J>(out, [&](auto& value) { return read_value(inner, value); });
        }
      } else if constexpr (is_skipped_v<F>) {
        assign_absent_at<T, J>(out, false);
      } else if (!seen[J]) {
        if constexpr (is_required_v<object_presence_t<F, T>>) {
          result = std::unexpected(msg::missing_field(std::get<J>(Codec<T>::fields).key));
        } else {
          assign_absent_at<T, J>(out, false);
        }
      }
      return result.has_value();
    };
    (void)settle;  // records without fields
    (void)(settle(std::integral_constant<std::size_t, I>{}) && ...);
  }
  (std::make_index_sequence<Table::count>{});
  if (!result) return std::unexpected(source.fix(std::move(result).error()));
  return {};
}

template <class T>
[[nodiscard]] Result<void> read_record_array(Source& source, T& out, RecordLabel label) {
  using Table = RecordTable<T>;
  if (auto r = source.begin_array(); !r) return r;
  std::size_t position = 0;
  bool ended = false;
  bool first = true;
  Result<void> result;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    auto take = [&]<std::size_t J>(std::integral_constant<std::size_t, J>) -> bool {
      using F = field_t<T, J>;
      if constexpr (is_skipped_v<F>) {
        assign_absent_at<T, J>(out, true);
        return true;
      } else {
        if (!ended) {
          auto more = source.next_element(first);
          if (!more) {
            result = std::unexpected(std::move(more).error());
            return false;
          }
          first = false;
          ended = !*more;
        }
        if (!ended) {
          result = read_field_at<T, J>(source, out);
        } else if constexpr (may_end_before_v<array_presence_t<F, T>>) {
          assign_absent_at<T, J>(out, true);
        } else {
          result = std::unexpected(msg::invalid_length(
              position, msg::expected_struct_elements(label.name, label.variant, Table::keyed_count)));
        }
        ++position;
        return result.has_value();
      }
    };
    (void)take;
    (void)(take(std::integral_constant<std::size_t, I>{}) && ...);
  }
  (std::make_index_sequence<Table::count>{});
  if (!result) return std::unexpected(source.fail_array(std::move(result).error()));
  if (auto r = source.end_record_array(position); !r) return std::unexpected(source.fail_array(std::move(r).error()));
  return {};
}

/// Reads a record in its object or array form.
/// A record codec may end reading with `static Result<void> finish(T&)`, to
/// bring the record into shape (normalise, repair) or refuse it as a whole.
template <class T>
concept FinishingCodec = requires(T& value) {
  { Codec<T>::finish(value) } -> std::same_as<Result<void>>;
};

template <class T>
[[nodiscard]] Result<void> read_record_form(Source& source, T& out, RecordLabel label) {
  auto kind = LUMIVALE_TRY(source.peek());
  if (kind == NodeKind::Object) return read_record_object<T>(source, out, label);
  if constexpr (!RecordTable<T>::has_flatten) {
    if (kind == NodeKind::Array) return read_record_array<T>(source, out, label);
  }
  return std::unexpected(source.invalid_type(msg::expected_struct(label.name, label.variant)));
}

template <class T>
[[nodiscard]] Result<void> read_record(Source& source, T& out, RecordLabel label) {
  auto read = read_record_form<T>(source, out, label);
  if constexpr (FinishingCodec<T>) {
    if (read) {
      if (auto finished = Codec<T>::finish(out); !finished) {
        return std::unexpected(source.fix(std::move(finished).error()));
      }
    }
  }
  return read;
}

// ---- Writing ----------------------------------------------------------------

/// The members of a record, declaration order, write rules applied.
template <class T>
void write_record_members(TextWriter& writer, const T& value) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    auto one = [&]<std::size_t J>(std::integral_constant<std::size_t, J>) {
      constexpr const auto& f = std::get<J>(Codec<T>::fields);
      using F = field_t<T, J>;
      if constexpr (is_skipped_v<F>) {
        return;
      } else if constexpr (is_flatten_v<F>) {
        write_inline(writer, field_get<T, J>(value));
      } else {
        decltype(auto) member = field_get<T, J>(value);
        if (should_write(f.write, member)) {
          writer.key(f.key);
          write_adapted(f.adapter, writer, member);
        }
      }
    };
    (void)one;
    (one(std::integral_constant<std::size_t, I>{}), ...);
  }
  (std::make_index_sequence<RecordTable<T>::count>{});
}

template <class T>
void make_record_members(std::vector<Member>& members, const T& value) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    auto one = [&]<std::size_t J>(std::integral_constant<std::size_t, J>) {
      constexpr const auto& f = std::get<J>(Codec<T>::fields);
      using F = field_t<T, J>;
      if constexpr (is_skipped_v<F>) {
        return;
      } else if constexpr (is_flatten_v<F>) {
        make_inline(members, field_get<T, J>(value));
      } else {
        decltype(auto) member = field_get<T, J>(value);
        if (should_write(f.write, member)) {
          members.push_back({std::string(f.key), make_adapted(f.adapter, member)});
        }
      }
    };
    (void)one;
    (one(std::integral_constant<std::size_t, I>{}), ...);
  }
  (std::make_index_sequence<RecordTable<T>::count>{});
}

template <class T>
void write_record(TextWriter& writer, const T& value) {
  writer.begin_object();
  write_record_members(writer, value);
  writer.end_object();
}

template <class T>
Value make_record(const T& value) {
  std::vector<Member> members;
  members.reserve(RecordTable<T>::count);
  make_record_members(members, value);
  return Value(Object::from_members(std::move(members)));
}

}  // namespace lumivale::json::detail
