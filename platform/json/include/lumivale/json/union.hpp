// Unit enums, open enums and unions over std::variant: the descriptors a codec
// declares and the generic algorithms behind them. Include codec.hpp to use them;
// it shows how each kind is declared.
//
// Unit enum: a string holding a spelling, or an object whose one key is the
// spelling and whose value is null (also `{}` from buffered content).
// Externally tagged: "spelling" for a unit variant, {"spelling": content} else.
// Internally tagged: {"tag": "spelling", ...fields} or ["spelling", ...fields];
// the entries other than the tag are buffered and the variant is read from that
// buffer, so its errors follow the buffered-content rules.
// Adjacently tagged: {"tag": "spelling", "content": value} or ["spelling", value].
// Untagged: the value is buffered once and each alternative is tried on it in
// order; the first that reads wins, else "data did not match any variant of
// untagged enum NAME".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "lumivale/base/try.hpp"
#include "lumivale/json/codec_base.hpp"
#include "lumivale/json/record.hpp"

namespace lumivale::json {

// ---- Unit enums ----------------------------------------------------------------

/// One enumerator and its JSON spelling.
template <class E>
struct Spelling {
  E value;
  std::string_view text;
};

/// `static constexpr auto spellings = spelling_table<Fit>({{Fit::Fill, "fill"}, {Fit::Cover, "cover"}});`
template <class E, std::size_t N>
constexpr std::array<Spelling<E>, N> spelling_table(const Spelling<E> (&list)[N]) {
  std::array<Spelling<E>, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = list[i];
  return out;
}

/// An enum that keeps names it does not know (shape kinds, marker kinds): a
/// known spelling reads as the enumerator, any other string is kept as text and
/// written back unchanged.
template <class E>
class OpenEnum {
 public:
  constexpr OpenEnum() = default;
  constexpr OpenEnum(E known) : known_(known) {}
  static OpenEnum unknown(std::string text) {
    OpenEnum e;
    e.known_.reset();
    e.text_ = std::move(text);
    return e;
  }

  bool is_known() const noexcept { return known_.has_value(); }
  /// The enumerator; only when `is_known()`.
  E known() const noexcept { return *known_; }
  /// The text of an unknown name; empty when known.
  const std::string& unknown_text() const noexcept { return text_; }

  friend bool operator==(const OpenEnum&, const OpenEnum&) = default;
  friend bool operator==(const OpenEnum& a, E b) { return a.known_ == b; }

