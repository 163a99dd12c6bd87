// The one pixel-size check of the headless and the raster routes: each side
// is points × scale rounded half away from zero, refused when it comes to no
// pixel or passes the route's limit. Each route words its own refusals.
#pragma once

#include <cstdint>

#include "lumivale/render/cairo/headless.hpp"

namespace lumivale::render::detail {

struct ScaledPixelSize {
  enum class Fit : std::uint8_t {
    Fits,
    Empty,      // a side rounds to 0 or below, or is not a number
    OverLimit,  // a side passes the limit
  };
  Fit fit = Fit::Fits;
  // Points × scale rounded; not a number or infinite when the inputs are.
  double width = 0.0;
  double height = 0.0;
  // The same saturated to 0..4294967295, NaN giving 0: what the check compares.
  PixelSize pixels;
};

ScaledPixelSize scaled_pixel_size(double width_pt, double height_pt, double scale, std::uint32_t max_side);

}  // namespace lumivale::render::detail
