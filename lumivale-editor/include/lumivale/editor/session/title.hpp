// The editor window's title and the selected elements that can form a group.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "lumivale/editor/session/state.hpp"

namespace lumivale::editor {

// "Q3.deck • - Slide 3/12": the file name (else the deck title), " •" when
// modified since saved, the current slide and the slide count.
std::string editor_title(const EditorState& state);

enum class GroupCandidatesError : std::uint8_t { Busy = 0, TooFew = 1 };

// The selected elements of the current slide in stacking order (back to front).
[[nodiscard]] std::expected<std::vector<core::ElementId>, GroupCandidatesError> group_candidates(
    const EditorState& state);

}  // namespace lumivale::editor
