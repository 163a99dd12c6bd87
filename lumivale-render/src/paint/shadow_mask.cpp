#include "lumivale/render/paint/shadow_mask.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace lumivale::render {
namespace {

std::uint32_t saturating_u32(double value) {
  if (!(value > 0.0)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
    return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(value);
}

// A close, cheap approximation of the error function; saturates to +-1 well before the clamp.
double approx_erf(double t) {
  double x = std::clamp(t * 1.1283791670955126, -100.0, 100.0);
  double x2 = x * x;
  double u = x + x * x2 * (0.24295 + x2 * (0.03395 + 0.0104 * x2));
  return u / std::sqrt(1.0 + u * u);
}

std::uint8_t coverage_byte(double z) {
  if (!(z > 0.0)) return 0;  // NaN too
  return static_cast<std::uint8_t>(std::lround(std::fmin(z, 1.0) * 255.0));
}

bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

}  // namespace

core::Rect shadow_box(const core::Rect& rect, double sigma) {
  double margin = 2.5 * sigma;
  double left = rect.x - margin;
  double top = rect.y - margin;
  // Measured between the two edges, so that the placed mask ends exactly on the far one.
  return {left, top, (rect.x + rect.w + margin) - left, (rect.y + rect.h + margin) - top};
}

MaskSize shadow_mask_size(double box_w, double box_h, double pixels_per_unit, std::uint32_t max_side) {
  double scale = std::fmin(static_cast<double>(max_side) / std::fmax(box_w, box_h), pixels_per_unit);
  // The cap holds whatever the rounding of the product.
  return {std::min(saturating_u32(std::ceil(box_w * scale)), max_side),
          std::min(saturating_u32(std::ceil(box_h * scale)), max_side)};
}

ShadowMask shadow_mask(MaskSize size, double box_w, double box_h, const ShadowShape& shape, double opacity) {
  ShadowMask mask{size, std::vector<std::uint8_t>(std::size_t{size.width} * size.height)};
  if (mask.alpha.empty()) return mask;

  const double w = shape.w;
  const double h = shape.h;
  const double r = shape.r;
  const double s = std::fmax(shape.sigma, 0.00001);
  const double e0 = std::fmin(w, h);
  const double rmax = e0 / 2.0;
  const double r0 = std::fmin(std::hypot(r, 1.15 * s), rmax);
  const double r1 = std::fmin(std::hypot(r, 2.0 * s), rmax);
  // Corners are superellipses of exponent p: the blur widens them beyond the radius.
  const double p = 2.0 * r1 / r0;
  // A shape thin beside its blur is shortened along its longer side: its blurred ends are fainter.
  auto square = [](double v) { return v * v; };
  const double delta = 1.25 * s * (std::exp(-square(w / (2.0 * s))) - std::exp(-square(h / (2.0 * s))));
  const double w1 = w + std::fmin(delta, 0.0);
  const double h1 = h - std::fmax(delta, 0.0);
  const double k = 0.5 * approx_erf((std::fmax(w1, h1) - r / 2.0) / (2.0 * s));

  // The distance splits into a column and a row term; each is computed once.
  struct Axis {
    double q;
    double q_p;  // max(q, 0)^p
  };
  auto axis = [&](std::uint32_t n, double extent, double side) {
    std::vector<Axis> out(n);
    for (std::uint32_t i = 0; i < n; ++i) {
      double c = (static_cast<double>(i) + 0.5) / static_cast<double>(n) * extent - extent / 2.0;
      double q = std::fabs(c) - side / 2.0 + r1;
      out[i] = {q, std::pow(std::fmax(q, 0.0), p)};
    }
    return out;
  };
  const std::vector<Axis> columns = axis(size.width, box_w, w1);
  const std::vector<Axis> rows = axis(size.height, box_h, h1);

  std::uint8_t* out = mask.alpha.data();
  for (const Axis& row : rows) {
    for (const Axis& column : columns) {
      double d = std::fmin(std::fmax(column.q, row.q), 0.0) + std::pow(column.q_p + row.q_p, 1.0 / p) - r1;
      double z = k * (approx_erf((e0 + d) / s) - approx_erf(d / s)) * opacity;
      *out++ = coverage_byte(z);
    }
  }
  return mask;
}

bool operator==(const ShadowMaskKey& a, const ShadowMaskKey& b) noexcept {
  return a.size == b.size && same_bits(a.shape.w, b.shape.w) && same_bits(a.shape.h, b.shape.h) &&
         same_bits(a.shape.r, b.shape.r) && same_bits(a.shape.sigma, b.shape.sigma);
}

std::shared_ptr<const ShadowMask> ShadowMaskCache::mask(const ShadowMaskKey& key) {
  // Computed under the lock, so that threads asking for one key at once compute it once;
  // a miss costs milliseconds and is rare.
  std::lock_guard lock(mutex_);
  auto found = std::ranges::find(entries_, key, &Entry::key);
  if (found != entries_.end()) {
    ++counters_.hits;
    std::rotate(entries_.begin(), found, found + 1);
    return entries_.front().mask;
  }
  core::Rect box = shadow_box({0.0, 0.0, key.shape.w, key.shape.h}, key.shape.sigma);
  auto mask = std::make_shared<const ShadowMask>(shadow_mask(key.size, box.w, box.h, key.shape, 1.0));
  ++counters_.computed;
  if (entries_.size() == capacity) entries_.pop_back();
  entries_.insert(entries_.begin(), {key, mask});
  return mask;
}

ShadowMaskCache::Counters ShadowMaskCache::counters() const {
  std::lock_guard lock(mutex_);
  return counters_;
}

std::size_t ShadowMaskCache::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace lumivale::render
