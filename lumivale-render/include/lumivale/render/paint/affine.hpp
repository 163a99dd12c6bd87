// Affine matrices of the painters and the vector scene: six numbers
// [a, b, c, d, e, f] mapping (x, y) to (a x + c y + e, b x + d y + f).
//
//   Affine m = Affine::translate(10, 0) * Affine::scale(2);   // scales first
//   core::Point p = m * core::Point{1, 1};                    // (12, 2)
#pragma once

#include <cmath>

#include "lumivale/core/geometry/geometry.hpp"

namespace lumivale::render {

struct Affine {
  double a = 1.0;
  double b = 0.0;
  double c = 0.0;
  double d = 1.0;
  double e = 0.0;
  double f = 0.0;

  static constexpr Affine identity() { return {}; }
  static constexpr Affine translate(double dx, double dy) { return {1.0, 0.0, 0.0, 1.0, dx, dy}; }
  static constexpr Affine scale(double s) { return {s, 0.0, 0.0, s, 0.0, 0.0}; }
  static constexpr Affine scale(double sx, double sy) { return {sx, 0.0, 0.0, sy, 0.0, 0.0}; }
  // Turns by `radians` about the origin; positive turns clockwise on a y-down page.
  static Affine rotate(double radians) {
    const double cs = std::cos(radians);
    const double sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0.0, 0.0};
  }

  bool is_finite() const {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(e) &&
           std::isfinite(f);
  }

  friend constexpr bool operator==(const Affine&, const Affine&) = default;
};

// m * n applies n first.
constexpr Affine operator*(const Affine& m, const Affine& n) {
  return {m.a * n.a + m.c * n.b, m.b * n.a + m.d * n.b,       m.a * n.c + m.c * n.d,
          m.b * n.c + m.d * n.d, m.a * n.e + m.c * n.f + m.e, m.b * n.e + m.d * n.f + m.f};
}

constexpr core::Point operator*(const Affine& m, core::Point p) {
  return {m.a * p.x + m.c * p.y + m.e, m.b * p.x + m.d * p.y + m.f};
}

}  // namespace lumivale::render
