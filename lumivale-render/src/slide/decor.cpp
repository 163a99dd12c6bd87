#include "lumivale/render/slide/decor.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace lumivale::render {
namespace {

using core::Point;

// Rows kept for n columns when each item costs `calls_per_item` painter calls.
std::uint64_t bounded_rows(std::uint64_t rows, std::uint64_t n, std::uint64_t calls_per_item) {
  return std::min(rows, max_decor_calls / (n * calls_per_item));
}

void line(Painter& painter, Point from, Point to, const core::Transform& transform, const core::Stroke& stroke) {
  const Point points[] = {from, to};
  painter.stroke_polyline(points, transform, stroke);
}

}  // namespace

std::uint32_t repeat_count(double w, double h, std::uint32_t n) {
  const double rows = std::round(h / (w / double(n)));
  // NaN ends at 0 and so at 1.
  const double held = std::isnan(rows) ? 0.0 : std::clamp(rows, 0.0, 4294967295.0);
  return std::max<std::uint32_t>(static_cast<std::uint32_t>(held), 1);
}

void paint_decor(const core::Element& element, const core::DecorElement& decor, Painter& painter) {
  const core::Transform& t = element.transform;
  const double x = t.x, y = t.y, w = t.w, h = t.h;
  const std::uint32_t n = std::clamp<std::uint32_t>(decor.density, 1, max_decor_repeats);
  const double nd = n;
  const core::Color color = core::color_with_opacity(decor.color, element.opacity);
  const core::Stroke stroke{color, decor.stroke_width};
  const auto rows_for = [&](std::uint64_t calls_per_item) {
    return bounded_rows(repeat_count(w, h, n), n, calls_per_item);
  };

  switch (decor.motif) {
    case core::DecorMotif::Topo: {
      const double amplitude = h / (nd + 1.0) * 0.6;
      std::vector<Point> points(49);
      for (std::uint32_t j = 0; j < n; ++j) {
        const double cy = (j + 0.5) * h / nd + y;
        const double phase = j * 0.7;
        for (std::size_t i = 0; i < points.size(); ++i) {
          const double s = double(i) / 48.0;
          points[i] = {x + w * s, cy + amplitude * std::sin(s * 2.0 * std::numbers::pi * 1.5 + phase)};
        }
        painter.stroke_polyline(points, t, stroke);
      }
      break;
    }
    case core::DecorMotif::Arcs: {
      const double diagonal = std::hypot(w, h);
      std::vector<Point> points(33);
      for (std::uint32_t k = 1; k <= n; ++k) {
        const double radius = k * diagonal / nd;
        for (std::size_t j = 0; j < points.size(); ++j) {
          const double angle = double(j) / 32.0 * (std::numbers::pi / 2.0) + std::numbers::pi;
          points[j] = {x + w + std::cos(angle) * radius, y + h + std::sin(angle) * radius};
        }
        painter.stroke_polyline(points, t, stroke);
      }
      break;
    }
    case core::DecorMotif::Rule:
      for (std::uint32_t i = 0; i < n; ++i) {
        const double ly = (i + 0.5) * h / nd + y;
        line(painter, {x, ly}, {x + w, ly}, t, stroke);
      }
      break;
    case core::DecorMotif::Dots: {
      const std::uint64_t rows = rows_for(1);
      const double r = std::max(decor.stroke_width * 1.5, 1.0);
      for (std::uint32_t j = 0; j < n; ++j) {
        for (std::uint64_t i = 0; i < rows; ++i) {
          const double cx = x + (j + 0.5) * w / nd;
          const double cy = y + (double(i) + 0.5) * h / double(rows);
          painter.fill_ellipse({cx - r, cy - r, 2.0 * r, 2.0 * r}, t, color);
        }
      }
      break;
    }
    case core::DecorMotif::Grid: {
      // n + 1 vertical and rows + 1 horizontal lines.
      const std::uint64_t rows = std::min(rows_for(1), max_decor_calls - n - 2);
      for (std::uint32_t l = 0; l <= n; ++l) {
        const double lx = l * w / nd + x;
        line(painter, {lx, y}, {lx, y + h}, t, stroke);
      }
      for (std::uint64_t m = 0; m <= rows; ++m) {
        const double ly = double(m) * h / double(rows) + y;
        line(painter, {x, ly}, {x + w, ly}, t, stroke);
      }
      break;
    }
    case core::DecorMotif::Plus: {
      const std::uint64_t rows = rows_for(2);
      const double arm = std::max(w / nd * 0.18, 2.0);
      for (std::uint32_t j = 0; j < n; ++j) {
        const double cx = (j + 0.5) * w / nd + x;
        for (std::uint64_t i = 0; i < rows; ++i) {
          const double cy = (double(i) + 0.5) * h / double(rows) + y;
          line(painter, {cx - arm, cy}, {cx + arm, cy}, t, stroke);
          line(painter, {cx, cy - arm}, {cx, cy + arm}, t, stroke);
        }
      }
      break;
    }
    case core::DecorMotif::Hatch: {
      const double step = (w + h) / (nd + 1.0);
      // Exactly, n + 1 offsets fall before the right edge; one more covers
      // rounding, and the count stops offsets that a tiny step cannot move.
      double e = x - h;
      for (std::uint32_t k = 0; k <= n + 1 && x + w > e; ++k, e += step) {
        const double x0 = std::max(e, x);
        const double x1 = std::min(e + h, x + w);
        if (x0 >= x + w || x1 <= x) continue;
        line(painter, {x0, std::max(x - e + y, y)}, {x1, x1 - e + y}, t, stroke);
      }
      break;
    }
    case core::DecorMotif::Orbit: {
      const double cx = x + w / 2.0;
      const double cy = y + h / 2.0;
      const double outer = std::min(w, h) * 0.5;
      for (std::uint32_t k = 1; k <= n; ++k) {
        const double r = k * outer / nd;
        painter.stroke_ellipse({cx - r, cy - r, 2.0 * r, 2.0 * r}, t, stroke);
      }
      const double d = std::max(2.0 * decor.stroke_width, 2.0);
      painter.fill_ellipse({cx - d, cy - d, 2.0 * d, 2.0 * d}, t, color);
      break;
    }
  }
}

}  // namespace lumivale::render
