#include "lumivale/render/pdf/shading.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "lumivale/base/overloaded.hpp"
#include "lumivale/pdf/syntax.hpp"
#include "lumivale/pdf/writer.hpp"
#include "lumivale/render/paint/painter.hpp"

namespace lumivale::render::pdf {

using lumivale::pdf::Writer;

namespace {

// All the numbers as 32-bit reals, or none when one is not finite.
template <std::size_t N>
std::optional<std::array<float, N>> reals(const std::array<double, N>& values) {
  std::array<float, N> out{};
  for (std::size_t i = 0; i < N; ++i) {
    const auto real = lumivale::pdf::to_real(values[i]);
    if (!real) return std::nullopt;
    out[i] = *real;
  }
  return out;
}

bool finite_stop(const ShadingStop& s) {
  return std::isfinite(s.offset) && std::isfinite(s.red) && std::isfinite(s.green) && std::isfinite(s.blue) &&
         std::isfinite(s.alpha);
}

std::uint8_t alpha_byte(float alpha) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(static_cast<double>(alpha) * 255.0), 0L, 255L));
}

// Takes the next number and opens the function's dictionary up to its domain [0 1].
std::expected<std::int32_t, PdfExportError> begin_function(PdfDocument& document, int type) {
  const auto object = alloc_object_id(document);
  if (!object) return std::unexpected(object.error());
  Writer& pdf = *document.writer;
  pdf.begin_object({*object}).begin_dict().key("FunctionType").integer(type);
  pdf.key("Domain").begin_array().integer(0).integer(1).end_array();
  return *object;
}

using StopValues = void (*)(Writer&, const ShadingStop&);

std::expected<void, PdfExportError> write_segment_functions(PdfDocument& document,
                                                            std::span<const GradientSegment> segments,
                                                            std::vector<std::int32_t>& objects, StopValues values) {
  for (const GradientSegment& segment : segments) {
    const auto object = begin_function(document, 2);
    if (!object) return std::unexpected(object.error());
    Writer& pdf = *document.writer;
    pdf.key("C0").begin_array();
    values(pdf, segment.start);
    pdf.end_array().key("C1").begin_array();
    values(pdf, segment.end);
    pdf.end_array().key("N").integer(1).end_dict().end_object();
    objects.push_back(*object);
  }
  return {};
}

std::string next_name(PdfDocument& document, std::string_view prefix) {
  return std::string(prefix) + std::to_string(document.shading_names++);
}

// The segment functions and, for several, their stitching function: the
// function of the whole gradient.
std::expected<std::int32_t, PdfExportError> write_gradient_function(PdfDocument& document,
                                                                    std::span<const GradientSegment> segments,
                                                                    bool alpha) {
  std::vector<std::int32_t> functions;
  functions.reserve(segments.size());
  auto written = alpha ? write_alpha_segment_functions(document, segments, functions)
                       : write_color_segment_functions(document, segments, functions);
  if (!written) return std::unexpected(written.error());
  return write_stitching_function(document, segments, functions);
}

}  // namespace

