// The one error every JSON read gives, and the builders of its message texts.
//
// A read returns `Result<T>`: the value, or an `Error` whose `message` is one of
// the fixed texts below ("missing field `a`", "invalid type: null, expected a
// string", "trailing characters", ...). Errors met while reading JSON text also
// carry the line and column where reading stood; `display()` appends them as
// " at line L column C". Codecs build their errors with the `msg::` functions so
// that every text of the program is spelled in one place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace lumivale::json {

enum class ErrorKind : std::uint8_t {
  Syntax,            ///< malformed JSON text; always carries a position
  InvalidType,       ///< "invalid type: FOUND, expected WHAT"
  InvalidValue,      ///< "invalid value: FOUND, expected WHAT"
  InvalidLength,     ///< "invalid length N, expected WHAT"
  UnknownVariant,    ///< a spelling or tag outside the declared list
  UnknownField,      ///< an undeclared key in a record that refuses them
  MissingField,      ///< a required key absent
  DuplicateField,    ///< a declared key given twice
  NoVariantMatched,  ///< no alternative of an untagged union read
  Custom,            ///< a text fixed by a codec's own check
};

struct Error {
  ErrorKind kind = ErrorKind::Custom;
  std::string message;
  std::uint32_t line = 0;  ///< 1-based; 0 when the error carries no position
  std::uint32_t column = 0;

  bool has_position() const noexcept { return line != 0; }
  /// The text shown to the user: the message, then " at line L column C" when placed.
  std::string display() const;
  /// The variant's name and the display text, for logs and test failures.
  std::string debug() const;

  friend bool operator==(const Error&, const Error&) = default;
};

template <class T>
using Result = std::expected<T, Error>;

/// The syntax errors of JSON text.
enum class Syntax : std::uint8_t {
  EofWhileParsingValue,
  EofWhileParsingList,
  EofWhileParsingObject,
  EofWhileParsingString,
  ExpectedColon,
  ExpectedListCommaOrEnd,
  ExpectedObjectCommaOrEnd,
  ExpectedIdent,
  ExpectedValue,
  InvalidEscape,
  InvalidNumber,
  NumberOutOfRange,
  InvalidUnicodeCodePoint,
  ControlCharacterInString,
  KeyMustBeAString,
  LoneLeadingSurrogate,
  UnexpectedEndOfHexEscape,
  TrailingComma,
  TrailingCharacters,
  RecursionLimitExceeded,
};

std::string_view syntax_text(Syntax code) noexcept;

/// What a reader found where it wanted something else: the FOUND part of the
/// "invalid type" and "invalid value" messages.
struct Unexpected {
  enum class Kind : std::uint8_t {
    Null,
    Bool,
    Unsigned,
    Signed,
    Float,
    String,
    Sequence,
    Map,
    UnitVariant,
    NewtypeVariant,
    // Kinds that never come from JSON; only their wording exists.
    Char,
    Bytes,
    Option,
    NewtypeStruct,
  };
  Kind kind = Kind::Null;
  bool boolean = false;
  std::uint64_t unsigned_value = 0;
  std::int64_t signed_value = 0;
  double float_value = 0;
  std::string_view text;  ///< the string or character

  static Unexpected null() noexcept { return {}; }
  static Unexpected of(Kind kind) noexcept {
    Unexpected u;
    u.kind = kind;
    return u;
  }
  static Unexpected of_bool(bool b) noexcept {
    Unexpected u = of(Kind::Bool);
    u.boolean = b;
    return u;
  }
  static Unexpected of_unsigned(std::uint64_t v) noexcept {
    Unexpected u = of(Kind::Unsigned);
    u.unsigned_value = v;
    return u;
  }
  static Unexpected of_signed(std::int64_t v) noexcept {
    Unexpected u = of(Kind::Signed);
    u.signed_value = v;
    return u;
  }
  static Unexpected of_float(double v) noexcept {
    Unexpected u = of(Kind::Float);
    u.float_value = v;
    return u;
  }
  static Unexpected of_string(std::string_view s) noexcept {
    Unexpected u = of(Kind::String);
    u.text = s;
    return u;
  }
};

/// "null", "boolean `true`", "integer `-3`", "floating point `2.0`",
/// "string \"a\\\"b\"", "sequence", "map", "unit variant", ...
std::string describe(const Unexpected& found);

/// A text between double quotes with quotes, backslashes, control and
/// non-printable characters escaped (`\"`, `\\`, `\t`, `\r`, `\n`, `\0`, `\u{7f}`).
std::string quote_for_message(std::string_view text);

/// "`a`", "`a` or `b`", "one of `a`, `b`, `c`".
std::string name_list(std::span<const std::string_view> names);

namespace msg {

[[nodiscard]] Error syntax(Syntax code);
[[nodiscard]] Error missing_field(std::string_view key);
[[nodiscard]] Error duplicate_field(std::string_view key);
[[nodiscard]] Error unknown_field(std::string_view key, std::span<const std::string_view> expected);
[[nodiscard]] Error unknown_variant(std::string_view variant, std::span<const std::string_view> expected);
[[nodiscard]] Error invalid_type(const Unexpected& found, std::string_view expected);
[[nodiscard]] Error invalid_value(const Unexpected& found, std::string_view expected);
[[nodiscard]] Error invalid_length(std::size_t length, std::string_view expected);
[[nodiscard]] Error no_variant_matched(std::string_view union_name);
[[nodiscard]] Error custom(std::string text);
/// Texts of a broken reader; no input produces them.
[[nodiscard]] Error value_missing();
[[nodiscard]] Error fewer_elements_in_map(std::size_t length);

/// "struct NAME" / "struct variant NAME::VARIANT".
std::string expected_struct(std::string_view name, std::string_view variant = {});
/// "struct NAME with N elements" ("with 1 element").
std::string expected_struct_elements(std::string_view name, std::string_view variant, std::size_t count);
/// "K elements in sequence" ("1 element in sequence").
std::string expected_in_sequence(std::size_t count);

}  // namespace msg

}  // namespace lumivale::json
