// The slide-level commands of the slide list and the menus: add, delete,
// duplicate and detach the current slide; and duplicating and selecting all
// elements. Each is one command (one undo step),
// does nothing while the editor is busy, and leaves the selection empty with
// the slide focus set, so that Delete then targets the slide.
//
//   insert_blank_slide(state);        // takes the current position
//   duplicate_current_slide(state);   // the copy follows and becomes current
#pragma once

#include <map>
#include <span>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/editor/editor/state.hpp"

namespace lumivale::editor {

// Fresh group ids for copied elements: the same fresh id for every copy of
// one old group.
class GroupRemap {
 public:
  core::Ulid operator()(const core::Ulid& old_id);

 private:
  std::map<core::Ulid, core::Ulid> map_;
};

// Every element of the slide in that group is among `selection`.
bool whole_group_selected(const core::Slide& slide, std::span<const core::ElementId> selection,
                          const core::Ulid& group);

// A new empty slide in the theme's background at the current index; the
// former current slide moves one place down.
void insert_blank_slide(EditorState& state);
// Nothing on a deck of one slide; the following slide (or the new last one) becomes current.
void delete_current_slide(EditorState& state);
void duplicate_current_slide(EditorState& state);
// Nothing when the current slide has no template binding.
void detach_current_slide_template(EditorState& state);

// Copies of the selected elements of the current slide 10 units down and
// right, selected in their place. A group stays a group only when all of its
// members are copied.
void duplicate_selected_elements(EditorState& state);
// The current slide's unlocked elements, in slide order.
void select_all_elements(EditorState& state);

// A copy under a fresh id: fresh element ids (template elements the ids the
// template gives their key on the new slide), each group under one fresh
// group id, and "group" overrides naming a ULID moved to the new group id.
core::Slide copy_slide_with_new_ids(const core::Slide& slide);

}  // namespace lumivale::editor
