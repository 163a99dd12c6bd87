// A slide point seen from an element's own frame: what pointer handling
// inside a rotated element (text carets, crops) measures against.
#pragma once

#include "lumivale/core/geometry/geometry.hpp"

namespace lumivale::core {

// The point in the transform's unrotated frame, measured from its top-left corner.
Point slide_point_to_local(const Transform& transform, Point point);

}  // namespace lumivale::core
