// Typed JSON: one `Codec<T>` per record, enum or union gives its reader (from
// JSON text, a value tree or buffered content), its text writer (members in
// declaration order, compact or pretty) and its value writer (members sorted by
// key, as printed in deck.json), all from one declaration.
//
// ---- Records --------------------------------------------------------------------
//
// A record codec names the record (used in messages: "struct BackgroundImage",
// "struct BackgroundImage with 4 elements") and lists its fields in declaration
// order. Each field descriptor is `field<&T::member>("key", attributes...)`,
// where the attributes (field.hpp) are a presence, a write rule and a value
// adapter, each optional:
//
//   namespace lumivale::json {
//   template <> struct Codec<BackgroundImage> {
//     static constexpr std::string_view name = "BackgroundImage";
//     static constexpr Unknown unknown = Unknown::Skip;        // or Refuse; Skip if left out
//     static constexpr auto fields = std::make_tuple(
//         field<&BackgroundImage::asset>("asset"),                       // required
//         field<&BackgroundImage::fit>("fit", dflt(ImageFit::Cover)),
//         field<&BackgroundImage::opacity>("opacity", dflt(1.0f), write::unless_eq(1.0f)),
//         field<&BackgroundImage::overlay>("overlay", write::when_present));  // std::optional: optional
//   };
//   }
//
// A record codec may also declare `static Result<void> finish(T&)`, called after
// every successful read of the record, to normalise it or refuse it as a whole
// (its error takes the reader's position like any other).
//
// Without attributes a field is required, or optional when its member is a
// std::optional, and always written (an absent optional as null). Presences:
// required, optional, optional_may_end, dflt(v), dflt(), dflt_from(fn), skipped,
// array_form(p); `dflt(v)` takes a constant expression, `dflt_from` anything
// else. Write rules: write::always, when_present, null_when_absent,
// unless_empty, when_true, unless_eq(v), never. Adapters: as_usize,
// clamped(lo, hi), lenient, via_value, raw, with<C>, flatten, checked(fn).
// A field read through functions instead of a member:
//   field("name", accessor([](const T& t) { return t.name(); },
//                          [](T& t, std::string v) { t.set_name(std::move(v)); }))
//
// Codecs are specialisations in namespace lumivale::json; the types they read
// must be default-constructible.
//
// Member types may be bool, any integer width (messages name u8..u64, i8..i64),
// float (f32 rules), double (f64 rules), std::string, std::optional<T>,
// std::vector<T>, std::set<T>, std::map<std::string, T>, std::array<T, N>,
// std::pair<A, B>, Value, RawJson, OpaqueJson, and any type with a Codec.
//
// ---- Unit enums ------------------------------------------------------------------
//
//   template <> struct Codec<ImageFit> {
//     static constexpr auto spellings = spelling_table<ImageFit>(
//         {{ImageFit::Fill, "fill"}, {ImageFit::Cover, "cover"}, {ImageFit::Contain, "contain"}});
//   };
//
// `OpenEnum<ImageFit>` then also keeps strings that are no spelling.
//
// ---- Unions ------------------------------------------------------------------------
//
// A union type is a std::variant or derives from one, each alternative a distinct
// type:  struct GradientKind : std::variant<Linear, Radial> { using variant::variant; };
// Its codec names it, says how it is tagged and lists the alternatives with their
// spellings. An alternative is `unit_variant<T>("s")` (no content; T is an empty
// struct), `newtype_variant<T>("s")` (content read by Codec<T>: "struct T"),
// `struct_variant<T>("s")` (Codec<T>'s fields, named "struct variant U::Name"
// after Codec<T>::name), or for untagged unions `alternative<T>()`, tried in
// order. A second argument overrides the name used in messages.
//
//   template <> struct Codec<GradientKind> {
//     static constexpr std::string_view name = "GradientKind";
//     static constexpr auto tagging = internally_tagged("type");
//     // or: externally_tagged, adjacently_tagged("type", "value"[, Unknown::Refuse]), untagged
//     static constexpr auto variants = std::make_tuple(
//         struct_variant<Linear>("linear"), struct_variant<Radial>("radial"));
//   };
//
// A record field with the `flatten` adapter holds entries that stand beside the
// record's own in one object: an internally tagged union or a record (read from
// the undeclared entries once the object is read), or a std::map<std::string, X>
// that takes every undeclared member (with X = OpaqueJson, their text is kept).
//
// Positions: an error met in JSON text ends in " at line L column C". A tagged
// or untagged union reads its variant from buffered content, so an error inside
// the variant has no position of its own; it takes the position of the first
// enclosing read of text it leaves (none when the union is the whole text).
//
// ---- Codecs of your own ----------------------------------------------------------
//
// Any type can instead give the three operations itself. A reader takes its
// value from the source and places its own errors with `source.fix`, so that
// read from text they end in " at line L column C" like every reading error:
//
//   template <> struct Codec<Ulid> {
//     static Result<void> read(Source& source, Ulid& out) {
//       auto text = LUMIVALE_TRY(json::read<std::string>(source));  // "invalid type: ..., expected a string"
//       auto ulid = Ulid::parse(text);
//       if (!ulid) return std::unexpected(source.fix(msg::custom(ulid.error().text())));
//       out = *ulid;
//       return {};
//     }
//     static void write_text(TextWriter& writer, const Ulid& value) { writer.string(value.text()); }
//     static Value to_value(const Ulid& value) { return Value(value.text()); }
//   };
//
// `source.take_scalar()` gives the next scalar (arrays and objects are only
// reported); `wrong_type(source, scalar, "what")` is the invalid-type error.
//
// ---- Entry points --------------------------------------------------------------------
//
//   Result<Deck> deck = from_text<Deck>(text);        // whole text; errors " at line L column C"
//   Result<Deck> deck = from_value<Deck>(value);      // a value tree; errors without position
//   Result<Deck> deck = from_value<Deck>(std::move(value));  // a tree given up: kept parts moved out
//   Result<Deck> deck = from_content<Deck>(content);  // buffered content
//   Result<Deck> deck = read<Deck>(source);           // one value from any Source
//   std::string text  = to_text(deck);                // compact, declaration order
//   std::string text  = to_text(deck, Layout::Pretty);
//   Value value       = to_value(deck);               // keys sorted; f32 widened to f64
//   std::string file  = print(to_value(deck), Layout::Pretty);   // deck.json
//   write_text(writer, deck);                         // into a TextWriter being written
//
// Errors are values: every read returns `Result<T>` (std::expected<T, Error>);
// `error.display()` gives the text shown to the user.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "lumivale/base/try.hpp"
#include "lumivale/json/codec_base.hpp"
#include "lumivale/json/content.hpp"
#include "lumivale/json/error.hpp"
#include "lumivale/json/field.hpp"
#include "lumivale/json/raw.hpp"
#include "lumivale/json/record.hpp"
#include "lumivale/json/source.hpp"
#include "lumivale/json/standard_codecs.hpp"
#include "lumivale/json/union.hpp"
#include "lumivale/json/value.hpp"
#include "lumivale/json/writer.hpp"

