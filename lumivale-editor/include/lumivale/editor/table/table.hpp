// Table editing: the default table of the insert menu, the selected cell
// range and the cell under a point, merging, splitting and clearing cells, the
// commit of an edited table, and the table page's property setters. Every
// change is one undo step; a template table keeps its edits as overrides.
//
//   select_table_cells(state, 0, 0, 1, 1);
//   if (can_merge_table_cells(state)) merge_table_cells(state);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "lumivale/core/geometry/geometry.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/table.hpp"
#include "lumivale/editor/session/state.hpp"

namespace lumivale::editor {

// The table element of a selection.
struct SelectedTable {
  core::ElementId id;
  core::TableElement table;
};

// A table cell under the pointer, with the table it belongs to.
struct TableCellHit {
  core::ElementId table;
  core::CellPosition cell;
  friend bool operator==(const TableCellHit&, const TableCellHit&) = default;
};

// Three columns and three rows of placeholder texts in the theme's colours and
// body font, 960 x 360 in the middle of the slide, under a fresh id.
core::Element new_table_element(const core::Theme& theme, double slide_width, double slide_height);

// The one selected element when it is a table of the current slide.
std::optional<SelectedTable> selected_table(const EditorState& state);

// Makes the range active for the one selected table when both cells lie
// inside it; otherwise the cell selection stays as it was.
void select_table_cells(EditorState& state, std::size_t anchor_row, std::size_t anchor_column, std::size_t focus_row,
                        std::size_t focus_column);

// The cell of the current slide's table `id` under a slide point.
std::optional<core::CellPosition> table_cell_at_point(const EditorState& state, const core::ElementId& id,
                                                      core::Point point);
// The topmost unlocked element under a view point, when it is a table, and its cell.
std::optional<TableCellHit> table_cell_under_pointer(const EditorState& state, core::Point view_point, double offset_x,
                                                     double offset_y, double scale);

// The range is exactly one merged cell.
bool is_merged_cell_selected(const EditorState& state);
// The range holds at least two cells that are not covered.
bool can_merge_table_cells(const EditorState& state);
void merge_table_cells(EditorState& state);
void split_table_cell(EditorState& state);

// Delete: empties the texts of the selected cells, or deletes the selected
// elements when no cell range is selected.
void delete_selected_content(EditorState& state);

// Commits an edited table of the current slide: a free table's record, or for
// a template table its rows, columns and row weights as overrides. The cell
// selection is checked against the result.
void commit_table_edit(EditorState& state, const core::ElementId& id, core::TableElement edited);

void set_table_border(EditorState& state, bool border);
void set_table_header_rows(EditorState& state, std::uint8_t rows);
// At most the column count minus one.
void set_table_header_cols(EditorState& state, std::uint64_t cols);
// 0..48; a value that is not finite becomes 0.
void set_table_cell_padding(EditorState& state, double padding);
// 6..400; NaN changes nothing.
void set_table_font_size(EditorState& state, float size);
void set_table_font_family(EditorState& state, const std::string& family);
void set_table_text_color(EditorState& state, core::Color color);
void set_table_header_fill(EditorState& state, std::optional<core::Color> fill);
void set_table_body_fill(EditorState& state, std::optional<core::Color> fill);
void set_table_column_align(EditorState& state, std::size_t column, core::TextAlign align);
// On every uncovered cell of the selected range.
void set_cell_fill(EditorState& state, std::optional<core::Color> fill);
void set_cell_align(EditorState& state, std::optional<core::TextAlign> align);
void set_cell_emphasis(EditorState& state, bool emphasis);

}  // namespace lumivale::editor
