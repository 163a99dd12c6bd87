// Paragraph records of a text element: record i holds the properties of line
// i (lines split at line feeds): list item marker and level, line spacing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace lumivale::core {

enum class NumberScheme {
  ArabicPeriod,
  ArabicParen,
  AlphaLowerPeriod,
  AlphaUpperPeriod,
  RomanLowerPeriod,
  RomanUpperPeriod,
};

inline constexpr std::string_view default_bullet_glyph = "\xE2\x80\xA2";  // U+2022

struct Bullet {
  std::string glyph{default_bullet_glyph};  // never empty once read
  std::optional<std::string> family;        // font family of the glyph
  friend bool operator==(const Bullet&, const Bullet&) = default;
};

struct Number {
  NumberScheme scheme = NumberScheme::ArabicPeriod;
  std::uint32_t start = 1;  // 1..32767 once read
  friend bool operator==(const Number&, const Number&) = default;
};

struct ListMarker : std::variant<Bullet, Number> {
  using variant::variant;
};

struct TextList {
  ListMarker marker;
  std::uint8_t level = 0;  // 0 is the outermost
  friend bool operator==(const TextList&, const TextList&) = default;
};

struct LineSpacing {
  enum class Kind {
    Points,      // fixed distance between lines, 1..1584 once read
    Proportion,  // of the normal line height, 0.25..10 once read
  };
  Kind kind = Kind::Proportion;
  float value = 1.0f;

  static LineSpacing points(float value) { return {Kind::Points, value}; }
  static LineSpacing proportion(float value) { return {Kind::Proportion, value}; }
  friend bool operator==(const LineSpacing&, const LineSpacing&) = default;
};

struct TextParagraph {
  std::optional<TextList> list;
  std::optional<LineSpacing> line_spacing;
  friend bool operator==(const TextParagraph&, const TextParagraph&) = default;
};

// The spacing kept within its range; none when the number is not finite.
std::optional<LineSpacing> clamp_line_spacing(const LineSpacing& spacing);

// A list start read from any integer: below 1 gives 1, above 32767 gives 32767.
std::uint32_t clamp_list_start(std::int64_t start);
std::uint32_t clamp_list_start_unsigned(std::uint64_t start);

}  // namespace lumivale::core
