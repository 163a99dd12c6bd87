// The picture the crop tests frame, and a rectangle check.
#pragma once

#include "lumivale/core/model/element.hpp"
#include "lumivale/editor/crop/crop.hpp"

namespace lumivale::editor::testing {

void expect_rect(const Rect& got, const Rect& want);
// Element 1 showing `image` in `frame`.
core::Element picture(core::ImageElement image, core::Transform frame = {100, 100, 200, 100, 0});
core::ImageElement photo();

}  // namespace lumivale::editor::testing
