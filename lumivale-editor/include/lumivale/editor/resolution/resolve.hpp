// Read-only questions about elements of the open deck: whether an element is
// a live element of its slide's template (changes to it are then written as
// template overrides), and whether a cell lies in a table cell range.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "lumivale/editor/session/state.hpp"

namespace lumivale::editor {

// The element's template key when the slide's bound template, instantiated
// for the slide now, still makes an element with that key; none otherwise.
std::optional<std::string> resolve_element(EditorState& state, std::size_t slide_index, const core::ElementId& id);

// Both bounds included, whatever the order of anchor and focus.
bool cell_range_contains(const TableCellSelection& range, std::size_t row, std::size_t column);

}  // namespace lumivale::editor
