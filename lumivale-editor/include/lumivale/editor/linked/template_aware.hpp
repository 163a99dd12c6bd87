// An element's new kind record turned into what keeps it on a template slide:
// slot writes for linked values, overrides for the rest.
#pragma once

#include <cstddef>

#include "lumivale/core/commands/command.hpp"
#include "lumivale/editor/session/state.hpp"

namespace lumivale::editor {

// Converts `set_element_kind` of an element of the current slide's template
// into a `batch` of `set_slot_value`, `set_override` or `set_overrides`
// commands; every other command, and a free element's, comes back as it was.
core::Command template_aware_command(EditorState& state, core::Command command);
// The same for an element of the slide at `slide_index`.
core::Command template_aware_command(EditorState& state, std::size_t slide_index, core::Command command);

}  // namespace lumivale::editor