 private:
  std::optional<E> known_ = E{};
  std::string text_;
};

// ---- Union descriptors --------------------------------------------------------

enum class VariantShape : std::uint8_t {
  Unit,      ///< no content
  Newtype,   ///< content read by the alternative's own codec ("struct TextElement")
  Struct,    ///< content read as the alternative's fields ("struct variant U::V")
  Untagged,  ///< an alternative of an untagged union
};

/// One alternative of a union: the std::variant alternative `T`, its spelling and
/// its name in messages ("struct variant Union::Name", "unit variant Union::Name").
template <class T, VariantShape Shape>
struct Alternative {
  using type = T;
  static constexpr VariantShape shape = Shape;
  std::string_view spelling;
  std::string_view name;
};

namespace detail {
template <class T>
constexpr std::string_view default_variant_name(std::string_view spelling) {
  if constexpr (requires { Codec<T>::name; }) {
    return Codec<T>::name;
  } else {
    return spelling;
  }
}
}  // namespace detail

template <class T>
constexpr Alternative<T, VariantShape::Unit> unit_variant(std::string_view spelling, std::string_view name = {}) {
  return {spelling, name.empty() ? spelling : name};
}
template <class T>
constexpr Alternative<T, VariantShape::Newtype> newtype_variant(std::string_view spelling, std::string_view name = {}) {
  return {spelling, name.empty() ? detail::default_variant_name<T>(spelling) : name};
}
template <class T>
constexpr Alternative<T, VariantShape::Struct> struct_variant(std::string_view spelling, std::string_view name = {}) {
  return {spelling, name.empty() ? detail::default_variant_name<T>(spelling) : name};
}
template <class T>
constexpr Alternative<T, VariantShape::Untagged> alternative() {
  return {{}, {}};
}

struct ExternallyTagged {};
struct InternallyTagged {
  std::string_view tag;
};
struct AdjacentlyTagged {
  std::string_view tag;
  std::string_view content;
  Unknown unknown = Unknown::Skip;
};
struct Untagged {};

inline constexpr ExternallyTagged externally_tagged{};
constexpr InternallyTagged internally_tagged(std::string_view tag) { return {tag}; }
constexpr AdjacentlyTagged adjacently_tagged(std::string_view tag, std::string_view content,
                                             Unknown unknown = Unknown::Skip) {
  return {tag, content, unknown};
}
inline constexpr Untagged untagged{};

namespace detail {

template <class T>
concept UnitEnumCodec = std::is_enum_v<T> && requires {
  Codec<T>::spellings;
};

template <class T>
concept UnionCodec = requires {
  Codec<T>::variants;
  Codec<T>::tagging;
  { Codec<T>::name } -> std::convertible_to<std::string_view>;
};

// ---- Unit enums ----

template <class E>
struct SpellingNames {
  static constexpr auto& table = Codec<E>::spellings;
  static constexpr std::array<std::string_view, std::tuple_size_v<std::remove_cvref_t<decltype(table)>>> names = [] {
    std::array<std::string_view, std::tuple_size_v<std::remove_cvref_t<decltype(table)>>> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = table[i].text;
    return out;
  }();
  static int find(std::string_view text) noexcept {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == text) return static_cast<int>(i);
    }
    return -1;
  }
};

/// The value beside a unit variant's name: null (or `{}` from buffered content).
[[nodiscard]] inline Result<void> read_unit(Source& source) {
  auto found = LUMIVALE_TRY(source.take_scalar());
  if (found.kind == Scalar::Kind::Null) return {};
  if (found.kind == Scalar::Kind::Object && source.origin() == Origin::Content && found.length == 0) return {};
  return std::unexpected(wrong_type(source, found, "unit"));
}

/// Reads the name of a unit enum; `index` is -1 for an unknown string when
/// `keep_unknown`, whose text goes to `unknown`.
template <class E>
[[nodiscard]] Result<void> read_spelling(Source& source, int& index, bool keep_unknown, std::string* unknown) {
  auto tag = LUMIVALE_TRY(source.begin_enum());
  index = SpellingNames<E>::find(tag.name);
  if (index < 0) {
    if (!keep_unknown || tag.has_value) {
      return std::unexpected(source.fix(msg::unknown_variant(tag.name, SpellingNames<E>::names)));
    }
    unknown->assign(tag.name);
  }
  if (tag.has_value) {
    if (auto r = read_unit(source); !r) return r;
    if (auto r = source.end_enum(); !r) return r;
  }
  return {};
}

template <class E>
[[nodiscard]] Result<void> read_unit_enum(Source& source, E& out) {
  int index = -1;
  if (auto r = read_spelling<E>(source, index, false, nullptr); !r) return r;
  out = Codec<E>::spellings[static_cast<std::size_t>(index)].value;
  return {};
}

template <class E>
std::string_view spelling_of(E value) {
  for (const auto& s : Codec<E>::spellings) {
    if (s.value == value) return s.text;
  }
  return {};
}

template <class E>
void write_unit_enum(TextWriter& writer, E value) {
  std::string_view text = spelling_of(value);
  if (text.data() == nullptr) return writer.null();  // an enumerator without a spelling
  writer.string(text);
}

template <class E>
Value make_unit_enum(E value) {
  std::string_view text = spelling_of(value);
  if (text.data() == nullptr) return Value();
  return Value(text);
}

// ---- std::variant access ----

