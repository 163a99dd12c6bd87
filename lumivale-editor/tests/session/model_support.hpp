// Ids and an icon for tests that build elements without an editor; the
// editor's test decks (editor_support.hpp) build on them.
#pragma once

#include <cstdint>

#include "lumivale/core/model/element.hpp"

namespace lumivale::editor::testing {

inline core::SlideId slide_id(std::uint64_t n) { return core::SlideId{core::Ulid{1, n}}; }
inline core::ElementId element_id(std::uint64_t n) { return core::ElementId{core::Ulid{2, n}}; }

core::Element icon(std::uint64_t n, double x = 10.0);

}  // namespace lumivale::editor::testing
