// One clickable area of a painted slide, as slide painting reports it: the
// address, a rectangle and the affine map that places the rectangle on the
// slide (the element's turn about its box centre, the identity when unturned).
// Document writers turn these into link annotations.
#pragma once

#include <string>

#include "lumivale/render/paint/affine.hpp"

namespace lumivale::render {

struct LinkArea {
  std::string address;  // as the element holds it, not yet checked
  // Slide units, y down: x1 = x0 + width, y1 = y0 + height.
  double x0 = 0.0;
  double y0 = 0.0;
  double x1 = 0.0;
  double y1 = 0.0;
  Affine transform;
  friend bool operator==(const LinkArea&, const LinkArea&) = default;
};

}  // namespace lumivale::render