template <class... Ts>
std::variant<Ts...>& as_variant(std::variant<Ts...>& v) {
  return v;
}
template <class... Ts>
const std::variant<Ts...>& as_variant(const std::variant<Ts...>& v) {
  return v;
}
template <class U>
using variant_of_t = std::remove_cvref_t<decltype(as_variant(std::declval<U&>()))>;

template <class T, class Variant>
struct VariantIndex;
template <class T, class... Ts>
struct VariantIndex<T, std::variant<Ts...>> {
  static constexpr std::size_t value = [] {
    constexpr bool same[] = {std::is_same_v<T, Ts>...};
    std::size_t found = sizeof...(Ts);
    std::size_t count = 0;
    for (std::size_t i = 0; i < sizeof...(Ts); ++i) {
      if (same[i]) {
        found = i;
        ++count;
      }
    }
    return count == 1 ? found : sizeof...(Ts);
  }();
  static_assert(value < sizeof...(Ts), "each alternative must be a distinct type of the union's std::variant");
};

template <class U>
using variants_t = std::remove_cvref_t<decltype(Codec<U>::variants)>;
template <class U, std::size_t I>
using alternative_t = std::remove_cvref_t<std::tuple_element_t<I, variants_t<U>>>;
template <class U>
inline constexpr std::size_t alternative_count_v = std::tuple_size_v<variants_t<U>>;

template <class U>
struct UnionTable {
  static constexpr std::size_t count = alternative_count_v<U>;
  static constexpr std::array<std::string_view, count> spellings = [] {
    std::array<std::string_view, count> out{};
    [&]<std::size_t... I>(std::index_sequence<I...>) { ((out[I] = std::get<I>(Codec<U>::variants).spelling), ...); }
    (std::make_index_sequence<count>{});
    return out;
  }();
  static int find(std::string_view text) noexcept {
    for (std::size_t i = 0; i < count; ++i) {
      if (spellings[i] == text) return static_cast<int>(i);
    }
    return -1;
  }
  /// Which alternative holds each index of the std::variant.
  static constexpr std::array<std::size_t, std::variant_size_v<variant_of_t<U>>> alternative_of_index = [] {
    std::array<std::size_t, std::variant_size_v<variant_of_t<U>>> out{};
    for (auto& o : out) o = count;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      ((out[VariantIndex<typename alternative_t<U, I>::type, variant_of_t<U>>::value] = I), ...);
    }
    (std::make_index_sequence<count>{});
    return out;
  }();
};

template <class U, std::size_t I>
void store_alternative(U& out, typename alternative_t<U, I>::type&& value) {
  using T = typename alternative_t<U, I>::type;
  as_variant(out).template emplace<VariantIndex<T, variant_of_t<U>>::value>(std::move(value));
}

/// Calls `fn(std::integral_constant<I>)` for the alternative at runtime index `i`.
template <class U, class Fn>
[[nodiscard]] Result<void> with_alternative(std::size_t i, Fn&& fn) {
  Result<void> result;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (void)((i == I ? (result = fn(std::integral_constant<std::size_t, I>{}), true) : false) || ...);
  }
  (std::make_index_sequence<alternative_count_v<U>>{});
  return result;
}

/// The content of alternative I read from `source` as its shape says.
template <class U, std::size_t I>
[[nodiscard]] Result<void> read_alternative_content(Source& source, U& out) {
  using A = alternative_t<U, I>;
  using T = typename A::type;
  constexpr const auto& alt = std::get<I>(Codec<U>::variants);
  T value{};
  if constexpr (A::shape == VariantShape::Struct) {
    if (auto r = read_record<T>(source, value, {Codec<U>::name, alt.name}); !r) return r;
  } else if constexpr (A::shape == VariantShape::Unit) {
    if (auto r = read_unit(source); !r) return r;
  } else {
    if (auto r = read_value(source, value); !r) return r;
  }
  store_alternative<U, I>(out, std::move(value));
  return {};
}

