// Colour arithmetic of the model: contrast ratios (WCAG 2 relative
// luminance), mixing two colours, and the estimate of how well a text element
// stands out from what lies beneath it on its slide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "lumivale/core/model/values.hpp"

namespace lumivale::core {

struct Slide;

// Answers what the estimate needs to know about an image asset; borrowed for
// one call.
class ImageProbe {
 public:
  struct ImageSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
  };
  // Fractions of the image's width and height, from its top-left corner.
  struct Region {
    double x = 0.0;
    double y = 0.0;
    double w = 0.0;
    double h = 0.0;
  };

  virtual ~ImageProbe() = default;
  virtual std::optional<ImageSize> image_size(std::string_view asset) = 0;
  // The average colour of the region, alpha included.
  virtual std::optional<Color> region_color(std::string_view asset, const Region& region) = 0;
};

// 1 (same luminance) to 21 (black against white); alpha is ignored.
double contrast_ratio(Color a, Color b);

// a * t + b * (1 - t) per channel, t clamped to 0..1 (NaN counts as 0),
// rounded half away from zero; always opaque.
Color mix_colors(Color a, double t, Color b);

// The worst contrast the text element at `index` may have against what lies
// beneath it; none when it is not a text or the image probe cannot answer.
std::optional<double> text_background_contrast(const Slide& slide, std::size_t index, Color text_color,
                                               ImageProbe& probe);

}  // namespace lumivale::core
