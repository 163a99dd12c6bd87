// Gradient fills as PDF shadings: the interpolation functions, the axial or
// radial shading dictionary and, when the opacity varies along the gradient,
// a luminosity soft mask that carries it.
//
//   auto shading = shading_for_gradient(document, gradient, box, {x0, y0}, {x1, y1});
//   if (!shading) { /* fill with the first stop's colour */ }
//   // "q", "cm", gs for shading->alpha, /Sm1 gs when masked, outline, "W n", "/Sh0 sh", "Q"
//
// The stops come from `gradient_stops` (gradient_stops.hpp), the expansion the
// screen renderer uses too, so that a fade to a transparent stop keeps the
// opaque stop's colour in both. Every fill writes objects of its own; "Sh" and
// "Sm" names take their numbers from one counter of the document.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "lumivale/core/model/style.hpp"
#include "lumivale/render/paint/gradient_stops.hpp"
#include "lumivale/render/pdf/document.hpp"

namespace lumivale::render::pdf {

// Two neighbouring stops, the end's offset strictly above the start's.
struct GradientSegment {
  ShadingStop start;
  ShadingStop end;
  friend bool operator==(const GradientSegment&, const GradientSegment&) = default;
};

// Coordinates of the shape being filled, slide units.
struct AxialGeometry {
  float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
  friend bool operator==(const AxialGeometry&, const AxialGeometry&) = default;
};
struct RadialGeometry {
  float x0 = 0.0f, y0 = 0.0f, r0 = 0.0f, x1 = 0.0f, y1 = 0.0f, r1 = 0.0f;
  friend bool operator==(const RadialGeometry&, const RadialGeometry&) = default;
};
using ShadingGeometry = std::variant<AxialGeometry, RadialGeometry>;

struct PdfShading {
  std::string name;  // "Sh" and a number
  std::int32_t object = 0;
  // The ExtGState whose soft mask gives the opacity at every point ("Sm" and a number).
  std::optional<PdfResource> soft_mask;
  // The constant opacity to paint with; 255 with a soft mask.
  std::uint8_t alpha = 255;
  friend bool operator==(const PdfShading&, const PdfShading&) = default;
};

// The gradient placed in the box as PDF coordinates: none when a linear
// gradient's ends coincide, a radial gradient's radius is not above 0, or a
// coordinate is not finite as a 32-bit real.
std::optional<ShadingGeometry> shading_geometry(const core::Gradient& gradient, const core::Rect& box);

// Consecutive stops with increasing offsets; stops at one offset (a hard
// edge) make no segment.
std::vector<GradientSegment> gradient_segments(std::span<const ShadingStop> stops);

// One exponential function (FunctionType 2, Domain [0 1], N 1) a segment, each
// under the next object number, appended to `objects` in segment order: C0
// and C1 the colours of its ends, or for the alpha series their alphas.
[[nodiscard]] std::expected<void, PdfExportError> write_color_segment_functions(
    PdfDocument& document, std::span<const GradientSegment> segments, std::vector<std::int32_t>& objects);
[[nodiscard]] std::expected<void, PdfExportError> write_alpha_segment_functions(
    PdfDocument& document, std::span<const GradientSegment> segments, std::vector<std::int32_t>& objects);

// The function of a whole gradient: the one segment function, or a stitching
// function (FunctionType 3) over several, written after them.
[[nodiscard]] std::expected<std::int32_t, PdfExportError> write_stitching_function(
    PdfDocument& document, std::span<const GradientSegment> segments, std::span<const std::int32_t> functions);

// The shading dictionary (ShadingType 2 or 3, Extend [true true]) in
// DeviceRGB, or DeviceGray for the soft mask's shading.
[[nodiscard]] std::expected<std::int32_t, PdfExportError> write_shading_dict(PdfDocument& document,
                                                                             const ShadingGeometry& geometry,
                                                                             std::int32_t function, bool gray);

// The shading of the gradient placed in `box`, for a shape whose bounds are
// `min` to `max` (the soft mask covers them). None, with nothing written, when
// the gradient cannot be drawn as a shading (no stops, no geometry, a number
// not finite); also none once object numbers run out, which ends the export.
std::optional<PdfShading> shading_for_gradient(PdfDocument& document, const core::Gradient& gradient,
                                               const core::Rect& box, core::Point min, core::Point max);

}  // namespace lumivale::render::pdf