/// The name of a variant from a tag value: a string, or from buffered content
/// also an unsigned index.
template <class U>
[[nodiscard]] Result<std::size_t> read_variant_identifier(Source& source) {
  using Table = UnionTable<U>;
  auto found = LUMIVALE_TRY(source.take_scalar());
  if (found.kind == Scalar::Kind::String) {
    int index = Table::find(found.string);
    if (index < 0) return std::unexpected(source.fix(msg::unknown_variant(found.string, Table::spellings)));
    return static_cast<std::size_t>(index);
  }
  if (found.kind == Scalar::Kind::U64 && source.origin() == Origin::Content) {
    if (found.u64 < Table::count) return static_cast<std::size_t>(found.u64);
    return std::unexpected(source.fix(msg::invalid_value(Unexpected::of_unsigned(found.u64),
                                                         "variant index 0 <= i < " + std::to_string(Table::count))));
  }
  return std::unexpected(wrong_type(source, found, "variant identifier"));
}

// ---- Externally tagged ----

template <class U>
[[nodiscard]] Result<void> read_external(Source& source, U& out) {
  auto tag = LUMIVALE_TRY(source.begin_enum());
  const int index = UnionTable<U>::find(tag.name);
  if (index < 0) return std::unexpected(source.fix(msg::unknown_variant(tag.name, UnionTable<U>::spellings)));
  const bool has_value = tag.has_value;
  auto read = with_alternative<U>(
      static_cast<std::size_t>(index), [&]<std::size_t I>(std::integral_constant<std::size_t, I>) -> Result<void> {
        using A = alternative_t<U, I>;
        using T = typename A::type;
        if (!has_value) {
          if constexpr (A::shape == VariantShape::Unit) {
            store_alternative<U, I>(out, T{});
            return {};
          } else {
            return std::unexpected(
                msg::invalid_type(Unexpected::of(Unexpected::Kind::UnitVariant),
                                  A::shape == VariantShape::Struct ? "struct variant" : "newtype variant"));
          }
        }
        return read_alternative_content<U, I>(source, out);
      });
  if (!read) return read;
  if (has_value) return source.end_enum();
  return {};
}

// ---- Internally tagged ----

template <class U>
[[nodiscard]] Result<void> read_internal(Source& source, U& out) {
  constexpr std::string_view tag = Codec<U>::tagging.tag;
  auto kind = LUMIVALE_TRY(source.peek());
  std::optional<std::size_t> variant;
  Content rest;
  if (kind == NodeKind::Object) {
    if (auto r = source.begin_object(); !r) return r;
    Content::Map entries;
    entries.reserve(std::min<std::size_t>(source.size_hint(), 16384));
    for (bool first = true;; first = false) {
      auto key = source.next_key(first);
      if (!key) return std::unexpected(source.fail_object(std::move(key).error()));
      if (!*key) break;
      if (**key == tag) {
        if (variant) return std::unexpected(source.fail_object(msg::duplicate_field(tag)));
        auto index = read_variant_identifier<U>(source);
        if (!index) return std::unexpected(source.fail_object(std::move(index).error()));
        variant = *index;
        continue;
      }
      std::string name(**key);
      auto value = source.buffer_value();
      if (!value) return std::unexpected(source.fail_object(std::move(value).error()));
      entries.push_back({std::move(name), std::move(*value)});
    }
    if (auto r = source.end_object(); !r) return r;
    if (!variant) return std::unexpected(source.fix(msg::missing_field(tag)));
    rest = Content(std::move(entries));
  } else if (kind == NodeKind::Array) {
    if (auto r = source.begin_array(); !r) return r;
    auto more = source.next_element(true);
    if (!more) return std::unexpected(source.fail_array(std::move(more).error()));
    if (!*more) return std::unexpected(source.fail_array(msg::missing_field(tag)));
    auto index = read_variant_identifier<U>(source);
    if (!index) return std::unexpected(source.fail_array(std::move(index).error()));
    variant = *index;
    Content::Seq items;
    for (;;) {
      auto next = source.next_element(false);
      if (!next) return std::unexpected(source.fail_array(std::move(next).error()));
      if (!*next) break;
      auto value = source.buffer_value();
      if (!value) return std::unexpected(source.fail_array(std::move(value).error()));
      items.push_back(std::move(*value));
    }
    if (auto r = source.end_array(); !r) return r;
    rest = Content(std::move(items));
  } else {
    return std::unexpected(source.invalid_type(std::string("internally tagged enum ") + std::string(Codec<U>::name)));
  }
  // The variant reads from the buffer; its errors carry no position of their own.
  ContentSource inner(rest, source.keeping());
  return with_alternative<U>(*variant, [&]<std::size_t I>(std::integral_constant<std::size_t, I>) -> Result<void> {
    using A = alternative_t<U, I>;
    if constexpr (A::shape == VariantShape::Unit) {
      // Any map; a sequence only when empty.
      if (rest.kind() == Content::Kind::Seq && !rest.as_seq().empty()) {
        return std::unexpected(msg::invalid_length(rest.as_seq().size(), msg::expected_in_sequence(0)));
      }
      store_alternative<U, I>(out, typename A::type{});
      return {};
    } else {
      return read_alternative_content<U, I>(inner, out);
    }
  });
}