namespace lumivale::json {
namespace detail {

template <class T>
concept CustomCodec = requires(Source& source, T& out, TextWriter& writer, const T& value) {
  { Codec<T>::read(source, out) } -> std::same_as<Result<void>>;
  Codec<T>::write_text(writer, value);
  { Codec<T>::to_value(value) } -> std::convertible_to<Value>;
};

template <class T>
[[nodiscard]] Result<void> read_value(Source& source, T& out) {
  if constexpr (RecordCodec<T>) {
    return read_record<T>(source, out, {Codec<T>::name, {}});
  } else if constexpr (UnitEnumCodec<T>) {
    return read_unit_enum<T>(source, out);
  } else if constexpr (UnionCodec<T>) {
    return read_union<T>(source, out);
  } else if constexpr (CustomCodec<T>) {
    return Codec<T>::read(source, out);
  } else {
    static_assert(always_false_v<T>, "no Codec<T> for this type: declare one (see codec.hpp)");
    return {};
  }
}

template <class T>
void write_value(TextWriter& writer, const T& value) {
  if constexpr (RecordCodec<T>) {
    write_record(writer, value);
  } else if constexpr (UnitEnumCodec<T>) {
    write_unit_enum(writer, value);
  } else if constexpr (UnionCodec<T>) {
    write_union(writer, value);
  } else if constexpr (CustomCodec<T>) {
    Codec<T>::write_text(writer, value);
  } else {
    static_assert(always_false_v<T>, "no Codec<T> for this type: declare one (see codec.hpp)");
  }
}

template <class T>
Value make_value(const T& value) {
  if constexpr (RecordCodec<T>) {
    return make_record(value);
  } else if constexpr (UnitEnumCodec<T>) {
    return make_unit_enum(value);
  } else if constexpr (UnionCodec<T>) {
    return make_union(value);
  } else if constexpr (CustomCodec<T>) {
    return Codec<T>::to_value(value);
  } else {
    static_assert(always_false_v<T>, "no Codec<T> for this type: declare one (see codec.hpp)");
    return Value();
  }
}

}  // namespace detail

/// Reads one value of type T from any source.
template <class T>
[[nodiscard]] Result<T> read(Source& source) {
  T out{};
  LUMIVALE_TRY(detail::read_value(source, out));
  return out;
}

/// Reads a whole JSON text: one value, then only whitespace.
template <class T>
[[nodiscard]] Result<T> from_text(std::string_view text) {
  TextSource source(text);
  T out{};
  LUMIVALE_TRY(detail::read_value(source, out));
  LUMIVALE_TRY(source.finish());
  return out;
}

template <class T>
[[nodiscard]] Result<T> from_value(const Value& value) {
  ValueSource source(value);
  return read<T>(source);
}

/// Reads a tree given up: values kept whole are moved out of it, not copied.
template <class T>
[[nodiscard]] Result<T> from_value(Value&& value) {
  ValueSource source(std::move(value));
  return read<T>(source);
}

template <class T>
[[nodiscard]] Result<T> from_content(const Content& content) {
  ContentSource source(content);
  return read<T>(source);
}

/// Writes `value` into a writer, members in declaration order.
template <class T>
void write_text(TextWriter& writer, const T& value) {
  detail::write_value(writer, value);
}

/// The JSON text of `value`: members in declaration order, compact or pretty.
template <class T>
std::string to_text(const T& value, Layout layout = Layout::Compact) {
  TextWriter writer(layout);
  detail::write_value(writer, value);
  return std::move(writer).take();
}

/// The value tree of `value`: the same members, objects sorted by key.
template <class T>
requires(!std::is_same_v<std::remove_cvref_t<T>, Content>) Value to_value(const T& value) {
  return detail::make_value(value);
}

}  // namespace lumivale::json

