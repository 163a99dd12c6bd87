// The deck the slide and element command tests start from.
#pragma once

#include <cstddef>

#include "lumivale/editor/session/state.hpp"

namespace lumivale::editor::testing {

// Three free slides, icon 1 on the first and selected, `current` the current one.
EditorState three_slides(std::size_t current);

}  // namespace lumivale::editor::testing
