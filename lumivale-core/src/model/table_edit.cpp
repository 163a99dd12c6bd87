#include "lumivale/core/model/table_edit.hpp"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace lumivale::core {
namespace {

// The columns `normalize_table` would settle on.
std::size_t settled_columns(const TableElement& table) {
  if (!table.columns.empty()) return table.columns.size();
  std::size_t widest = 1;
  for (const auto& row : table.rows) widest = std::max(widest, row.size());
  return widest;
}

bool exceeds_limit(std::size_t rows, std::size_t columns) {
  return columns > max_table_cells || (rows > 0 && columns > max_table_cells / rows);
}

// Does an area starting at `start` with `span` reach past `line`? Written
// without `start + span`, which a stray span could overflow.
bool reaches_past(std::size_t start, std::uint64_t span, std::size_t line) {
  return start < line && span > line - start;
}

void grow(std::uint64_t& span) {
  if (span < std::numeric_limits<std::uint64_t>::max()) ++span;
}

void shrink(std::uint64_t& span) {
  if (span > 0) --span;
}

// Every operation above ends here. It can only be refused for a table that
// was already past the cell limit when it came in, and then stays as it is.
void renormalize(TableElement& table) { (void)normalize_table(table); }

}  // namespace

std::expected<void, TableTooLarge> table_insert_row(TableElement& table, std::size_t index) {
  const std::size_t row_count = table.rows.size();
  const std::size_t columns = settled_columns(table);
  if (exceeds_limit(row_count + 1, columns)) return std::unexpected(TableTooLarge{row_count + 1, columns});

  const std::size_t at = std::min(index, row_count);
  for (std::size_t r = 0; r < at; ++r) {
    for (Cell& cell : table.rows[r]) {
      if (!cell.covered && reaches_past(r, cell.row_span, at)) grow(cell.row_span);
    }
  }
  table.rows.insert(table.rows.begin() + static_cast<std::ptrdiff_t>(at), std::vector<Cell>(table.columns.size()));
  if (!table.row_weights.empty()) {
    const std::size_t source = at == 0 ? 0 : at - 1;
    const double weight = source < table.row_weights.size() ? table.row_weights[source] : 1.0;
    const std::size_t position = std::min(at, table.row_weights.size());
    table.row_weights.insert(table.row_weights.begin() + static_cast<std::ptrdiff_t>(position), weight);
  }
  return normalize_table(table);
}

void table_delete_row(TableElement& table, std::size_t row) {
  if (row >= table.rows.size()) return;
  for (std::size_t r = 0; r < row; ++r) {
    for (Cell& cell : table.rows[r]) {
      if (!cell.covered && reaches_past(r, cell.row_span, row)) shrink(cell.row_span);
    }
  }
  if (row + 1 < table.rows.size()) {
    auto& below = table.rows[row + 1];
    const auto& doomed = table.rows[row];
    for (std::size_t c = 0; c < doomed.size() && c < below.size(); ++c) {
      const Cell& anchor = doomed[c];
      if (anchor.covered || anchor.row_span <= 1) continue;
      below[c] = anchor;  // text, spans and style travel with the area
      below[c].row_span = anchor.row_span - 1;
      below[c].covered = false;
    }
  }
  table.rows.erase(table.rows.begin() + static_cast<std::ptrdiff_t>(row));
  if (row < table.row_weights.size()) {
    table.row_weights.erase(table.row_weights.begin() + static_cast<std::ptrdiff_t>(row));
  }
  renormalize(table);
}

std::expected<void, TableTooLarge> table_insert_column(TableElement& table, std::size_t index) {
  const std::size_t columns = table.columns.size() + 1;
  if (exceeds_limit(table.rows.size(), columns)) return std::unexpected(TableTooLarge{table.rows.size(), columns});

  const std::size_t at = std::min(index, table.columns.size());
  for (auto& row : table.rows) {
    for (std::size_t c = 0; c < at && c < row.size(); ++c) {
      Cell& cell = row[c];
      if (!cell.covered && reaches_past(c, cell.col_span, at)) grow(cell.col_span);
    }
    if (row.size() < at) row.resize(at);
    row.insert(row.begin() + static_cast<std::ptrdiff_t>(at), Cell{});
  }
  table.columns.insert(table.columns.begin() + static_cast<std::ptrdiff_t>(at), Column{});
  return normalize_table(table);
}

void table_delete_column(TableElement& table, std::size_t column) {
  if (table.columns.size() == 1 || column >= table.columns.size()) return;
  for (auto& row : table.rows) {
    for (std::size_t c = 0; c < column && c < row.size(); ++c) {
      Cell& cell = row[c];
      if (!cell.covered && reaches_past(c, cell.col_span, column)) shrink(cell.col_span);
    }
    if (column >= row.size()) continue;
    const Cell& anchor = row[column];
    if (!anchor.covered && anchor.col_span > 1 && column + 1 < row.size()) {
      Cell moved = anchor;
      moved.col_span = anchor.col_span - 1;
      moved.covered = false;
      row[column + 1] = std::move(moved);
    }
    row.erase(row.begin() + static_cast<std::ptrdiff_t>(column));
  }
  table.columns.erase(table.columns.begin() + static_cast<std::ptrdiff_t>(column));
  renormalize(table);
}

