// Blurred rounded rectangles (drop shadows) as alpha masks, computed in one
// pass from a closed form instead of a convolution. The screen renderer and
// the PDF writer use the same functions, so shadows look alike in both:
//
//   core::Rect box = shadow_box(rect, sigma);
//   MaskSize size = shadow_mask_size(box.w, box.h, device_scale, screen_shadow_max_side);
//   ShadowMask mask = shadow_mask(size, box.w, box.h, {rect.w, rect.h, radius, sigma}, opacity);
//
// The mask covers `box`; its colour comes from whoever paints it.
// `ShadowMaskCache` keeps the screen's masks, which do not depend on position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "lumivale/core/model/values.hpp"

namespace lumivale::render {

// The PDF writes shadows at 2 pixels a slide unit and at most 512 pixels a side; the
// screen draws them at device resolution, at most 1024 pixels a side, scaled beyond.
inline constexpr double pdf_shadow_pixels_per_unit = 2.0;
inline constexpr std::uint32_t pdf_shadow_max_side = 512;
inline constexpr std::uint32_t screen_shadow_max_side = 1024;

// A rounded rectangle of w x h slide units with corner radius r, blurred by the
// standard deviation sigma (slide units).
struct ShadowShape {
  double w = 0.0;
  double h = 0.0;
  double r = 0.0;
  double sigma = 0.0;
};

struct MaskSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const MaskSize&, const MaskSize&) = default;
};

// One byte of coverage a pixel, rows from the top, `width` bytes a row.
struct ShadowMask {
  MaskSize size;
  std::vector<std::uint8_t> alpha;
};

// The area the mask of `rect` blurred by sigma covers: 2.5 sigma beyond each edge.
core::Rect shadow_box(const core::Rect& rect, double sigma);

// Pixels for a box of box_w x box_h units at `pixels_per_unit`, lowered so that the
// longer side has at most `max_side` pixels; each side rounded up.
MaskSize shadow_mask_size(double box_w, double box_h, double pixels_per_unit, std::uint32_t max_side);

// The coverage of `shape`, centred in a box of box_w x box_h units sampled at `size`,
// times `opacity` (0 to 1).
ShadowMask shadow_mask(MaskSize size, double box_w, double box_h, const ShadowShape& shape, double opacity);

// Sizes compare bit for bit, as two shadows drawn alike must have equal keys.
struct ShadowMaskKey {
  MaskSize size;
  ShadowShape shape;
  friend bool operator==(const ShadowMaskKey& a, const ShadowMaskKey& b) noexcept;
};

// The most recently used masks at full opacity, each computed once while it stays in the
// cache: painting tints them with the shadow colour. Safe to share between threads.
class ShadowMaskCache {
 public:
  static constexpr std::size_t capacity = 32;

  // The mask of key.shape in the box shadow_box gives it at the origin.
  std::shared_ptr<const ShadowMask> mask(const ShadowMaskKey& key);

  struct Counters {
    std::uint64_t hits = 0;
    std::uint64_t computed = 0;
  };
  Counters counters() const;
  std::size_t size() const;

 private:
  struct Entry {
    ShadowMaskKey key;
    std::shared_ptr<const ShadowMask> mask;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;  // most recently used first
  Counters counters_;
};

}  // namespace lumivale::render
