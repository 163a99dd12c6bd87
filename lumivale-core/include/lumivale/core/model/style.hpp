// Style records shared by element kinds, tables, charts and templates:
// strokes, shadows, gradients, paths, image filters and line-end markers, and
// the enumerations whose values are names.
//
// The records that hold colours are generic on the colour type: `Color` on
// slides (`Stroke`), `ColorRef` in templates (`TemplateStroke`). `map_colors`
// turns one into its twin, mapping each colour and copying every other field.
//
// Path coordinates are unit coordinates of an element's box: (0, 0) top-left,
// (1, 1) bottom-right of the unrotated box, y pointing down.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "lumivale/core/model/values.hpp"

namespace lumivale::core {

// The colour type a colour mapping `f` gives for colours of type C.
template <class F, class C>
using MappedColor = std::remove_cvref_t<std::invoke_result_t<F&, const C&>>;

template <class C, class F>
std::optional<MappedColor<F, C>> map_color(const std::optional<C>& color, F& f) {
  if (!color) return std::nullopt;
  return f(*color);
}

template <class C>
struct BasicStroke {
  C color;
  double width = 0.0;
  friend bool operator==(const BasicStroke&, const BasicStroke&) = default;
};

template <class C>
struct BasicShadow {
  C color;
  double blur = 0.0;
  double dx = 0.0;
  double dy = 0.0;
  friend bool operator==(const BasicShadow&, const BasicShadow&) = default;
};

using Stroke = BasicStroke<Color>;
using Shadow = BasicShadow<Color>;

// Runs from centre - d*u to centre + d*u, u = (cos angle, sin angle).
struct LinearGradient {
  double angle = 0.0;  // degrees: 0 left to right, 90 top to bottom
  friend bool operator==(const LinearGradient&, const LinearGradient&) = default;
};

struct RadialGradient {
  double cx = 0.5;  // centre, unit coordinates of the box
  double cy = 0.5;
  double radius = 1.0;  // in half diagonals of the box
  friend bool operator==(const RadialGradient&, const RadialGradient&) = default;
};

struct GradientKind : std::variant<LinearGradient, RadialGradient> {
  using variant::variant;
};

template <class C>
struct BasicGradientStop {
  float offset = 0.0f;  // 0 at the start of the gradient, 1 at its end
  C color;
  friend bool operator==(const BasicGradientStop&, const BasicGradientStop&) = default;
};

template <class C>
struct BasicGradient {
  GradientKind kind;
  std::vector<BasicGradientStop<C>> stops;  // in order along the gradient, never sorted here
  friend bool operator==(const BasicGradient&, const BasicGradient&) = default;
};

using GradientStop = BasicGradientStop<Color>;
using Gradient = BasicGradient<Color>;

struct MoveTo {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const MoveTo&, const MoveTo&) = default;
};

struct LineTo {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const LineTo&, const LineTo&) = default;
};

struct CubicTo {
  double x1 = 0.0, y1 = 0.0;  // first control point
  double x2 = 0.0, y2 = 0.0;  // second control point
  double x = 0.0, y = 0.0;    // end point
  friend bool operator==(const CubicTo&, const CubicTo&) = default;
};

struct Close {
  friend bool operator==(const Close&, const Close&) = default;
};

struct PathCommand : std::variant<MoveTo, LineTo, CubicTo, Close> {
  using variant::variant;
};

struct PathData {
  std::vector<PathCommand> commands;
  friend bool operator==(const PathData&, const PathData&) = default;
};

struct Grayscale {
  friend bool operator==(const Grayscale&, const Grayscale&) = default;
};

// Dark tones take the shadow colour, light tones the highlight colour.
template <class C>
struct BasicDuotone {
  C shadow;
  C highlight;
  friend bool operator==(const BasicDuotone&, const BasicDuotone&) = default;
};

template <class C>
struct BasicImageFilter : std::variant<Grayscale, BasicDuotone<C>> {
  using std::variant<Grayscale, BasicDuotone<C>>::variant;
};

