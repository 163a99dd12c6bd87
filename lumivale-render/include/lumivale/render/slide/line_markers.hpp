// Line and path shapes with end markers (arrow, open arrow, dot), drawn the
// same through every painter: the stroke is pulled back at each marked end by
// the marker's depth plus half the stroke width, and the markers are drawn at
// the turned ends.
//
//   if (!paint_line_with_markers(shape, element.transform, stroke, painter))
//     painter.stroke_path(...);   // no marker to draw: the usual stroke
//
// Only stroke_path, fill_polygon, stroke_polyline and fill_ellipse are called.
#pragma once

#include <optional>

#include "lumivale/core/geometry/geometry.hpp"
#include "lumivale/core/model/element.hpp"
#include "lumivale/render/paint/painter.hpp"
#include "lumivale/render/paint/vector_scene.hpp"

namespace lumivale::render {

// Arc lengths and the points found along segments are exact to this.
inline constexpr double marker_length_accuracy = 0.01;

// Draws the shape's stroke and markers and returns true; false, with nothing
// drawn, when the stroke is not wider than 0, no end has a marker outline, or
// a path shape has no path.
bool paint_line_with_markers(const core::ShapeElement& shape, const core::Transform& transform,
                             const core::Stroke& stroke, Painter& painter);

// The path shortened by `start_trim` along its first subpath from its start
// and by `end_trim` along its last subpath from its end. An end is cut only
// when its subpath is open, its trim is not 0 and its anchor is given; the
// cut moves along a curving end until the chord behind the marker's tip is as
// long as the trim. A subpath cut away entirely is dropped.
Path trim_path_for_markers(const Path& path, double start_trim, double end_trim,
                           const std::optional<core::MarkerAnchor>& start,
                           const std::optional<core::MarkerAnchor>& end);

}  // namespace lumivale::render
