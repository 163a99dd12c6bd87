#include "lumivale/render/paint/gradient_stops.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace lumivale::render {
namespace {

float unit(std::uint8_t byte) { return static_cast<float>(byte) / 255.0f; }

// IEEE total order: -0 sorts before +0, so the order never depends on how a zero was written.
std::int32_t total_order_key(float value) {
  auto bits = std::bit_cast<std::int32_t>(value);
  return bits ^ static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 31) >> 1);
}

}  // namespace

std::vector<ShadingStop> normalize_gradient_stops(std::span<const core::GradientStop> stops) {
  std::vector<ShadingStop> out;
  if (stops.empty()) return out;
  out.reserve(stops.size() + 2);
  for (const core::GradientStop& stop : stops) {
    float offset = std::isnan(stop.offset) ? 0.0f : std::clamp(stop.offset, 0.0f, 1.0f);
    out.push_back({offset, unit(stop.color.r), unit(stop.color.g), unit(stop.color.b), unit(stop.color.a)});
  }
  std::ranges::stable_sort(out, {}, [](const ShadingStop& s) { return total_order_key(s.offset); });
  ShadingStop first = out.front();
  ShadingStop last = out.back();
  if (first.offset > 0.0f) {
    first.offset = 0.0f;
    out.insert(out.begin(), first);
  }
  if (last.offset < 1.0f) {
    last.offset = 1.0f;
    out.push_back(last);
  }
  return out;
}

std::vector<ShadingStop> expand_alpha_stops(std::span<const ShadingStop> stops) {
  std::vector<ShadingStop> out;
  if (stops.empty()) return out;
  out.reserve(stops.size() * 16);
  out.push_back(stops.front());
  for (std::size_t i = 1; i < stops.size(); ++i) {
    const ShadingStop& s = stops[i - 1];
    const ShadingStop& t = stops[i];
    // A NaN alpha compares unequal too, and so is expanded.
    if (s.offset < t.offset && !(s.alpha == t.alpha)) {
      for (int j = 1; j < 16; ++j) {
        float o = static_cast<float>(j) / 16.0f;
        float alpha = s.alpha + o * (t.alpha - s.alpha);
        auto mix = [&](float a, float b) {
          if (alpha > 0.0f) return ((1.0f - o) * s.alpha * a + o * t.alpha * b) / alpha;
          return a + o * (b - a);
        };
        out.push_back({s.offset + o * (t.offset - s.offset), mix(s.red, t.red), mix(s.green, t.green),
                       mix(s.blue, t.blue), alpha});
      }
    }
    out.push_back(t);
  }
  return out;
}

std::vector<ShadingStop> gradient_stops(std::span<const core::GradientStop> stops) {
  return expand_alpha_stops(normalize_gradient_stops(stops));
}

}  // namespace lumivale::render
