#include "lumivale/core/geometry/color_math.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "lumivale/core/geometry/geometry.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/element.hpp"

namespace lumivale::core {
namespace {

// A fraction of coverage; NaN covers nothing.
double unit(double value) {
  if (std::isnan(value)) return 0.0;
  return std::clamp(value, 0.0, 1.0);
}

double linear(std::uint8_t channel) {
  const double c = channel / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Color blend(Color over, double coverage, Color under) { return mix_colors(over, coverage, under); }

// More distinct colours than this and a layer is composited as a range.
constexpr std::size_t max_candidates = 64;

struct Range {
  Color low;
  Color high;
};

Range range_of(const std::vector<Color>& colors) {
  Range range{{255, 255, 255, 255}, {0, 0, 0, 255}};
  for (const Color& c : colors) {
    range.low = {std::min(range.low.r, c.r), std::min(range.low.g, c.g), std::min(range.low.b, c.b), 255};
    range.high = {std::max(range.high.r, c.r), std::max(range.high.g, c.g), std::max(range.high.b, c.b), 255};
  }
  return range;
}

using Layer = std::vector<std::pair<Color, double>>;

Range composite_range(const Range& range, const Layer& layer) {
  Range next{{255, 255, 255, 255}, {0, 0, 0, 255}};
  for (const auto& [color, coverage] : layer) {
    const Color lo = blend(color, coverage, range.low);
    const Color hi = blend(color, coverage, range.high);
    next.low = {std::min(next.low.r, lo.r), std::min(next.low.g, lo.g), std::min(next.low.b, lo.b), 255};
    next.high = {std::max(next.high.r, hi.r), std::max(next.high.g, hi.g), std::max(next.high.b, hi.b), 255};
  }
  return next;
}

// The colours beneath the slide's elements; none when the probe fails.
std::optional<std::vector<Color>> background_candidates(const Slide& slide, const Rect& text_box, ImageProbe& probe) {
  const Color background = slide.background.color();
  if (!slide.background_image) return std::vector<Color>{background};
  const auto& image = *slide.background_image;
  const auto size = probe.image_size(image.asset);
  if (!size) return std::nullopt;

  std::vector<Color> candidates{background};
  const double W = slide.size.w;
  const double H = slide.size.h;
  if (size->width != 0 && size->height != 0 && W > 0.0 && H > 0.0) {
    const double iw = size->width;
    const double ih = size->height;
    double ox = 0.0, oy = 0.0, dw = W, dh = H;
    if (image.fit != ImageFit::Fill) {
      const double s = image.fit == ImageFit::Cover ? std::max(W / iw, H / ih) : std::min(W / iw, H / ih);
      dw = iw * s;
      dh = ih * s;
      ox = (W - dw) / 2.0;
      oy = (H - dh) / 2.0;
    }
    const double lo_x = std::max(text_box.x, 0.0), lo_y = std::max(text_box.y, 0.0);
    const double hi_x = std::min(text_box.x + text_box.w, W), hi_y = std::min(text_box.y + text_box.h, H);
    if (hi_x > lo_x && hi_y > lo_y) {
      const double lo2_x = std::max(lo_x, ox), lo2_y = std::max(lo_y, oy);
      const double hi2_x = std::min(hi_x, ox + dw), hi2_y = std::min(hi_y, oy + dh);
      if (hi2_x > lo2_x && hi2_y > lo2_y) {
        const ImageProbe::Region region{(lo2_x - ox) / dw, (lo2_y - oy) / dh, (hi2_x - lo2_x) / dw,
                                        (hi2_y - lo2_y) / dh};
        const auto average = probe.region_color(image.asset, region);
        if (!average) return std::nullopt;
        candidates = {blend(*average, unit(unit(image.opacity) * average->a / 255.0), background)};
        const double sampled = (hi2_x - lo2_x) * (hi2_y - lo2_y);
        const double visible = (hi_x - lo_x) * (hi_y - lo_y);
        if (sampled < 0.999999999 * visible) candidates.push_back(background);
      }
    }
  }
  if (image.overlay) {
    for (Color& c : candidates) c = blend(*image.overlay, std::min(image.overlay->a / 255.0, 1.0), c);
  }
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  return candidates;
}

// WCAG 2 relative luminance of the colour's r, g, b.
double relative_luminance(Color color) {
  return 0.2126 * linear(color.r) + 0.7152 * linear(color.g) + 0.0722 * linear(color.b);
}

}  // namespace

double contrast_ratio(Color a, Color b) {
  const double la = relative_luminance(a);
  const double lb = relative_luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color mix_colors(Color a, double t, Color b) {
  t = unit(t);
  auto channel = [t](std::uint8_t x, std::uint8_t y) {
    const double v = std::round(x * t + y * (1.0 - t));
    return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
  };
  return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), 255};
}

std::optional<double> text_background_contrast(const Slide& slide, std::size_t index, Color text_color,
                                               ImageProbe& probe) {
  if (index >= slide.elements.size()) return std::nullopt;
  const Element& text = slide.elements[index];
  if (!text.kind.as<TextElement>()) return std::nullopt;
  const double text_coverage = unit(text.opacity) * (text_color.a / 255.0);
  const Rect box = rotated_bounds(text.transform);
  const double cx = box.x + box.w / 2.0;
  const double cy = box.y + box.h / 2.0;

  std::vector<Layer> layers;  // nearest the text first
  std::optional<std::vector<Color>> candidates;
  for (std::size_t i = index; i-- > 0;) {
    const Element& below = slide.elements[i];
    const Rect b = rotated_bounds(below.transform);
    if (!(b.x <= cx && cx <= b.x + b.w && b.y <= cy && cy <= b.y + b.h)) continue;
    const auto* shape = below.kind.as<ShapeElement>();
    if (!shape) continue;
    std::vector<Color> colors;
    if (!shape->fill_gradient || shape->shape.is(ShapeKind::Known::Line) || shape->shape.is(ShapeKind::Known::Path)) {
      if (!shape->fill) continue;
      colors.push_back(*shape->fill);
    } else {
      for (const auto& stop : shape->fill_gradient->stops) colors.push_back(stop.color);
      if (colors.empty()) continue;
    }
    Layer layer;
    bool opaque = true;
    for (const Color& c : colors) {
      const double coverage = (c.a / 255.0) * unit(below.opacity);
      opaque = opaque && coverage >= 1.0;
      layer.emplace_back(c, coverage);
    }
    if (opaque) {
      candidates = std::move(colors);
      break;
    }
    layers.push_back(std::move(layer));
  }
  if (!candidates) {
    candidates = background_candidates(slide, box, probe);
    if (!candidates) return std::nullopt;
  }

  std::optional<Range> range;
  for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
    if (!range) {
      std::vector<Color> next;
      bool overflow = false;
      for (const Color& under : *candidates) {
        for (const auto& [color, coverage] : *layer) {
          const Color mixed = blend(color, coverage, under);
          if (std::find(next.begin(), next.end(), mixed) != next.end()) continue;
          if (next.size() == max_candidates) {
            overflow = true;
            break;
          }
          next.push_back(mixed);
        }
        if (overflow) break;
      }
      if (!overflow) {
        *candidates = std::move(next);
        continue;
      }
      range = range_of(*candidates);
    }
    range = composite_range(*range, *layer);
  }

  if (!range) {
    double worst = std::numeric_limits<double>::infinity();
    for (const Color& under : *candidates) {
      worst = std::min(worst, contrast_ratio(blend(text_color, text_coverage, under), under));
    }
    return worst;
  }
  const double l_low = relative_luminance(range->low);
  const double l_high = relative_luminance(range->high);
  const double f_low = relative_luminance(blend(text_color, text_coverage, range->low));
  const double f_high = relative_luminance(blend(text_color, text_coverage, range->high));
  if (f_low > l_high) return (f_low + 0.05) / (l_high + 0.05);
  if (l_low > f_high) return (l_low + 0.05) / (f_high + 0.05);
  return 1.0;
}

}  // namespace lumivale::core
