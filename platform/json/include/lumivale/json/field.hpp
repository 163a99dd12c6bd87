// Field descriptors of record codecs: key, accessor, presence, write rule and
// value adapter. See codec.hpp for how a record's field table is declared; this
// header defines the vocabulary:
//
//   field<&Size::w>("w")                                  required (optional for std::optional members)
//   field<&Image::fit>("fit", dflt(ImageFit::Cover))      absent -> default
//   field<&Image::overlay>("overlay", write::when_present)
//   field<&Layout::index>("index", as_usize)              expected "usize" in messages
//   field("name", accessor(get_name, set_name))           through functions instead of a member
//
// Presence (how a missing key reads):
//   required          "missing field `k`"; in the array form a position is needed
//   optional          absent or null -> none; in the array form a position is still needed
//   optional_may_end  like optional, and the array form may end before it
//   dflt(v) / dflt()  absent (or the array ended) -> v / a value-initialised member;
//                     null is an error unless the member is a std::optional
//   dflt_from(fn)     absent -> fn(), for defaults that are not constant expressions
//                     (strings, records holding strings)
//   skipped           never read nor written; holds no key and no array position;
//                     the member keeps the value the record was constructed with
//   array_form(p)     a different presence in the array form only
// Write rules (when the member is written; both printings follow them):
//   write::always (default), write::when_present (optional: left out when none),
//   write::null_when_absent (optional: null when none), write::unless_empty,
//   write::when_true, write::unless_eq(v), write::never
// Value adapters (how the member's value is read and written):
//   as_usize          integers named "usize" in messages
//   clamped(lo, hi)   numbers brought into [lo, hi] after reading; integer
//                     members then take any integer ("expected an integer")
//   lenient           read through a value tree; a value that does not read is absent
//   via_value         read through a value tree (repeated keys collapse first)
//   raw               a std::string member holding JSON text, kept and written byte for byte
//   with<C>           a codec of your own: C::read(Source&, V&), C::write_text, C::to_value
//   flatten           the member's entries stand in the record's own object: a
//                     std::map<std::string, X> takes every undeclared key; an
//                     internally tagged union or a record reads the undeclared
//                     entries, buffered, once the object has been read
//   checked(fn)       after reading, fn(const V&) -> std::optional<std::string> error text
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "lumivale/base/try.hpp"
#include "lumivale/json/codec_base.hpp"
#include "lumivale/json/standard_codecs.hpp"

