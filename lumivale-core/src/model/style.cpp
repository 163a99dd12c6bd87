#include "lumivale/core/model/style.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace lumivale::core {
namespace {

constexpr std::array<std::string_view, 7> shape_names = {"rectangle", "ellipse", "line", "triangle",
                                                         "arrow",     "star",    "path"};
constexpr std::array<std::string_view, 3> marker_names = {"arrow", "open", "dot"};

}  // namespace

int font_weight_value(FontWeight weight) { return 300 + 100 * static_cast<int>(weight); }

std::string_view ShapeKind::name() const {
  return known == Known::Custom ? std::string_view(custom) : shape_names[static_cast<std::size_t>(known)];
}

std::string_view MarkerKind::name() const {
  return known == Known::Custom ? std::string_view(custom) : marker_names[static_cast<std::size_t>(known)];
}

ShapeKind shape_kind_from_name(std::string_view name) {
  for (std::size_t i = 0; i < shape_names.size(); ++i) {
    if (shape_names[i] == name) return ShapeKind::of(static_cast<ShapeKind::Known>(i));
  }
  return ShapeKind{ShapeKind::Known::Custom, std::string(name)};
}

MarkerKind marker_kind_from_name(std::string_view name) {
  for (std::size_t i = 0; i < marker_names.size(); ++i) {
    if (marker_names[i] == name) return MarkerKind::of(static_cast<MarkerKind::Known>(i));
  }
  return MarkerKind{MarkerKind::Known::Custom, std::string(name)};
}

Color gradient_first_color(const Gradient& gradient) {
  return gradient.stops.empty() ? Color{0, 0, 0, 255} : gradient.stops.front().color;
}

Gradient gradient_with_opacity(const Gradient& gradient, float opacity) {
  Gradient faded = gradient;
  if (opacity >= 1.0f) return faded;
  // NaN compares false above and fades to nothing here, like a negative opacity.
  float factor = std::isnan(opacity) ? 0.0f : std::max(opacity, 0.0f);
  for (auto& stop : faded.stops) {
    float alpha = std::round(static_cast<float>(stop.color.a) * factor);
    stop.color.a = static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 255.0f));
  }
  return faded;
}

}  // namespace lumivale::core