std::optional<ShadingGeometry> shading_geometry(const core::Gradient& gradient, const core::Rect& box) {
  const SceneGradient placed = gradient_in_box(gradient, box);
  return std::visit(base::Overloaded{
                        [](const LinearGradientLine& line) -> std::optional<ShadingGeometry> {
                          const auto v = reals<4>({line.start.x, line.start.y, line.end.x, line.end.y});
                          if (!v || ((*v)[0] == (*v)[2] && (*v)[1] == (*v)[3])) return std::nullopt;
                          return AxialGeometry{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
                        },
                        [](const RadialGradientCircles& circles) -> std::optional<ShadingGeometry> {
                          if (!(circles.end_radius > 0.0)) return std::nullopt;
                          const auto v = reals<6>({circles.start_center.x, circles.start_center.y, circles.start_radius,
                                                   circles.end_center.x, circles.end_center.y, circles.end_radius});
                          if (!v || !((*v)[5] > 0.0f)) return std::nullopt;
                          return RadialGeometry{(*v)[0], (*v)[1], (*v)[2], (*v)[3], (*v)[4], (*v)[5]};
                        },
                    },
                    placed.geometry);
}

std::vector<GradientSegment> gradient_segments(std::span<const ShadingStop> stops) {
  std::vector<GradientSegment> segments;
  for (std::size_t i = 1; i < stops.size(); ++i) {
    if (stops[i].offset > stops[i - 1].offset) segments.push_back({stops[i - 1], stops[i]});
  }
  return segments;
}

std::expected<void, PdfExportError> write_color_segment_functions(PdfDocument& document,
                                                                  std::span<const GradientSegment> segments,
                                                                  std::vector<std::int32_t>& objects) {
  return write_segment_functions(document, segments, objects, [](Writer& pdf, const ShadingStop& stop) {
    pdf.real(stop.red).real(stop.green).real(stop.blue);
  });
}

std::expected<void, PdfExportError> write_alpha_segment_functions(PdfDocument& document,
                                                                  std::span<const GradientSegment> segments,
                                                                  std::vector<std::int32_t>& objects) {
  return write_segment_functions(document, segments, objects,
                                 [](Writer& pdf, const ShadingStop& stop) { pdf.real(stop.alpha); });
}

std::expected<std::int32_t, PdfExportError> write_stitching_function(PdfDocument& document,
                                                                     std::span<const GradientSegment> segments,
                                                                     std::span<const std::int32_t> functions) {
  if (functions.size() == 1) return functions.front();
  const auto object = begin_function(document, 3);
  if (!object) return std::unexpected(object.error());
  Writer& pdf = *document.writer;
  pdf.key("Functions").begin_array();
  for (std::int32_t function : functions) pdf.reference({function});
  pdf.end_array().key("Bounds").begin_array();
  for (std::size_t i = 1; i < segments.size(); ++i) pdf.real(segments[i].start.offset);
  pdf.end_array().key("Encode").begin_array();
  for (std::size_t i = 0; i < functions.size(); ++i) pdf.integer(0).integer(1);
  pdf.end_array().end_dict().end_object();
  return *object;
}

std::expected<std::int32_t, PdfExportError> write_shading_dict(PdfDocument& document, const ShadingGeometry& geometry,
                                                               std::int32_t function, bool gray) {
  const auto object = alloc_object_id(document);
  if (!object) return std::unexpected(object.error());
  Writer& pdf = *document.writer;
  pdf.begin_object({*object}).begin_dict();
  std::visit(base::Overloaded{
                 [&](const AxialGeometry& g) {
                   pdf.key("ShadingType").integer(2).key("Coords").begin_array();
                   pdf.real(g.x0).real(g.y0).real(g.x1).real(g.y1).end_array();
                 },
                 [&](const RadialGeometry& g) {
                   pdf.key("ShadingType").integer(3).key("Coords").begin_array();
                   pdf.real(g.x0).real(g.y0).real(g.r0).real(g.x1).real(g.y1).real(g.r1).end_array();
                 },
             },
             geometry);
  pdf.key("ColorSpace").name(gray ? "DeviceGray" : "DeviceRGB").key("Function").reference({function});
  pdf.key("Extend").begin_array().boolean(true).boolean(true).end_array();
  pdf.end_dict().end_object();
  return *object;
}

std::optional<PdfShading> shading_for_gradient(PdfDocument& document, const core::Gradient& gradient,
                                               const core::Rect& box, core::Point min, core::Point max) {
  if (gradient.stops.empty()) return std::nullopt;
  const std::optional<ShadingGeometry> geometry = shading_geometry(gradient, box);
  if (!geometry) return std::nullopt;
  const std::vector<ShadingStop> stops = gradient_stops(gradient.stops);
  if (!std::ranges::all_of(stops, finite_stop)) return std::nullopt;
  const bool uniform = std::ranges::all_of(stops, [&](const ShadingStop& s) { return s.alpha == stops.front().alpha; });
  std::optional<std::array<float, 4>> bounds;
  if (!uniform) {
    bounds = reals<4>({min.x, min.y, max.x, max.y});
    if (!bounds) return std::nullopt;
  }
  // The stops run from 0 to 1, so there is at least one segment.
  const std::vector<GradientSegment> pieces = gradient_segments(stops);

  auto color = write_gradient_function(document, pieces, false);
  if (!color) return std::nullopt;
  auto shading = write_shading_dict(document, *geometry, *color, false);
  if (!shading) return std::nullopt;
  PdfShading result{next_name(document, "Sh"), *shading, std::nullopt, 255};
  if (uniform) {
    result.alpha = alpha_byte(stops.front().alpha);
    return result;
  }

  auto alpha = write_gradient_function(document, pieces, true);
  if (!alpha) return std::nullopt;
  auto alpha_shading = write_shading_dict(document, *geometry, *alpha, true);
  if (!alpha_shading) return std::nullopt;
  const auto form = alloc_object_id(document);
  if (!form) return std::nullopt;
  Writer& pdf = *document.writer;
  pdf.begin_stream({*form}, "/A sh", lumivale::pdf::StreamFilter::None);
  pdf.key("Type").name("XObject").key("Subtype").name("Form");
  pdf.key("BBox").begin_array();
  for (float v : *bounds) pdf.real(v);
  pdf.end_array();
  pdf.key("Group").begin_dict().key("Type").name("Group").key("S").name("Transparency");
  pdf.key("CS").name("DeviceGray").end_dict();
  pdf.key("Resources").begin_dict().key("Shading").begin_dict().key("A").reference({*alpha_shading});
  pdf.end_dict().end_dict().end_stream();
  const auto state = alloc_object_id(document);
  if (!state) return std::nullopt;
  pdf.begin_object({*state}).begin_dict().key("Type").name("ExtGState");
  pdf.key("SMask").begin_dict().key("Type").name("Mask").key("S").name("Luminosity").key("G").reference({*form});
  pdf.end_dict().end_dict().end_object();
  result.soft_mask = PdfResource{next_name(document, "Sm"), *state};
  return result;
}

}  // namespace lumivale::render::pdf
