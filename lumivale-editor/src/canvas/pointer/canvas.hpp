// What the press, drag and release share: the view mapping and lookups on
// the current slide.
#pragma once

#include <algorithm>
#include <cmath>

#include "lumivale/core/geometry/geometry.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/editor/session/interaction.hpp"

namespace lumivale::editor::canvas {

// A view that maps slide units somewhere, a window scale and a finite pointer.
inline bool usable(double x, double y, const ViewTransform& view, double ui_scale) {
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(view.offset_x) && std::isfinite(view.offset_y) &&
         std::isfinite(view.scale) && view.scale > 0.0 && std::isfinite(ui_scale) && ui_scale > 0.0;
}

inline Point to_slide(double x, double y, const ViewTransform& view) {
  return {(x - view.offset_x) / view.scale, (y - view.offset_y) / view.scale};
}

inline core::Transform to_view(const core::Transform& t, const ViewTransform& view) {
  return {t.x * view.scale + view.offset_x, t.y * view.scale + view.offset_y, t.w * view.scale, t.h * view.scale,
          t.rotation};
}

inline const core::Element* find(const core::Slide& slide, const core::ElementId& id) {
  const auto it = std::ranges::find(slide.elements, id, &core::Element::id);
  return it == slide.elements.end() ? nullptr : &*it;
}

inline bool is_line(const core::Element& element) {
  const auto* shape = element.kind.as<core::ShapeElement>();
  return shape && shape->shape.is(core::ShapeKind::Known::Line);
}

// Both enumerations number the handles alike, 0 to 10.
inline core::HandleKind to_core(HandleKind kind) { return static_cast<core::HandleKind>(kind); }

}  // namespace lumivale::editor::canvas
