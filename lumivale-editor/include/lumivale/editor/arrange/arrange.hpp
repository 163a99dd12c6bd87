// Stacking order and grouping of the selected elements of the current slide.
// Each operation commits its commands as one batch (one undo step), commits
// nothing when the order or the groups would not change, and does nothing
// while the editor is busy. Selected ids not on the current slide are ignored.
//
//   bring_forward(state);     // one step towards the front
//   group_selection(state);   // gathered above the back-most member, one new group
#pragma once

#include <vector>

#include "lumivale/core/commands/command.hpp"
#include "lumivale/editor/session/state.hpp"

namespace lumivale::editor {

enum class StackDirection { Backward, Forward };

// The `set_z_index` commands of one step, applied in order. A selected
// element already at the end, and any unbroken selected run behind it, stays.
std::vector<core::Command> stacking_step_commands(const EditorState& state, StackDirection direction);
// The fewest `set_z_index` commands that put the selection, in its own
// order, in front of (Forward) or behind (Backward) every other element.
std::vector<core::Command> restack_commands(const EditorState& state, StackDirection direction);
// Moves that make the selection adjacent from the back-most member up, then
// "group" overrides for template elements and one `set_group` for the
// others, all with `group`. Nothing for fewer than two selected elements.
std::vector<core::Command> group_commands(EditorState& state, const core::Ulid& group);
// `set_group` to no group for free elements, then the binding's overrides
// without the "group" ones of template elements.
std::vector<core::Command> ungroup_commands(EditorState& state);

void bring_forward(EditorState& state);
void send_backward(EditorState& state);
void bring_to_front(EditorState& state);
void send_to_back(EditorState& state);
// The selection becomes the group's members in stacking order.
void group_selection(EditorState& state);
void ungroup_selection(EditorState& state);

}  // namespace lumivale::editor
