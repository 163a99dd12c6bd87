// Decorative motifs: a decor element's pattern (wavy lines, arcs, rules, dots,
// a grid, plus signs, hatching, orbits) drawn across its box through any
// painter, every call with the element's transform so the motif turns with it.
//
//   paint_decor(element, *element.kind.as<core::DecorElement>(), painter);
//
// Work is bounded whatever the model holds: n (the density, 0 counting as 1)
// is clamped to 1,000 columns or lines, and the rows of dots, plus signs and
// grids to what keeps n x rows within 100,000 and a motif within 100,000
// painter calls (a plus sign is two strokes). The geometry is that of the
// clamped counts.
#pragma once

#include <cstdint>

#include "lumivale/core/model/element.hpp"
#include "lumivale/render/paint/painter.hpp"

namespace lumivale::render {

inline constexpr std::uint32_t max_decor_repeats = 1'000;
inline constexpr std::uint64_t max_decor_calls = 100'000;

// The rows that make the n columns of a w x h box square: h / (w / n) rounded
// half away from zero, held to 0..4294967295, then at least 1.
std::uint32_t repeat_count(double w, double h, std::uint32_t n);

// The element's transform and opacity (which fades the colour) and its motif.
void paint_decor(const core::Element& element, const core::DecorElement& decor, Painter& painter);

}  // namespace lumivale::render
