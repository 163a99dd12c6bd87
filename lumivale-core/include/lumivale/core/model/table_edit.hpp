// Changing the shape of a table: inserting and deleting rows and columns,
// merging a rectangle of cells into one and splitting a merged cell again, and
// widening a selection so that it never cuts through a merged area.
//
// Every operation changes the table in place and ends with `normalize_table`,
// so the table invariants hold afterwards. Indices are zero-based. The
// operations expect a normalised table (every table read or edited is one);
// given anything else they stay within bounds but may repair it on the way.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>

#include "lumivale/core/model/table.hpp"

namespace lumivale::core {

// A rectangle of grid positions, both ends included.
struct CellRange {
  std::size_t top = 0;
  std::size_t left = 0;
  std::size_t bottom = 0;
  std::size_t right = 0;
  friend bool operator==(const CellRange&, const CellRange&) = default;
};

// Inserts a blank row above row `index` (appends when past the end); areas
// crossing the insertion line grow by one row. Refuses, changing nothing, when
// the table would exceed `max_table_cells`.
[[nodiscard]] std::expected<void, TableTooLarge> table_insert_row(TableElement& table, std::size_t index);

// Deletes a row; areas reaching into it shrink, an anchor on it moves down.
// An index past the end changes nothing.
void table_delete_row(TableElement& table, std::size_t row);

// Inserts a blank column (weight 1, aligned left) left of column `index`
// (appends when past the end). Refuses like `table_insert_row`.
[[nodiscard]] std::expected<void, TableTooLarge> table_insert_column(TableElement& table, std::size_t index);

// Deletes a column; areas crossing it narrow, an anchor on it moves right.
// The only column, or an index past the end, is left alone.
void table_delete_column(TableElement& table, std::size_t column);

// The smallest rectangle holding both corner cells and every merged area it
// touches; corners are limited to the table. {0, 0, 0, 0} for a table without rows.
CellRange table_merged_range(const TableElement& table, CellPosition corner, CellPosition opposite);

// Merges the widened rectangle into its top-left cell, whose text becomes the
// non-empty texts of the rectangle's anchors joined by line feeds. False, and
// nothing changed, when the rectangle holds fewer than two anchors.
bool table_merge_cells(TableElement& table, CellPosition corner, CellPosition opposite);

// Splits the merged area holding the cell back into single cells. False when
// the position does not exist or its area is a single cell.
bool table_split_cell(TableElement& table, std::size_t row, std::size_t column);

// The cell under a point of the element's own unrotated frame (origin at its
// top-left corner) of a table laid out over width x height: the rule of
// `table_hit_cell`, a covered cell answering with its merged cell.
std::optional<CellPosition> table_cell_at_local_point(const TableElement& table, double x, double y, double width,
                                                      double height);

// The uncovered cells of a row from column `first` to column `last`, both included.
std::size_t count_uncovered_cells(const TableElement& table, std::size_t row, std::size_t first, std::size_t last);

}  // namespace lumivale::core