// ---- Adjacently tagged ----

template <class U, std::size_t I>
[[nodiscard]] Result<void> read_adjacent_content(Source& source, U& out) {
  using A = alternative_t<U, I>;
  if constexpr (A::shape == VariantShape::Unit) {
    constexpr const auto& alt = std::get<I>(Codec<U>::variants);
    auto found = LUMIVALE_TRY(source.take_scalar());
    if (found.kind != Scalar::Kind::Null) {
      return std::unexpected(
          wrong_type(source, found, "unit variant " + std::string(Codec<U>::name) + "::" + std::string(alt.name)));
    }
    store_alternative<U, I>(out, typename A::type{});
    return {};
  } else {
    return read_alternative_content<U, I>(source, out);
  }
}

template <class U>
[[nodiscard]] Result<void> read_adjacent(Source& source, U& out) {
  constexpr AdjacentlyTagged tagging = Codec<U>::tagging;
  const std::string expected = "adjacently tagged enum " + std::string(Codec<U>::name);
  auto kind = LUMIVALE_TRY(source.peek());
  auto read_content_of = [&](Source& from, std::size_t variant) {
    return with_alternative<U>(variant, [&]<std::size_t I>(std::integral_constant<std::size_t, I>) {
      return read_adjacent_content<U, I>(from, out);
    });
  };
  if (kind == NodeKind::Array) {
    if (auto r = source.begin_array(); !r) return r;
    auto more = source.next_element(true);
    if (!more) return std::unexpected(source.fail_array(std::move(more).error()));
    if (!*more) return std::unexpected(source.fail_array(msg::invalid_length(0, expected)));
    auto variant = read_variant_identifier<U>(source);
    if (!variant) return std::unexpected(source.fail_array(std::move(variant).error()));
    more = source.next_element(false);
    if (!more) return std::unexpected(source.fail_array(std::move(more).error()));
    if (!*more) return std::unexpected(source.fail_array(msg::invalid_length(1, expected)));
    if (auto r = read_content_of(source, *variant); !r) return std::unexpected(source.fail_array(std::move(r).error()));
    if (auto r = source.end_record_array(2); !r) return std::unexpected(source.fail_array(std::move(r).error()));
    return {};
  }
  if (kind != NodeKind::Object) return std::unexpected(source.invalid_type(expected));

  if (auto r = source.begin_object(); !r) return r;
  std::optional<std::size_t> variant;
  std::optional<Content> buffered;
  bool content_read = false;
  auto fail = [&](Error e) { return std::unexpected(source.fail_object(std::move(e))); };
  for (bool first = true;; first = false) {
    auto key = source.next_key(first);
    if (!key) return fail(std::move(key).error());
    if (!*key) break;
    if (**key == tagging.tag) {
      if (variant) return fail(msg::duplicate_field(tagging.tag));
      int index = -1;
      // The tag in the object form is a unit enum: a string or {"name": null}.
      auto tag = source.begin_enum();
      if (!tag) return fail(std::move(tag).error());
      index = UnionTable<U>::find(tag->name);
      if (index < 0) return fail(source.fix(msg::unknown_variant(tag->name, UnionTable<U>::spellings)));
      if (tag->has_value) {
        if (auto r = read_unit(source); !r) return fail(std::move(r).error());
        if (auto r = source.end_enum(); !r) return fail(std::move(r).error());
      }
      variant = static_cast<std::size_t>(index);
      if (buffered) {
        ContentSource inner(*buffered, source.keeping());
        if (auto r = read_content_of(inner, *variant); !r) return fail(std::move(r).error());
        content_read = true;
      }
    } else if (**key == tagging.content) {
      if (content_read || buffered) return fail(msg::duplicate_field(tagging.content));
      if (variant) {
        if (auto r = read_content_of(source, *variant); !r) return fail(std::move(r).error());
        content_read = true;
      } else {
        auto value = source.buffer_value();
        if (!value) return fail(std::move(value).error());
        buffered = std::move(*value);
      }
    } else if (tagging.unknown == Unknown::Refuse) {
      return fail(msg::invalid_value(Unexpected::of_string(**key), "\"" + std::string(tagging.tag) + "\" or \"" +
                                                                       std::string(tagging.content) + "\""));
    } else {
      if (auto r = source.skip_value(); !r) return fail(std::move(r).error());
    }
  }
  if (auto r = source.end_object(); !r) return r;
  if (!variant) return std::unexpected(source.fix(msg::missing_field(tagging.tag)));
  if (!content_read) {
    Result<void> unit =
        with_alternative<U>(*variant, [&]<std::size_t I>(std::integral_constant<std::size_t, I>) -> Result<void> {
          using A = alternative_t<U, I>;
          if constexpr (A::shape == VariantShape::Unit) {
            store_alternative<U, I>(out, typename A::type{});
            return {};
          } else {
            return std::unexpected(msg::missing_field(tagging.content));
          }
        });
    if (!unit) return std::unexpected(source.fix(std::move(unit).error()));
  }
  return {};
}

