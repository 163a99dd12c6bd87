// The colour stops of a gradient as both the screen renderer and the PDF
// writer draw them:
//
//   std::vector<ShadingStop> stops = gradient_stops(gradient.stops);
//
// The model's stops are clamped, sorted and extended to cover 0 to 1; then
// every segment between stops of different alpha is cut into sixteen pieces
// whose colours are interpolated premultiplied and divided back, so that a
// fade to a transparent stop keeps the opaque stop's colour. Renderers that
// interpolate straight colour between the resulting stops (pixman, PDF
// functions) then show the premultiplied blend.
#pragma once

#include <span>
#include <vector>

#include "lumivale/core/model/style.hpp"

namespace lumivale::render {

// Offset and colour components in 0 to 1; colours are straight, not premultiplied.
struct ShadingStop {
  float offset = 0.0f;
  float red = 0.0f;
  float green = 0.0f;
  float blue = 0.0f;
  float alpha = 0.0f;
  friend bool operator==(const ShadingStop&, const ShadingStop&) = default;
};

// The model's stops as floats, offsets clamped to 0 to 1 (NaN becoming 0), sorted stably by
// offset, with a copy of the first stop put at 0 and of the last at 1 when they are not there.
// No stops give none.
std::vector<ShadingStop> normalize_gradient_stops(std::span<const core::GradientStop> stops);

// Sorted stops with fifteen more between every pair of increasing offsets whose alphas
// differ; pairs at one offset (hard edges) are kept as they are.
std::vector<ShadingStop> expand_alpha_stops(std::span<const ShadingStop> stops);

// Both of the above: the stops to hand to a renderer; empty when the gradient has none.
std::vector<ShadingStop> gradient_stops(std::span<const core::GradientStop> stops);

}  // namespace lumivale::render