CellRange table_merged_range(const TableElement& table, CellPosition corner, CellPosition opposite) {
  if (table.rows.empty()) return {};
  const std::size_t last_row = table.rows.size() - 1;
  const std::size_t last_column = table.columns.empty() ? 0 : table.columns.size() - 1;
  CellRange range{
      std::min(std::min(corner.row, opposite.row), last_row),
      std::min(std::min(corner.column, opposite.column), last_column),
      std::min(std::max(corner.row, opposite.row), last_row),
      std::min(std::max(corner.column, opposite.column), last_column),
  };
  // One anchor lookup per position for the whole widening: searching anew for
  // every covered cell of every pass would be quadratic in a large area.
  const auto grid = table_span_grid(table);
  bool changed = true;
  while (changed) {
    changed = false;
    for (std::size_t r = range.top; r <= range.bottom; ++r) {
      for (std::size_t c = range.left; c <= range.right; ++c) {
        // The grid holds only positions inside the column list, and its
        // anchors lie there too.
        if (r >= grid.size() || c >= grid[r].size() || c >= table.rows[r].size()) continue;
        const CellPosition anchor = grid[r][c];
        const Cell& cell = table.rows[anchor.row][anchor.column];
        if (cell.covered) continue;  // a covered position without an anchor
        // Areas end inside the table; a stray span must not widen past it.
        const std::uint64_t rows_below = std::max<std::uint64_t>(cell.row_span, 1) - 1;
        const std::uint64_t columns_right = std::max<std::uint64_t>(cell.col_span, 1) - 1;
        const std::size_t bottom =
            anchor.row + static_cast<std::size_t>(std::min<std::uint64_t>(rows_below, last_row - anchor.row));
        const std::size_t right = anchor.column + static_cast<std::size_t>(std::min<std::uint64_t>(
                                                      columns_right, last_column - anchor.column));
        CellRange wider{std::min(range.top, anchor.row), std::min(range.left, anchor.column),
                        std::max(range.bottom, bottom), std::max(range.right, right)};
        if (wider != range) {
          range = wider;
          changed = true;
        }
      }
    }
  }
  return range;
}

std::optional<CellPosition> table_cell_at_local_point(const TableElement& table, double x, double y, double width,
                                                      double height) {
  return table_hit_cell(table, x, y, width, height);
}

std::size_t count_uncovered_cells(const TableElement& table, std::size_t row, std::size_t first, std::size_t last) {
  if (row >= table.rows.size()) return 0;
  const auto& cells = table.rows[row];
  std::size_t count = 0;
  for (std::size_t c = first; c <= last && c < cells.size(); ++c) {
    if (!cells[c].covered) ++count;
  }
  return count;
}

bool table_merge_cells(TableElement& table, CellPosition corner, CellPosition opposite) {
  if (table.rows.empty()) return false;
  const CellRange range = table_merged_range(table, corner, opposite);
  std::size_t anchors = 0;
  for (std::size_t r = range.top; r <= range.bottom; ++r) {
    anchors += count_uncovered_cells(table, r, range.left, range.right);
  }
  if (anchors < 2) return false;

  std::string text;
  bool first = true;
  for (std::size_t r = range.top; r <= range.bottom; ++r) {
    auto& cells = table.rows[r];
    for (std::size_t c = range.left; c <= range.right && c < cells.size(); ++c) {
      Cell& cell = cells[c];
      if (!cell.covered && !cell.text.empty()) {
        if (!first) text += '\n';
        text += cell.text;
        first = false;
      }
      cell.text.clear();
      cell.row_span = 1;
      cell.col_span = 1;
    }
  }
  auto& top_row = table.rows[range.top];
  if (range.left < top_row.size()) {
    Cell& anchor = top_row[range.left];
    anchor.text = std::move(text);
    anchor.row_span = range.bottom - range.top + 1;
    anchor.col_span = range.right - range.left + 1;
  }
  renormalize(table);
  return true;
}

bool table_split_cell(TableElement& table, std::size_t row, std::size_t column) {
  if (row >= table.rows.size() || column >= table.rows[row].size()) return false;
  CellPosition at{row, column};
  if (table.rows[row][column].covered) {
    auto anchor = table_anchor_of(table, at);
    if (!anchor) return false;
    at = *anchor;
  }
  Cell& anchor = table.rows[at.row][at.column];
  if (anchor.row_span == 1 && anchor.col_span == 1) return false;
  anchor.row_span = 1;
  anchor.col_span = 1;
  renormalize(table);
  return true;
}

}  // namespace lumivale::core
