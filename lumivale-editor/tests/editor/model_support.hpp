// Ids and an icon for tests that build elements without an editor; the
// editor's test decks (editor_support.hpp) build on them.
#pragma once

#include <cstdint>

#include "lumivale/core/model/element.hpp"

namespace lumivale::editor::testing {

inline core::SlideId slide_id(std::uint64_t n) { return core::SlideId{core::Ulid{1, n}}; }
inline core::ElementId element_id(std::uint64_t n) { return core::ElementId{core::Ulid{2, n}}; }

inline core::Element icon(std::uint64_t n, double x = 10.0) {
  core::Element element;
  element.id = element_id(n);
  element.transform = {x, 20.0, 30.0, 40.0, 0.0};
  element.kind = core::IconElement{.name = "star", .color = {}, .stroke_width = 2.0};
  return element;
}

}  // namespace lumivale::editor::testing