// ---- Untagged ----

template <class U>
[[nodiscard]] Result<void> read_untagged(Source& source, U& out) {
  const Content* node = source.borrow_content();
  Content buffered;
  if (!node) {
    auto value = LUMIVALE_TRY(source.buffer_value());
    buffered = std::move(value);
    node = &buffered;
  }
  const Keeping keeping = source.keeping();
  bool matched = false;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    auto attempt = [&]<std::size_t J>(std::integral_constant<std::size_t, J>) -> bool {
      using T = typename alternative_t<U, J>::type;
      T value{};
      if constexpr (J + 1 == alternative_count_v<U>) {
        ContentSource inner(*node, keeping);
        if (!read_value(inner, value)) return false;
      } else {
        // Only a trial: an alternative that fails must leave the node whole for
        // the next, so trees it would keep are left out, and read once it reads.
        bool left_out = false;
        ContentSource trial(*node, {Keeping::Mode::Trial, &left_out});
        if (!read_value(trial, value)) return false;
        if (left_out && keeping.mode == Keeping::Mode::Trial) {
          *keeping.left_out = true;
        } else if (left_out) {
          value = T{};
          ContentSource inner(*node, keeping);
          if (!read_value(inner, value)) return false;
        }
      }
      store_alternative<U, J>(out, std::move(value));
      return true;
    };
    matched = (attempt(std::integral_constant<std::size_t, I>{}) || ...);
  }
  (std::make_index_sequence<alternative_count_v<U>>{});
  if (!matched) return std::unexpected(msg::no_variant_matched(Codec<U>::name));
  return {};
}

