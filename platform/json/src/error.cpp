#include "lumivale/json/error.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include <fmt/format.h>

#include "lumivale/base/utf8.hpp"
#include "lumivale/json/number.hpp"

namespace lumivale::json {
namespace {

struct CodePointRange {
  char32_t first;
  char32_t last;
};

constexpr CodePointRange kQuotedEscapes[] = {
#include "quoted_escape_table.inc"
};

bool needs_unicode_escape(char32_t c) {
  auto it = std::upper_bound(std::begin(kQuotedEscapes), std::end(kQuotedEscapes), c,
                             [](char32_t v, const CodePointRange& r) { return v < r.first; });
  if (it == std::begin(kQuotedEscapes)) return false;
  --it;
  return c <= it->last;
}

Error make(ErrorKind kind, std::string message) {
  Error e;
  e.kind = kind;
  e.message = std::move(message);
  return e;
}

std::string_view kind_name(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::Syntax:
      return "Syntax";
    case ErrorKind::InvalidType:
      return "InvalidType";
    case ErrorKind::InvalidValue:
      return "InvalidValue";
    case ErrorKind::InvalidLength:
      return "InvalidLength";
    case ErrorKind::UnknownVariant:
      return "UnknownVariant";
    case ErrorKind::UnknownField:
      return "UnknownField";
    case ErrorKind::MissingField:
      return "MissingField";
    case ErrorKind::DuplicateField:
      return "DuplicateField";
    case ErrorKind::NoVariantMatched:
      return "NoVariantMatched";
    case ErrorKind::Custom:
      return "Custom";
  }
  return "Custom";
}

}  // namespace

std::string Error::display() const {
  if (!has_position()) return message;
  return fmt::format("{} at line {} column {}", message, line, column);
}

std::string Error::debug() const { return fmt::format("{}({:?})", kind_name(kind), display()); }

std::string_view syntax_text(Syntax code) noexcept {
  switch (code) {
    case Syntax::EofWhileParsingValue:
      return "EOF while parsing a value";
    case Syntax::EofWhileParsingList:
      return "EOF while parsing a list";
    case Syntax::EofWhileParsingObject:
      return "EOF while parsing an object";
    case Syntax::EofWhileParsingString:
      return "EOF while parsing a string";
    case Syntax::ExpectedColon:
      return "expected `:`";
    case Syntax::ExpectedListCommaOrEnd:
      return "expected `,` or `]`";
    case Syntax::ExpectedObjectCommaOrEnd:
      return "expected `,` or `}`";
    case Syntax::ExpectedIdent:
      return "expected ident";
    case Syntax::ExpectedValue:
      return "expected value";
    case Syntax::InvalidEscape:
      return "invalid escape";
    case Syntax::InvalidNumber:
      return "invalid number";
    case Syntax::NumberOutOfRange:
      return "number out of range";
    case Syntax::InvalidUnicodeCodePoint:
      return "invalid unicode code point";
    case Syntax::ControlCharacterInString:
      return "control character (\\u0000-\\u001F) found while parsing a string";
    case Syntax::KeyMustBeAString:
      return "key must be a string";
    case Syntax::LoneLeadingSurrogate:
      return "lone leading surrogate in hex escape";
    case Syntax::UnexpectedEndOfHexEscape:
      return "unexpected end of hex escape";
    case Syntax::TrailingComma:
      return "trailing comma";
    case Syntax::TrailingCharacters:
      return "trailing characters";
    case Syntax::RecursionLimitExceeded:
      return "recursion limit exceeded";
  }
  return "expected value";
}

std::string quote_for_message(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      ++i;
      switch (b) {
        case '"':
          out.append("\\\"");
          break;
        case '\\':
          out.append("\\\\");
          break;
        case '\t':
          out.append("\\t");
          break;
        case '\r':
          out.append("\\r");
          break;
        case '\n':
          out.append("\\n");
          break;
        case '\0':
          out.append("\\0");
          break;
        default:
          if (b < 0x20 || b == 0x7F) {
            fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}", b);
          } else {
            out.push_back(static_cast<char>(b));
          }
      }
      continue;
    }
    const base::Utf8Char c = base::decode_utf8(text, i);
    if (!c.valid) {
      out.append(base::replacement_character_utf8);  // one for each stray byte
      ++i;
      continue;
    }
    if (needs_unicode_escape(c.code_point)) {
      fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}", static_cast<std::uint32_t>(c.code_point));
    } else {
      out.append(text.substr(i, c.length));
    }
    i += c.length;
  }
  out.push_back('"');
  return out;
}