namespace lumivale::json {

namespace presence {
struct Required {};
struct Optional {};
struct OptionalMayEnd {};
template <class V>
struct Default {
  V value;
};
struct ValueInitialized {};
template <class F>
struct DefaultFrom {
  F make;
};
struct Skipped {};
/// Not given: optional for std::optional members, else required.
struct ByType {};
/// The array form presence when not given: the object form's.
struct SameAsObject {};
}  // namespace presence

inline constexpr presence::Required required{};
inline constexpr presence::Optional optional{};
inline constexpr presence::OptionalMayEnd optional_may_end{};
inline constexpr presence::Skipped skipped{};
template <class V>
constexpr presence::Default<V> dflt(V value) {
  return {value};
}
constexpr presence::ValueInitialized dflt() { return {}; }
template <class F>
constexpr presence::DefaultFrom<F> dflt_from(F make) {
  return {make};
}

template <class P>
struct ArrayForm {
  P presence;
};
template <class P>
constexpr ArrayForm<P> array_form(P presence) {
  return {presence};
}

namespace write {
struct Always {};
struct WhenPresent {};
struct NullWhenAbsent {};
struct UnlessEmpty {};
struct WhenTrue {};
template <class V>
struct UnlessEq {
  V value;
};
struct Never {};

inline constexpr Always always{};
inline constexpr WhenPresent when_present{};
inline constexpr NullWhenAbsent null_when_absent{};
inline constexpr UnlessEmpty unless_empty{};
inline constexpr WhenTrue when_true{};
inline constexpr Never never{};
template <class V>
constexpr UnlessEq<V> unless_eq(V value) {
  return {value};
}
}  // namespace write

namespace adapter {
struct None {};
struct AsUsize {};
template <class N>
struct Clamped {
  N low;
  N high;
};
struct Lenient {};
struct ViaValue {};
struct Raw {};
template <class C>
struct With {};
struct Flatten {};
struct NoCheck {};
template <class F>
struct Checked {
  F check;
};
}  // namespace adapter

inline constexpr adapter::AsUsize as_usize{};
template <class N>
constexpr adapter::Clamped<N> clamped(N low, N high) {
  return {low, high};
}
inline constexpr adapter::Lenient lenient{};
inline constexpr adapter::ViaValue via_value{};
inline constexpr adapter::Raw raw{};
template <class C>
inline constexpr adapter::With<C> with{};
inline constexpr adapter::Flatten flatten{};
template <class F>
constexpr adapter::Checked<F> checked(F check) {
  return {check};
}

// ---- Accessors ----------------------------------------------------------------

namespace detail {
template <class M>
struct MemberPointer;
template <class C, class V>
struct MemberPointer<V C::*> {
  using record_type = C;
  using value_type = V;
};
}  // namespace detail

/// A data member.
template <auto Member>
struct MemberAccess {
  using record_type = typename detail::MemberPointer<decltype(Member)>::record_type;
  using value_type = typename detail::MemberPointer<decltype(Member)>::value_type;
  static constexpr auto pointer = Member;
};

/// A getter `(const T&) -> V` and a setter `(T&, V&&)`.
template <class Get, class Set>
struct Accessor {
  Get get;
  Set set;
};
template <class Get, class Set>
constexpr Accessor<Get, Set> accessor(Get get, Set set) {
  return {get, set};
}

template <class Access, class Presence, class ArrayPresence, class Write, class Adapter, class Check>
struct Field {
  std::string_view key;
  Access access;
  Presence presence;
  ArrayPresence array_presence;
  Write write;
  Adapter adapter;
  Check check;
};

namespace detail {

template <class X>
struct IsPresence : std::false_type {};
template <>
struct IsPresence<presence::Required> : std::true_type {};
template <>
struct IsPresence<presence::Optional> : std::true_type {};
template <>
struct IsPresence<presence::OptionalMayEnd> : std::true_type {};
template <class V>
struct IsPresence<presence::Default<V>> : std::true_type {};
template <>
struct IsPresence<presence::ValueInitialized> : std::true_type {};
template <class F>
struct IsPresence<presence::DefaultFrom<F>> : std::true_type {};
template <>
struct IsPresence<presence::Skipped> : std::true_type {};

template <class X>
struct IsArrayForm : std::false_type {};
template <class P>
struct IsArrayForm<ArrayForm<P>> : std::true_type {};

template <class X>
struct IsWriteRule : std::false_type {};
template <>
struct IsWriteRule<write::Always> : std::true_type {};
template <>
struct IsWriteRule<write::WhenPresent> : std::true_type {};
template <>
struct IsWriteRule<write::NullWhenAbsent> : std::true_type {};
template <>
struct IsWriteRule<write::UnlessEmpty> : std::true_type {};
template <>
struct IsWriteRule<write::WhenTrue> : std::true_type {};
template <class V>
struct IsWriteRule<write::UnlessEq<V>> : std::true_type {};
template <>
struct IsWriteRule<write::Never> : std::true_type {};

template <class X>
struct IsCheck : std::false_type {};
template <class F>
struct IsCheck<adapter::Checked<F>> : std::true_type {};

template <class X>
struct IsAdapter : std::false_type {};
template <>
struct IsAdapter<adapter::AsUsize> : std::true_type {};
template <class N>
struct IsAdapter<adapter::Clamped<N>> : std::true_type {};
template <>
struct IsAdapter<adapter::Lenient> : std::true_type {};
template <>
struct IsAdapter<adapter::ViaValue> : std::true_type {};
template <>
struct IsAdapter<adapter::Raw> : std::true_type {};
template <class C>
struct IsAdapter<adapter::With<C>> : std::true_type {};
template <>
struct IsAdapter<adapter::Flatten> : std::true_type {};

template <class P, class AP, class W, class A, class C>
struct FieldOptions {
  P presence;
  AP array_presence;
  W write;
  A adapter;
  C check;
};

template <class O>
constexpr auto apply_options(O options) {
  return options;
}

template <class O, class X, class... Rest>
constexpr auto apply_options(O o, X x, Rest... rest) {
  if constexpr (IsPresence<X>::value) {
    return apply_options(
        FieldOptions<X, decltype(o.array_presence), decltype(o.write), decltype(o.adapter), decltype(o.check)>{
            x, o.array_presence, o.write, o.adapter, o.check},
        rest...);
  } else if constexpr (IsArrayForm<X>::value) {
    static_assert(IsPresence<decltype(x.presence)>::value, "array_form() takes a presence");
    return apply_options(
        FieldOptions<decltype(o.presence), decltype(x.presence), decltype(o.write), decltype(o.adapter),
                     decltype(o.check)>{o.presence, x.presence, o.write, o.adapter, o.check},
        rest...);
  } else if constexpr (IsWriteRule<X>::value) {
    return apply_options(
        FieldOptions<decltype(o.presence), decltype(o.array_presence), X, decltype(o.adapter), decltype(o.check)>{
            o.presence, o.array_presence, x, o.adapter, o.check},
        rest...);
  } else if constexpr (IsAdapter<X>::value) {
    return apply_options(
        FieldOptions<decltype(o.presence), decltype(o.array_presence), decltype(o.write), X, decltype(o.check)>{
            o.presence, o.array_presence, o.write, x, o.check},
        rest...);
  } else if constexpr (IsCheck<X>::value) {
    return apply_options(
        FieldOptions<decltype(o.presence), decltype(o.array_presence), decltype(o.write), decltype(o.adapter), X>{
            o.presence, o.array_presence, o.write, o.adapter, x},
        rest...);
  } else {
    static_assert(always_false_v<X>, "not a field attribute: give a presence, write rule or adapter");
  }
}

using DefaultOptions =
    FieldOptions<presence::ByType, presence::SameAsObject, write::Always, adapter::None, adapter::NoCheck>;

template <class Access, class O>
constexpr auto make_field(std::string_view key, Access access, O o) {
  return Field<Access, decltype(o.presence), decltype(o.array_presence), decltype(o.write), decltype(o.adapter),
               decltype(o.check)>{key, access, o.presence, o.array_presence, o.write, o.adapter, o.check};
}

}  // namespace detail

/// A field stored in a data member: `field<&Record::member>("key", attributes...)`.
template <auto Member, class... Args>
constexpr auto field(std::string_view key, Args... args) {
  return detail::make_field(key, MemberAccess<Member>{}, detail::apply_options(detail::DefaultOptions{}, args...));
}

/// A field read and written through functions: `field("key", accessor(get, set), attributes...)`.
template <class Get, class Set, class... Args>
constexpr auto field(std::string_view key, Accessor<Get, Set> access, Args... args) {
  return detail::make_field(key, access, detail::apply_options(detail::DefaultOptions{}, args...));
}

// ---- What the record algorithms need of a field ----------------------------------

namespace detail {

template <class F>
struct FieldTraits;
template <class Access, class P, class AP, class W, class A, class C>
struct FieldTraits<Field<Access, P, AP, W, A, C>> {
  using access = Access;
  using presence = P;
  using array_presence = AP;
  using adapter = A;
};

template <class F, class T>
struct FieldValue {
  using access = typename FieldTraits<F>::access;
  using type = typename access::value_type;
};
template <class Get, class Set, class P, class AP, class W, class A, class C, class T>
struct FieldValue<Field<Accessor<Get, Set>, P, AP, W, A, C>, T> {
  using type = std::remove_cvref_t<std::invoke_result_t<const Get&, const T&>>;
};
template <class F, class T>
using field_value_t = typename FieldValue<std::remove_cvref_t<F>, T>::type;

template <class F>
inline constexpr bool is_member_field_v = false;
template <auto M, class P, class AP, class W, class A, class C>
inline constexpr bool is_member_field_v<Field<MemberAccess<M>, P, AP, W, A, C>> = true;

/// The object form presence, with `ByType` resolved.
template <class F, class T>
using object_presence_t =
    std::conditional_t<std::is_same_v<typename FieldTraits<F>::presence, presence::ByType>,
                       std::conditional_t<is_optional_v<field_value_t<F, T>>, presence::Optional, presence::Required>,
                       typename FieldTraits<F>::presence>;

template <class F, class T>
using array_presence_t =
    std::conditional_t<std::is_same_v<typename FieldTraits<F>::array_presence, presence::SameAsObject>,
                       object_presence_t<F, T>, typename FieldTraits<F>::array_presence>;

template <class F>
inline constexpr bool is_skipped_v = std::is_same_v<typename FieldTraits<F>::presence, presence::Skipped>;
template <class F>
inline constexpr bool is_flatten_v = std::is_same_v<typename FieldTraits<F>::adapter, adapter::Flatten>;

template <class P>
inline constexpr bool is_required_v = std::is_same_v<P, presence::Required>;
/// Whether the array form may end before a field of this presence.
template <class P>
inline constexpr bool may_end_before_v =
    !std::is_same_v<P, presence::Required> && !std::is_same_v<P, presence::Optional>;

/// The value a field takes when it is not given.
template <class V, class P>
void assign_absent(const P& p, V& value) {
  if constexpr (std::is_same_v<P, presence::Optional> || std::is_same_v<P, presence::OptionalMayEnd> ||
                std::is_same_v<P, presence::ValueInitialized> || std::is_same_v<P, presence::Skipped> ||
                std::is_same_v<P, presence::Required> || std::is_same_v<P, presence::ByType>) {
    value = V{};
  } else if constexpr (requires { p.make(); }) {
    value = V(p.make());
  } else {
    value = V(p.value);
  }
}

// ---- Value adapters ----

template <class V>
[[nodiscard]] Result<void> read_adapted(const adapter::None&, Source& source, V& out) {
  return read_value(source, out);
}

template <class V>
[[nodiscard]] Result<void> read_adapted(const adapter::AsUsize&, Source& source, V& out) {
  return through_optional(source, out, [&](auto& inner) { return read_integer(source, inner, "usize"); });
}

template <class V, class N>
[[nodiscard]] Result<void> read_adapted(const adapter::Clamped<N>& range, Source& source, V& out) {
  return through_optional(source, out, [&](auto& inner) -> Result<void> {
    using U = std::remove_cvref_t<decltype(inner)>;
    if constexpr (std::floating_point<U>) {
      if (auto r = read_float(source, inner); !r) return r;
      inner = std::clamp(inner, static_cast<U>(range.low), static_cast<U>(range.high));
      return {};
    } else {
      auto found = LUMIVALE_TRY(source.take_scalar());
      const auto low = static_cast<std::int64_t>(range.low);
      const auto high = static_cast<std::int64_t>(range.high);
      if (found.kind == Scalar::Kind::U64) {
        inner = static_cast<U>(
            found.u64 > static_cast<std::uint64_t>(high) ? high : std::max(low, static_cast<std::int64_t>(found.u64)));
        return {};
      }
      if (found.kind == Scalar::Kind::I64) {
        inner = static_cast<U>(std::clamp(found.i64, low, high));
        return {};
      }
      return std::unexpected(wrong_type(source, found, "an integer"));
    }
  });
}

template <class V>
[[nodiscard]] Result<void> read_adapted(const adapter::ViaValue&, Source& source, V& out) {
  auto tree = LUMIVALE_TRY(source.value_tree());
  ValueSource inner(std::move(tree));
  return read_value(inner, out);
}

template <class V>
[[nodiscard]] Result<void> read_adapted(const adapter::Lenient&, Source& source, V& out) {
  auto tree = LUMIVALE_TRY(source.value_tree());
  ValueSource inner(std::move(tree));
  V value{};
  if (read_value(inner, value)) {
    out = std::move(value);
  } else {
    out = V{};
  }
  return {};
}

template <class V>
[[nodiscard]] Result<void> read_adapted(const adapter::Raw&, Source& source, V& out) {
  return through_optional(source, out, [&](std::string& inner) -> Result<void> {
    auto text = LUMIVALE_TRY(source.raw_text());
    inner = std::move(text);
    return {};
  });
}

template <class V, class C>
[[nodiscard]] Result<void> read_adapted(const adapter::With<C>&, Source& source, V& out) {
  return C::read(source, out);
}

template <class A, class V>
void write_adapted(const A&, TextWriter& writer, const V& value) {
  write_value(writer, value);
}

template <class V>
void write_adapted(const adapter::Raw&, TextWriter& writer, const V& value) {
  const std::string* text;
  if constexpr (is_optional_v<V>) {
    if (!value) return writer.null();
    text = &*value;
  } else {
    text = &value;
  }
  // An empty member holds no JSON yet: null keeps the output well formed.
  if (text->empty()) return writer.null();
  writer.raw(*text);
}

template <class V, class C>
void write_adapted(const adapter::With<C>&, TextWriter& writer, const V& value) {
  C::write_text(writer, value);
}

template <class A, class V>
Value make_adapted(const A&, const V& value) {
  return make_value(value);
}

template <class V>
Value make_adapted(const adapter::Raw&, const V& value) {
  const std::string* text;
  if constexpr (is_optional_v<V>) {
    if (!value) return Value();
    text = &*value;
  } else {
    text = &value;
  }
  auto parsed = parse(*text);
  return parsed ? std::move(*parsed) : Value();
}

template <class V, class C>
Value make_adapted(const adapter::With<C>&, const V& value) {
  return C::to_value(value);
}

template <class V>
[[nodiscard]] Result<void> run_check(const adapter::NoCheck&, const V&) {
  return {};
}

template <class F, class V>
[[nodiscard]] Result<void> run_check(const adapter::Checked<F>& check, const V& value) {
  if (std::optional<std::string> message = check.check(value)) return std::unexpected(msg::custom(std::move(*message)));
  return {};
}

// ---- Write rules ----

template <class V>
bool should_write(const write::Always&, const V&) {
  return true;
}
template <class V>
bool should_write(const write::NullWhenAbsent&, const V&) {
  return true;
}
template <class V>
bool should_write(const write::Never&, const V&) {
  return false;
}
template <class V>
bool should_write(const write::WhenPresent&, const V& value) {
  if constexpr (is_optional_v<V>) {
    return value.has_value();
  } else {
    return true;
  }
}
template <class V>
bool should_write(const write::UnlessEmpty&, const V& value) {
  if constexpr (is_optional_v<V>) {
    return value.has_value() && !std::empty(*value);
  } else {
    return !std::empty(value);
  }
}
template <class V>
bool should_write(const write::WhenTrue&, const V& value) {
  if constexpr (is_optional_v<V>) {
    return value.value_or(false);
  } else {
    return static_cast<bool>(value);
  }
}
template <class V, class X>
bool should_write(const write::UnlessEq<X>& rule, const V& value) {
  return !(value == rule.value);
}

}  // namespace detail
}  // namespace lumivale::json