template <class U>
[[nodiscard]] Result<void> read_union(Source& source, U& out) {
  using Tagging = std::remove_cvref_t<decltype(Codec<U>::tagging)>;
  if constexpr (std::is_same_v<Tagging, ExternallyTagged>) {
    return read_external(source, out);
  } else if constexpr (std::is_same_v<Tagging, InternallyTagged>) {
    return read_internal(source, out);
  } else if constexpr (std::is_same_v<Tagging, AdjacentlyTagged>) {
    return read_adjacent(source, out);
  } else {
    static_assert(std::is_same_v<Tagging, Untagged>, "tagging must be one of the four union taggings");
    return read_untagged(source, out);
  }
}

// ---- Writing unions ----

/// Calls `fn(integral_constant<I>, const T&)` for the alternative that `value` holds.
template <class U, class Fn>
void visit_alternative(const U& value, Fn&& fn) {
  const auto& v = as_variant(value);
  const std::size_t alternative = UnionTable<U>::alternative_of_index[v.index()];
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (void)((alternative == I
                ? (fn(std::integral_constant<std::size_t, I>{},
                      std::get<VariantIndex<typename alternative_t<U, I>::type, variant_of_t<U>>::value>(v)),
                   true)
                : false) ||
           ...);
  }
  (std::make_index_sequence<alternative_count_v<U>>{});
}

template <class U>
void write_union(TextWriter& writer, const U& value) {
  using Tagging = std::remove_cvref_t<decltype(Codec<U>::tagging)>;
  visit_alternative(value, [&]<std::size_t I>(std::integral_constant<std::size_t, I>, const auto& held) {
    using A = alternative_t<U, I>;
    constexpr const auto& alt = std::get<I>(Codec<U>::variants);
    auto write_content = [&] {
      if constexpr (A::shape == VariantShape::Struct) {
        write_record(writer, held);
      } else if constexpr (A::shape != VariantShape::Unit) {
        write_value(writer, held);
      }
    };
    if constexpr (std::is_same_v<Tagging, Untagged>) {
      write_value(writer, held);
    } else if constexpr (std::is_same_v<Tagging, ExternallyTagged>) {
      if constexpr (A::shape == VariantShape::Unit) {
        writer.string(alt.spelling);
      } else {
        writer.begin_object();
        writer.key(alt.spelling);
        write_content();
        writer.end_object();
      }
    } else if constexpr (std::is_same_v<Tagging, InternallyTagged>) {
      writer.begin_object();
      writer.key(Codec<U>::tagging.tag);
      writer.string(alt.spelling);
      if constexpr (A::shape != VariantShape::Unit) write_inline(writer, held);
      writer.end_object();
    } else {
      writer.begin_object();
      writer.key(Codec<U>::tagging.tag);
      writer.string(alt.spelling);
      if constexpr (A::shape != VariantShape::Unit) {
        writer.key(Codec<U>::tagging.content);
        write_content();
      }
      writer.end_object();
    }
  });
}

