// The styles of laid-out text: properties pushed on a LayoutBuilder for the
// whole text or a byte range, and the resolved style each run refers to.
//
//   builder.push_default(text::FontFamilies{{"Inter", text::GenericFamily::SansSerif}});
//   builder.push(text::FontWeight{700}, 4, 7);
//
// Sizes, letter spacing and absolute line heights are in points.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "lumivale/text/font_collection.hpp"

namespace lumivale::text {

// A family of the collection by name (as written; unknown names are skipped)
// or a generic family.
using FamilyName = std::variant<std::string, GenericFamily>;

struct FontFamilies {
  std::vector<FamilyName> names;
  friend bool operator==(const FontFamilies&, const FontFamilies&) = default;
};

struct FontSize {
  float points = 16.0f;
};

struct FontWeight {
  float value = 400.0f;
};

// Carried to the runs for their painters; no effect on layout.
struct Brush {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Brush&, const Brush&) = default;
};

struct LineHeight {
  enum class Kind : std::uint8_t {
    Absolute,          // value points
    FontSizeRelative,  // value × the font size
    MetricsRelative,   // value × the font's ascent + descent + line gap
  };
  Kind kind = Kind::MetricsRelative;
  float value = 1.0f;
  friend bool operator==(const LineHeight&, const LineHeight&) = default;
};

struct LetterSpacing {
  float points = 0.0f;  // added to the advance of every cluster
};

// Carried to the runs for their painters; no effect on metrics. Offsets follow
// the font convention (negative below the baseline); an absent offset or size
// is the font's own.
struct Underline {
  bool shown = true;
  std::optional<float> offset;
  std::optional<float> size;
  friend bool operator==(const Underline&, const Underline&) = default;
};

using StyleProperty =
    std::variant<FontFamilies, FontSize, FontWeight, FontStyle, Brush, LineHeight, LetterSpacing, Underline>;

// A style as the runs of a layout carry it.
struct TextStyle {
  FontFamilies families{{GenericFamily::SansSerif}};
  float size = 16.0f;
  float weight = 400.0f;
  FontStyle style = FontStyle::Normal;
  Brush brush;
  LineHeight line_height;
  float letter_spacing = 0.0f;
  Underline underline{.shown = false};

  void apply(const StyleProperty& property);
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

}  // namespace lumivale::text
