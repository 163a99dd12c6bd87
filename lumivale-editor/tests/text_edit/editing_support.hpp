// The slide the text editing tests open and what they read back from it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/editor/session/state.hpp"

namespace lumivale::editor::testing {

// Text n in a box, at the box's place unless given.
core::Element text_box(std::uint64_t n, std::string content, bool locked = false,
                       core::Transform box = {100.0, 100.0, 400.0, 80.0, 0.0});
// Slide 1: text 1 "Hello", locked text 2, icon 3.
EditorState free_editor();
// The plain text of the element, empty when it is no text.
std::string shown_text(const core::Slide& slide, const core::ElementId& id);
// Types into the open session after its last byte.
void type_at_end(EditorState& state, std::string_view typed);

}  // namespace lumivale::editor::testing