// ---- Codecs compiled once --------------------------------------------------------------
//
// A large codec can be compiled in one source file only. Its header names it
// after its Codec<T>, and that one file instantiates it; every other file that
// reads or writes a T, or a record holding one, then calls that copy instead of
// compiling its own. A record also gives its reader and members as the
// variant of a union uses them. T is named as from namespace lumivale::json.
//
//   LUMIVALE_JSON_EXTERN_RECORD(core::Deck)        // deck_json.hpp
//   LUMIVALE_JSON_INSTANTIATE_RECORD(core::Deck)   // deck_json.cpp
//   LUMIVALE_JSON_EXTERN_CODEC(core::Background)   // any other codec
#define LUMIVALE_JSON_CODEC_INSTANCES_(prefix, T)             \
  namespace lumivale::json::detail {                          \
  prefix template Result<void> read_value<T>(Source&, T&);    \
  prefix template void write_value<T>(TextWriter&, const T&); \
  prefix template Value make_value<T>(const T&);              \
  }
#define LUMIVALE_JSON_RECORD_INSTANCES_(prefix, T)                             \
  LUMIVALE_JSON_CODEC_INSTANCES_(prefix, T)                                    \
  namespace lumivale::json::detail {                                           \
  prefix template Result<void> read_record<T>(Source&, T&, RecordLabel);       \
  prefix template void write_record_members<T>(TextWriter&, const T&);         \
  prefix template void make_record_members<T>(std::vector<Member>&, const T&); \
  }
#define LUMIVALE_JSON_EXTERN_CODEC(T) LUMIVALE_JSON_CODEC_INSTANCES_(extern, T)
#define LUMIVALE_JSON_INSTANTIATE_CODEC(T) LUMIVALE_JSON_CODEC_INSTANCES_(, T)
#define LUMIVALE_JSON_EXTERN_RECORD(T) LUMIVALE_JSON_RECORD_INSTANCES_(extern, T)
#define LUMIVALE_JSON_INSTANTIATE_RECORD(T) LUMIVALE_JSON_RECORD_INSTANCES_(, T)
