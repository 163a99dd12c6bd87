// Slide elements for the renderer's slide tests.
#pragma once

#include <utility>

#include "lumivale/core/model/element.hpp"

namespace lumivale::render::testing {

// An element with a fresh id.
inline core::Element element_of(core::ElementKind kind, core::Transform transform, float opacity = 1.0f) {
  core::Element element;
  element.id = core::new_element_id();
  element.transform = transform;
  element.opacity = opacity;
  element.kind = std::move(kind);
  return element;
}

}  // namespace lumivale::render::testing
