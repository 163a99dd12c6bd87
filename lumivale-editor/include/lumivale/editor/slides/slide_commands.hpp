// The slide-level commands of the slide list and the menus: add, delete,
// duplicate and detach the current slide; and duplicating and selecting all
// elements, and inserting an arrow line or a chart. Each is one command (one undo step),
// does nothing while the editor is busy, and leaves the selection empty with
// the slide focus set, so that Delete then targets the slide.
//
//   insert_blank_slide(state);        // takes the current position
//   duplicate_current_slide(state);   // the copy follows and becomes current
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/editor/session/state.hpp"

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

// Nothing stays selected: no elements, table cells or snap guides.
void clear_slide_selection(EditorState& state);
// The slide changed under the user: the selection is cleared and the focus
// goes to the slide list, so that Delete targets the slide.
void reset_after_slide_change(EditorState& state);

// A new empty slide in the theme's background at the current index; the
// former current slide moves one place down. Nothing on a deck without slides.
void insert_blank_slide(EditorState& state);
// Nothing on a deck of one slide; the following slide (or the new last one) becomes current.
void delete_current_slide(EditorState& state);
void duplicate_current_slide(EditorState& state);
// Nothing when the current slide has no template binding.
void detach_current_slide_template(EditorState& state);

// The Delete key: the current slide when the slide list has the focus and no
// element is selected, otherwise the selected cells' texts or elements.
void delete_slide_or_selection(EditorState& state);
// The slide that was current stays current at its new index; nothing for an
// index out of range or a move onto itself.
void move_slide_to_index(EditorState& state, std::size_t source, std::size_t target);
// Nothing unless exactly one element with a clip is selected.
void remove_selection_clip(EditorState& state);

// What the slide list's context menu does with one slide.
enum class SlideListAction : std::uint8_t { duplicate = 0, insert_before = 1, insert_after = 2, remove = 3 };
// Makes slide n current and acts on it; the focus ends on the list with
// nothing selected, even when the only slide is not deleted. Nothing at all
// while busy or for n past the last slide.
void slide_list_action(EditorState& state, std::size_t n, SlideListAction action);
// A new empty slide in the theme's background after the current one, made current.
void insert_slide_after_current(EditorState& state);
// The Duplicate command: the slide when the list has the focus and nothing is
// selected, otherwise the selected elements.
void duplicate_selection_or_slide(EditorState& state);

// Copies of the selected elements of the current slide 10 units down and
// right, selected in their place. A group stays a group only when all of its
// members are copied.
void duplicate_selected_elements(EditorState& state);
// The current slide's unlocked elements, in slide order.
void select_all_elements(EditorState& state);

// A default arrow line in the middle of the current slide, selected alone.
void insert_arrow_line(EditorState& state);
// The chart, 1200 × 675 in the middle of the current slide, selected alone;
// dropped while the editor is busy.
void insert_chart_element(EditorState& state, core::ChartElement chart);
// A horizontal line 480 long in the middle of a W × H slide, stroked 3 wide
// in the theme's text colour, an arrow at its end, under a fresh id.
core::Element default_arrow_line(const core::Theme& theme, double slide_width, double slide_height);

// A copy under a fresh id: fresh element ids (template elements the ids the
// template gives their key on the new slide), each group under one fresh
// group id, and "group" overrides naming a ULID moved to the new group id.
core::Slide copy_slide_with_new_ids(const core::Slide& slide);

}  // namespace lumivale::editor
