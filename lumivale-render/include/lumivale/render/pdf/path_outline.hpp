// Geometry as PDF path-construction operations: path elements, circular and
// elliptic arcs as cubic pieces, and the outlines of the rounded rectangles,
// ellipses and circle segments that pages fill, stroke and clip with.
//
//   PathWriter path(content);                          // appends to a content stream
//   write_rounded_rect_path(path, {0, 0, 100, 50, 10});  // "0 10 m", a cubic a corner, "h"
//   if (!path.finite()) content.rewind(mark);          // a number could not be written
//
// An arc sweeping Δ radians with the larger radius r is cut into
// ceil(m |Δ| / 2π) cubic pieces, m = max((1.1163 r / 0.01)^(1/6), 3.999999)
// pieces a full turn (a flattening tolerance of 0.01), at most 1024; each
// piece has the arms (4/3) tan(φ/4) of its angle φ. Angles grow from +x
// towards +y: clockwise on a y-down page.
#pragma once

#include <cstdint>

#include "lumivale/core/geometry/geometry.hpp"
#include "lumivale/render/paint/vector_scene.hpp"

namespace lumivale::pdf {
class Content;
}  // namespace lumivale::pdf

namespace lumivale::render::pdf {

// The most pieces a full turn of an arc is cut into; only radii above about
// 1e16 reach it.
inline constexpr double max_arc_pieces_per_turn = 1024.0;

// The number of cubic pieces of an arc; 0 when the radius or the sweep is not finite.
std::int64_t arc_piece_count(double radius, double sweep);

// Writes path operations into a content stream and keeps the current point,
// which quadratic pieces need. A line or cubic without a current point starts
// a subpath where it begins, and a close without one is dropped, so that the
// operations written always have the current point PDF asks for.
class PathWriter {
 public:
  explicit PathWriter(lumivale::pdf::Content& out) : out_(out) {}

  void move_to(double x, double y);
  void line_to(double x, double y);
  // The quadratic from the current point, raised to a cubic with the controls
  // p0 + 2/3 (q - p0) and p + 2/3 (q - p).
  void quad_to(double qx, double qy, double x, double y);
  void cubic_to(double x1, double y1, double x2, double y2, double x, double y);
  void close();
  // "re": a closed rectangle.
  void rect(double x, double y, double w, double h);

  // False once an operation was refused for a number that is not finite as a
  // 32-bit real; the caller drops what it wrote.
  bool finite() const { return finite_; }
  // Whether any subpath was started.
  bool has_path() const { return has_current_; }

 private:
  lumivale::pdf::Content& out_;
  bool has_current_ = false;
  core::Point current_;
  core::Point subpath_start_;
  bool finite_ = true;
};

// One operation per element: "m", "l", "c", "h".
void write_path_elements(PathWriter& out, const Path& path);

// One "re" when the radius is exactly 0; otherwise from (x0, y0 + r) clockwise
// a quarter arc per corner with lines between, then "h". The shape comes
// normalised with its radius limited (`rounded_rect_shape`).
void write_rounded_rect_path(PathWriter& out, const RoundedRectShape& shape);
// The same outline as path elements, never a rectangle: at radius 0 each
// corner is one cubic collapsed on it. Clips use this form.
Path rounded_rect_path(const RoundedRectShape& shape);

// From the end of the longer axis on its positive side (the right end when
// rx >= ry, else the bottom), one clockwise turn, then "h".
void write_ellipse_path(PathWriter& out, const EllipseShape& ellipse);

// Inner circle at the start angle, out to the outer circle, the outer arc,
// in to the inner circle at the end angle, the inner arc back, close. An
// inner radius of 0 makes a pie slice. A sweep beyond a full turn either way
// is taken as one full turn, which covers the same area.
Path circle_segment_path(const CircleSegmentShape& segment);

}  // namespace lumivale::render::pdf