using Duotone = BasicDuotone<Color>;
using ImageFilter = BasicImageFilter<Color>;

enum class FontWeight { Light, Regular, Medium, Semibold, Bold };
enum class TextAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };
enum class ImageFit { Fill, Cover, Contain };
enum class ImageMask { None, Circle };
enum class BlendMode { Normal, Multiply, Screen };
enum class DecorMotif { Topo, Arcs, Rule, Dots, Grid, Plus, Hatch, Orbit };

// The CSS weight the text layout uses: 300, 400, 500, 600, 700.
int font_weight_value(FontWeight weight);

// A shape kind: one of the known names, or a custom name kept as written (a
// custom kind has no outline).
struct ShapeKind {
  enum class Known { Rectangle, Ellipse, Line, Triangle, Arrow, Star, Path, Custom };
  Known known = Known::Rectangle;
  std::string custom;  // the name, when known == Custom

  static ShapeKind of(Known kind) { return ShapeKind{kind, {}}; }
  bool is(Known kind) const { return known == kind; }
  std::string_view name() const;
  friend bool operator==(const ShapeKind&, const ShapeKind&) = default;
};

struct MarkerKind {
  enum class Known { Arrow, Open, Dot, Custom };
  Known known = Known::Arrow;
  std::string custom;

  static MarkerKind of(Known kind) { return MarkerKind{kind, {}}; }
  bool is(Known kind) const { return known == kind; }
  std::string_view name() const;
  friend bool operator==(const MarkerKind&, const MarkerKind&) = default;
};

// Exact, case-sensitive; any other name becomes the custom value.
ShapeKind shape_kind_from_name(std::string_view name);
MarkerKind marker_kind_from_name(std::string_view name);

struct Marker {
  MarkerKind kind;
  double scale = 1.0;  // relative to the size derived from the stroke width
  friend bool operator==(const Marker&, const Marker&) = default;
};

// The first stop's colour; opaque black without stops.
Color gradient_first_color(const Gradient& gradient);
// Every stop's alpha times max(opacity, 0), rounded half away from zero.
Gradient gradient_with_opacity(const Gradient& gradient, float opacity);

// ---- Colour mapping: one call per record, every field but the colours copied ----

template <class C, class F>
BasicStroke<MappedColor<F, C>> map_colors(const BasicStroke<C>& stroke, F&& f) {
  return {.color = f(stroke.color), .width = stroke.width};
}

template <class C, class F>
BasicShadow<MappedColor<F, C>> map_colors(const BasicShadow<C>& shadow, F&& f) {
  return {.color = f(shadow.color), .blur = shadow.blur, .dx = shadow.dx, .dy = shadow.dy};
}

template <class C, class F>
BasicGradient<MappedColor<F, C>> map_colors(const BasicGradient<C>& gradient, F&& f) {
  BasicGradient<MappedColor<F, C>> out{.kind = gradient.kind, .stops = {}};
  out.stops.reserve(gradient.stops.size());
  for (const auto& stop : gradient.stops) {
    out.stops.push_back({.offset = stop.offset, .color = f(stop.color)});
  }
  return out;
}

template <class C, class F>
BasicDuotone<MappedColor<F, C>> map_colors(const BasicDuotone<C>& duotone, F&& f) {
  return {.shadow = f(duotone.shadow), .highlight = f(duotone.highlight)};
}

template <class C, class F>
BasicImageFilter<MappedColor<F, C>> map_colors(const BasicImageFilter<C>& filter, F&& f) {
  using Out = BasicImageFilter<MappedColor<F, C>>;
  return std::visit(
      [&](const auto& alternative) -> Out {
        if constexpr (std::is_same_v<std::decay_t<decltype(alternative)>, Grayscale>) {
          return alternative;
        } else {
          return map_colors(alternative, f);
        }
      },
      static_cast<const std::variant<Grayscale, BasicDuotone<C>>&>(filter));
}

}  // namespace lumivale::core
