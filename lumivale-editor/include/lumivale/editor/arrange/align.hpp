// Moving and turning the selection of the current slide: aligning it to
// itself or to the slide, spreading it with equal gaps, setting a rotation
// (also from typed text), nudging it; and what the menus and the inspector
// ask before offering these. A group moves as one unit when any member is
// selected; a unit with a locked member is left out of aligning, spreading
// and turning. Each change is one undo step and nothing happens while the
// editor is busy.
//
//   align_selection(state, AlignKind::Left);           // one element: to the slide's edge
//   set_rotation_from_text(state, "-30,5°");            // 329.5
#pragma once

#include <cstddef>
#include <expected>
#include <span>
#include <string_view>
#include <vector>

#include "lumivale/core/model/element.hpp"
#include "lumivale/core/model/values.hpp"
#include "lumivale/editor/session/state.hpp"
#include "lumivale/editor/side_panel/value_entry.hpp"

namespace lumivale::editor {

// What moves as one piece: one element, or every element of its group.
struct SelectionUnit {
  std::vector<core::ElementId> members;  // slide order
  core::Rect bounds;                     // what the members cover, lines by their segment
  bool locked = false;                   // some member is locked
  friend bool operator==(const SelectionUnit&, const SelectionUnit&) = default;
};

enum class AlignKind { Left = 0, Center = 1, Right = 2, Top = 3, Middle = 4, Bottom = 5 };
enum class DistributeAxis { Horizontal, Vertical };
enum class RotationError { Empty, Invalid, Unavailable };
// Whether something was committed.
using RotationChange = std::expected<bool, RotationError>;

struct RotationSummary {
  enum class State { Uniform, Mixed, Unavailable, Nothing };
  State state = State::Nothing;
  double angle = 0.0;        // for Uniform
  bool single_line = false;  // one unit, one line shape
  bool editable = false;     // some unit is not locked
  friend bool operator==(const RotationSummary&, const RotationSummary&) = default;
};

struct CellRange {
  std::size_t first = 0;
  std::size_t last = 0;  // included
  friend bool operator==(const CellRange&, const CellRange&) = default;
};

// In the order their first selected element comes in the slide.
std::vector<SelectionUnit> selection_units(const EditorState& state);
std::vector<SelectionUnit> unlocked_selection_units(const EditorState& state);
bool can_align_selection(const EditorState& state);
// Three units or more.
bool can_distribute_selection(const EditorState& state);

// One unit aligns to the slide, several to the box they share.
bool align_selection(EditorState& state, AlignKind kind);
// The first and last units stay; refused as a whole when the gaps would
// reorder the units.
bool distribute_selection(EditorState& state, DistributeAxis axis);
// Normalised into [0, 360). Only single ungrouped elements that are not lines turn.
RotationChange set_selection_rotation(EditorState& state, double degrees);
RotationChange set_rotation_from_text(EditorState& state, std::string_view text);
// The selected elements themselves, locked or not; group mates stay.
void nudge_selection(EditorState& state, double dx, double dy);

// Same within 1e-9 of the first unit's rotation; NoValue when a unit is not
// one ungrouped element that is not a line, or for no unit.
CommonValue uniform_unit_rotation(const EditorState& state, std::span<const SelectionUnit> units);
RotationSummary rotation_summary(const EditorState& state);

// Not limited to the table's size.
CellRange selected_column_range(const TableCellSelection& selection);
CellRange selected_row_range(const TableCellSelection& selection);

}  // namespace lumivale::editor
