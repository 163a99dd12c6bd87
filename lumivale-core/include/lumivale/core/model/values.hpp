// The small value types every deck is built of: colours, sizes, rectangles,
// element transforms, page presets and orientation, and the identifiers of
// decks, slides and elements (with the stable identifiers of template-made
// elements). Plain values: copy them freely, compare them field by field.
#pragma once

#include <compare>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "lumivale/ulid/ulid.hpp"

namespace lumivale::core {

using Ulid = ulid::Ulid;

// An RGBA colour; alpha 255 is opaque.
struct Color {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;

  friend constexpr bool operator==(const Color&, const Color&) = default;
};

// Slide units; x grows to the right and y downwards.
struct Size {
  double w = 0.0;
  double h = 0.0;
  friend constexpr bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  double x = 0.0;
  double y = 0.0;
  double w = 0.0;
  double h = 0.0;
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// The unrotated box of an element, turned by `rotation` degrees about its
// centre (clockwise on screen, since y points down). Rotation is stored as
// given, never normalised.
struct Transform {
  double x = 0.0;
  double y = 0.0;
  double w = 0.0;
  double h = 0.0;
  double rotation = 0.0;
  friend constexpr bool operator==(const Transform&, const Transform&) = default;
};

inline constexpr Size default_slide_size{1920.0, 1080.0};

enum class SlideSizePreset {
  Widescreen,  // 1920 x 1080
  A4Portrait,  // 595.28 x 841.89, the A4 sheet in points
  Custom,      // anything else, landscape A4 included
};

enum class PageOrientation {
  Portrait,   // height above width
  Landscape,  // width at least the height; a square is landscape
};

// "portrait" / "landscape".
std::string_view display(PageOrientation orientation);

// Identifier of a slide; compares and orders by its 128-bit value.
struct SlideId {
  Ulid value;
  friend constexpr auto operator<=>(const SlideId&, const SlideId&) = default;
  friend constexpr bool operator==(const SlideId&, const SlideId&) = default;
};

// Identifier of an element.
struct ElementId {
  Ulid value;
  friend constexpr auto operator<=>(const ElementId&, const ElementId&) = default;
  friend constexpr bool operator==(const ElementId&, const ElementId&) = default;
};

// Diagnostic forms used in error texts: SlideId(Ulid(42)), ElementId(Ulid(42)).
std::string debug(const SlideId& id);
std::string debug(const ElementId& id);

SlideId new_slide_id();
ElementId new_element_id();
Ulid new_deck_id();

// "#RRGGBB" or "#RRGGBBAA" (the "#" optional, digits of either case).
std::optional<Color> parse_hex_color(std::string_view text);
// "#RRGGBB", with "AA" only when alpha is not 255; upper-case digits.
std::string color_to_hex(const Color& color);
// Fades the alpha by an opacity; 1 or more keeps the colour, NaN gives alpha 0.
Color color_with_opacity(const Color& color, float opacity);

SlideSizePreset slide_size_preset(double width, double height);
PageOrientation page_orientation(double width, double height);

// 1 to 32 bytes of a-z, 0-9 and single inner hyphens.
bool is_slug(std::string_view text);

// The identifier of an element made from a template: it depends only on the
// slide and the element's template key, so rebuilding keeps identifiers.
ElementId template_element_id(const SlideId& slide, std::string_view template_key);

}  // namespace lumivale::core