template <class U>
Value make_union(const U& value) {
  using Tagging = std::remove_cvref_t<decltype(Codec<U>::tagging)>;
  Value out;
  visit_alternative(value, [&]<std::size_t I>(std::integral_constant<std::size_t, I>, const auto& held) {
    using A = alternative_t<U, I>;
    constexpr const auto& alt = std::get<I>(Codec<U>::variants);
    auto content = [&] {
      if constexpr (A::shape == VariantShape::Struct) {
        return make_record(held);
      } else if constexpr (A::shape != VariantShape::Unit) {
        return make_value(held);
      } else {
        return Value();
      }
    };
    if constexpr (std::is_same_v<Tagging, Untagged>) {
      out = make_value(held);
    } else if constexpr (std::is_same_v<Tagging, ExternallyTagged>) {
      if constexpr (A::shape == VariantShape::Unit) {
        out = Value(alt.spelling);
      } else {
        Object object;
        object.insert(std::string(alt.spelling), content());
        out = Value(std::move(object));
      }
    } else if constexpr (std::is_same_v<Tagging, InternallyTagged>) {
      std::vector<Member> members;
      members.push_back({std::string(Codec<U>::tagging.tag), Value(alt.spelling)});
      if constexpr (A::shape != VariantShape::Unit) make_inline(members, held);
      out = Value(Object::from_members(std::move(members)));
    } else {
      Object object;
      object.insert(std::string(Codec<U>::tagging.tag), Value(alt.spelling));
      if constexpr (A::shape != VariantShape::Unit) object.insert(std::string(Codec<U>::tagging.content), content());
      out = Value(std::move(object));
    }
  });
  return out;
}

// ---- Flattened members ----

template <class V>
void write_inline(TextWriter& writer, const V& value) {
  if constexpr (is_string_map_v<V>) {
    for (const auto& [key, item] : value) {
      writer.key(key);
      write_value(writer, item);
    }
  } else if constexpr (RecordCodec<V>) {
    write_record_members(writer, value);
  } else if constexpr (UnionCodec<V> &&
                       std::is_same_v<std::remove_cvref_t<decltype(Codec<V>::tagging)>, InternallyTagged>) {
    visit_alternative(value, [&]<std::size_t I>(std::integral_constant<std::size_t, I>, const auto& held) {
      using A = alternative_t<V, I>;
      writer.key(Codec<V>::tagging.tag);
      writer.string(std::get<I>(Codec<V>::variants).spelling);
      if constexpr (A::shape != VariantShape::Unit) write_inline(writer, held);
    });
  } else {
    static_assert(always_false_v<V>,
                  "a flattened member must be a record, a std::map with string keys or an "
                  "internally tagged union");
  }
}

template <class V>
void make_inline(std::vector<Member>& members, const V& value) {
  if constexpr (is_string_map_v<V>) {
    for (const auto& [key, item] : value) members.push_back({key, make_value(item)});
  } else if constexpr (RecordCodec<V>) {
    make_record_members(members, value);
  } else if constexpr (UnionCodec<V> &&
                       std::is_same_v<std::remove_cvref_t<decltype(Codec<V>::tagging)>, InternallyTagged>) {
    visit_alternative(value, [&]<std::size_t I>(std::integral_constant<std::size_t, I>, const auto& held) {
      using A = alternative_t<V, I>;
      members.push_back({std::string(Codec<V>::tagging.tag), Value(std::get<I>(Codec<V>::variants).spelling)});
      if constexpr (A::shape != VariantShape::Unit) make_inline(members, held);
    });
  } else {
    static_assert(always_false_v<V>,
                  "a flattened member must be a record, a std::map with string keys or an "
                  "internally tagged union");
  }
}

}  // namespace detail

// ---- Open enums ----

template <class E>
struct Codec<OpenEnum<E>> {
  [[nodiscard]] static Result<void> read(Source& source, OpenEnum<E>& out) {
    int index = -1;
    std::string unknown;
    if (auto r = detail::read_spelling<E>(source, index, true, &unknown); !r) return r;
    out = index >= 0 ? OpenEnum<E>(Codec<E>::spellings[static_cast<std::size_t>(index)].value)
                     : OpenEnum<E>::unknown(std::move(unknown));
    return {};
  }
  static void write_text(TextWriter& writer, const OpenEnum<E>& value) {
    if (value.is_known()) {
      detail::write_unit_enum(writer, value.known());
    } else {
      writer.string(value.unknown_text());
    }
  }
  static Value to_value(const OpenEnum<E>& value) {
    return value.is_known() ? detail::make_unit_enum(value.known()) : Value(value.unknown_text());
  }
};

}  // namespace lumivale::json
