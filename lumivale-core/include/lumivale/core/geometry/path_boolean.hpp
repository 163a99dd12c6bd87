// Boolean operations on placed vector paths: the union, intersection or
// difference of several shapes' outlines, as one path in the unit box of the
// result's bounding box. The editor's Unite, Intersect and Subtract replace the
// selected shapes with a path shape built from `combine_paths`.
//
// Each input's subpaths are closed and read with the even-odd rule. The
// result holds within 0.1 slide units of the exact region; curved edges that
// took part in an operation come back as runs of straight cubics. A subpath
// with a coordinate that is not finite or lies beyond 1e12 slide units is left
// out of an operation (the integer grid of the clipping library cannot hold it).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "lumivale/core/model/style.hpp"
#include "lumivale/core/model/values.hpp"

namespace lumivale::core {

// One input: commands in the unit box of its element, and the element's transform.
struct PlacedPath {
  std::vector<PathCommand> commands;
  Transform transform;
};

// Any code other than 0 and 1 counts as Difference.
enum class PathBooleanOp : std::uint8_t {
  Union = 0,
  Intersection = 1,
  Difference = 2,  // the first input minus the union of the others
};

// The result: MoveTo, CubicTo... and Close per subpath, in the unit box of
// `transform` (the result's bounding box, control points included, rotation 0).
struct CombinedPath {
  std::vector<PathCommand> commands;
  Transform transform;
};

// The distance within which results agree with the exact region, in slide units.
inline constexpr double path_boolean_accuracy = 0.1;

// Folds the inputs in the given order. Nothing when an input has no drawable
// subpath, when an intersection runs empty, or when the result is empty or flat.
// A single input comes back as itself, closed and re-framed.
std::optional<CombinedPath> combine_paths(std::span<const PlacedPath> inputs, PathBooleanOp op);

}  // namespace lumivale::core