std::string describe(const Unexpected& found) {
  using Kind = Unexpected::Kind;
  switch (found.kind) {
    case Kind::Null:
      return "null";
    case Kind::Bool:
      return found.boolean ? "boolean `true`" : "boolean `false`";
    case Kind::Unsigned:
      return fmt::format("integer `{}`", found.unsigned_value);
    case Kind::Signed:
      return fmt::format("integer `{}`", found.signed_value);
    case Kind::Float:
      return fmt::format("floating point `{}`", format_float_message(found.float_value));
    case Kind::String:
      return "string " + quote_for_message(found.text);
    case Kind::Sequence:
      return "sequence";
    case Kind::Map:
      return "map";
    case Kind::UnitVariant:
      return "unit variant";
    case Kind::NewtypeVariant:
      return "newtype variant";
    case Kind::Char:
      return fmt::format("character `{}`", found.text);
    case Kind::Bytes:
      return "byte array";
    case Kind::Option:
      return "Option value";
    case Kind::NewtypeStruct:
      return "newtype struct";
  }
  return "null";
}

std::string name_list(std::span<const std::string_view> names) {
  switch (names.size()) {
    case 0:
      return "";
    case 1:
      return fmt::format("`{}`", names[0]);
    case 2:
      return fmt::format("`{}` or `{}`", names[0], names[1]);
    default: {
      std::string out = "one of ";
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out.append(", ");
        out.push_back('`');
        out.append(names[i]);
        out.push_back('`');
      }
      return out;
    }
  }
}

namespace msg {

Error syntax(Syntax code) { return make(ErrorKind::Syntax, std::string(syntax_text(code))); }

Error missing_field(std::string_view key) {
  return make(ErrorKind::MissingField, fmt::format("missing field `{}`", key));
}

Error duplicate_field(std::string_view key) {
  return make(ErrorKind::DuplicateField, fmt::format("duplicate field `{}`", key));
}

Error unknown_field(std::string_view key, std::span<const std::string_view> expected) {
  if (expected.empty()) {
    return make(ErrorKind::UnknownField, fmt::format("unknown field `{}`, there are no fields", key));
  }
  return make(ErrorKind::UnknownField, fmt::format("unknown field `{}`, expected {}", key, name_list(expected)));
}

Error unknown_variant(std::string_view variant, std::span<const std::string_view> expected) {
  if (expected.empty()) {
    return make(ErrorKind::UnknownVariant, fmt::format("unknown variant `{}`, there are no variants", variant));
  }
  return make(ErrorKind::UnknownVariant,
              fmt::format("unknown variant `{}`, expected {}", variant, name_list(expected)));
}

Error invalid_type(const Unexpected& found, std::string_view expected) {
  return make(ErrorKind::InvalidType, fmt::format("invalid type: {}, expected {}", describe(found), expected));
}

Error invalid_value(const Unexpected& found, std::string_view expected) {
  return make(ErrorKind::InvalidValue, fmt::format("invalid value: {}, expected {}", describe(found), expected));
}

Error invalid_length(std::size_t length, std::string_view expected) {
  return make(ErrorKind::InvalidLength, fmt::format("invalid length {}, expected {}", length, expected));
}

Error no_variant_matched(std::string_view union_name) {
  return make(ErrorKind::NoVariantMatched,
              fmt::format("data did not match any variant of untagged enum {}", union_name));
}

Error custom(std::string text) { return make(ErrorKind::Custom, std::move(text)); }

Error value_missing() { return make(ErrorKind::Custom, "value is missing"); }

Error fewer_elements_in_map(std::size_t length) { return invalid_length(length, "fewer elements in map"); }

std::string expected_struct(std::string_view name, std::string_view variant) {
  if (variant.empty()) return fmt::format("struct {}", name);
  return fmt::format("struct variant {}::{}", name, variant);
}

std::string expected_struct_elements(std::string_view name, std::string_view variant, std::size_t count) {
  return fmt::format("{} with {} {}", expected_struct(name, variant), count, count == 1 ? "element" : "elements");
}

std::string expected_in_sequence(std::size_t count) {
  return fmt::format("{} {} in sequence", count, count == 1 ? "element" : "elements");
}

}  // namespace msg
}  // namespace lumivale::json
