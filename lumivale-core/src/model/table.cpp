#include "lumivale/core/model/table.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "lumivale/base/try.hpp"

namespace lumivale::core {
namespace {

bool counts(double weight) { return std::isfinite(weight) && weight > 0.0; }

// Offsets of boundaries for weighted segments spread over a length.
std::vector<double> weighted_edges(std::vector<double> weights, double length) {
  const std::size_t n = weights.size();
  if (!std::isfinite(length)) return std::vector<double>(n + 1, 0.0);
  if (n == 0) return {0.0};
  double sum = 0.0;
  for (auto& weight : weights) {
    if (!counts(weight)) weight = 0.0;
    sum += weight;
  }
  if (std::isinf(sum)) {
    double largest = *std::max_element(weights.begin(), weights.end());
    sum = 0.0;
    for (auto& weight : weights) {
      weight /= largest;
      sum += weight;
    }
  }
  if (!(sum > 0.0)) {
    std::fill(weights.begin(), weights.end(), 1.0);
    sum = static_cast<double>(n);
  }
  std::vector<double> edges(n + 1, 0.0);
  for (std::size_t i = 1; i < n; ++i) edges[i] = edges[i - 1] + (weights[i - 1] / sum) * length;
  edges[n] = length;
  return edges;
}

const Cell* cell_at(const TableElement& table, std::size_t row, std::size_t column) {
  if (row >= table.rows.size() || column >= table.rows[row].size()) return nullptr;
  return &table.rows[row][column];
}

// The last segment whose start is at or before the coordinate and that has a
// length; 0 when none.
std::size_t segment_at(const std::vector<double>& edges, double coordinate) {
  for (std::size_t i = edges.size() - 1; i-- > 0;) {
    if (edges[i] <= coordinate && edges[i] < edges[i + 1]) return i;
  }
  return 0;
}

}  // namespace

std::string TableTooLarge::display() const {
  return fmt::format("table has too many cells: {} rows of {} columns exceed the limit of {} cells", rows, columns,
                     max_table_cells);
}

std::string TableTooLarge::debug() const { return fmt::format("TableTooLarge({}, {})", rows, columns); }

std::expected<void, TableTooLarge> normalize_table(TableElement& table) {
  std::size_t n = table.columns.size();
  if (n == 0) {
    for (const auto& row : table.rows) n = std::max(n, row.size());
    if (n == 0) n = 1;
  }
  const std::size_t row_count = table.rows.size();
  if (row_count > 0 && n > max_table_cells / row_count) return std::unexpected(TableTooLarge{row_count, n});
  if (n > max_table_cells) return std::unexpected(TableTooLarge{row_count, n});

  if (table.columns.empty()) table.columns.assign(n, Column{});
  for (auto& row : table.rows) row.resize(n);

  if (!table.row_weights.empty()) {
    table.row_weights.resize(row_count, 1.0);
    for (auto& weight : table.row_weights) {
      if (!counts(weight)) weight = 0.0;
    }
  }

  std::vector<bool> taken(row_count * n, false);
  auto is_taken = [&](std::size_t r, std::size_t c) { return taken[r * n + c]; };
  for (std::size_t r = 0; r < row_count; ++r) {
    for (std::size_t c = 0; c < n; ++c) {
      Cell& cell = table.rows[r][c];
      cell.covered = is_taken(r, c);
      if (cell.covered) {
        cell.col_span = 1;
        cell.row_span = 1;
        continue;
      }
      std::size_t max_rows =
          static_cast<std::size_t>(std::min<std::uint64_t>(std::max<std::uint64_t>(cell.row_span, 1), row_count - r));
      std::size_t width =
          static_cast<std::size_t>(std::min<std::uint64_t>(std::max<std::uint64_t>(cell.col_span, 1), n - c));
      std::size_t joined = 0;
      for (std::size_t rr = r; rr < r + max_rows; ++rr) {
        std::size_t free = 0;
        while (free < width && !is_taken(rr, c + free)) ++free;
        if (free == 0) break;
        width = free;
        ++joined;
      }
      cell.col_span = width;
      cell.row_span = joined;
      for (std::size_t rr = r; rr < r + joined; ++rr) {
        for (std::size_t cc = c; cc < c + width; ++cc) taken[rr * n + cc] = true;
      }
    }
  }
  return {};
}

void resize_column_list(std::vector<Column>& columns, std::size_t n, const Column& column) {
  columns.resize(n, column);
}

std::expected<TableElement, TableTooLarge> new_table(std::vector<Column> columns,
                                                     const std::vector<std::vector<std::string>>& texts) {
  TableElement table;
  table.columns = std::move(columns);
  table.rows.reserve(texts.size());
  for (const auto& row : texts) {
    auto& cells = table.rows.emplace_back();
    cells.reserve(row.size());
    for (const auto& text : row) cells.push_back(Cell{.text = text});
  }
  LUMIVALE_TRY(normalize_table(table));
  return table;
}

std::vector<std::vector<CellPosition>> table_span_grid(const TableElement& table) {
  const std::size_t n = table.columns.size();
  std::vector<std::vector<CellPosition>> grid(table.rows.size());
  for (std::size_t r = 0; r < grid.size(); ++r) {
    grid[r].resize(n);
    for (std::size_t c = 0; c < n; ++c) grid[r][c] = {r, c};
  }
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    for (std::size_t c = 0; c < table.rows[r].size(); ++c) {
      const Cell& cell = table.rows[r][c];
      if (cell.covered) continue;
      for (std::uint64_t dr = 0; dr < cell.row_span && r + dr < grid.size(); ++dr) {
        for (std::uint64_t dc = 0; dc < cell.col_span && c + dc < n; ++dc) grid[r + dr][c + dc] = {r, c};
      }
    }
  }
  return grid;
}

std::optional<CellPosition> table_anchor_of(const TableElement& table, CellPosition position) {
  const auto [r, c] = position;
  for (std::size_t k = r + 1; k-- > 0;) {
    for (std::size_t l = 0; l <= c; ++l) {
      const Cell* cell = cell_at(table, k, c - l);
      if (cell != nullptr && !cell->covered && r - k < cell->row_span && l < cell->col_span) {
        return CellPosition{k, c - l};
      }
    }
  }
  return std::nullopt;
}

TextAlign table_cell_align(const TableElement& table, std::size_t row, std::size_t column) {
  if (const Cell* cell = cell_at(table, row, column); cell != nullptr && cell->align) return *cell->align;
  if (column < table.columns.size()) return table.columns[column].align;
  return TextAlign::Left;
}

std::vector<double> table_column_edges(const TableElement& table, double width) {
  std::vector<double> weights;
  weights.reserve(table.columns.size());
  for (const auto& column : table.columns) weights.push_back(column.weight);
  return weighted_edges(std::move(weights), width);
}

std::vector<double> table_row_edges(const TableElement& table, double height) {
  const std::size_t n = table.rows.size();
  if (n == 0) return {0.0};
  if (table.row_weights.empty() && std::isfinite(height)) {
    std::vector<double> edges(n + 1);
    const double step = height / static_cast<double>(n);
    for (std::size_t i = 0; i <= n; ++i) edges[i] = static_cast<double>(i) * step;
    return edges;
  }
  std::vector<double> weights(n, 1.0);
  for (std::size_t i = 0; i < n && i < table.row_weights.size(); ++i) weights[i] = table.row_weights[i];
  return weighted_edges(std::move(weights), height);
}

std::optional<CellPosition> table_hit_cell(const TableElement& table, double x, double y, double width, double height) {
  if (table.rows.empty() || table.columns.empty() || !(height > 0.0)) return std::nullopt;
  if (!(x >= 0.0 && x <= width) || !(y >= 0.0 && y <= height)) return std::nullopt;
  const std::size_t row = segment_at(table_row_edges(table, height), y);
  const std::size_t column = segment_at(table_column_edges(table, width), x);
  const Cell* cell = cell_at(table, row, column);
  if (cell == nullptr) return std::nullopt;
  if (cell->covered) return table_anchor_of(table, {row, column});
  return CellPosition{row, column};
}

std::vector<Column> drag_column_boundary(const TableElement& table, std::size_t boundary, double delta, double width,
                                         double min_width) {
  std::vector<Column> columns = table.columns;
  const std::size_t n = columns.size();
  if (boundary == 0 || boundary >= n) return columns;
  if (!std::isfinite(width) || !(width > 0.0)) return columns;
  if (delta == 0.0 || !std::isfinite(delta)) return columns;

  const auto edges = table_column_edges(table, width);
  std::vector<double> widths(n);
  for (std::size_t i = 0; i < n; ++i) widths[i] = edges[i + 1] - edges[i];

  const double left = widths[boundary - 1];
  const double pair = left + widths[boundary];
  double minimum = std::isnan(min_width) ? 0.0 : std::max(min_width, 0.0);
  if (minimum > pair / 2.0) minimum = pair / 2.0;
  double moved = left + delta;
  if (moved < minimum) moved = minimum;
  if (moved > pair - minimum) moved = pair - minimum;
  if (moved == left) return columns;

  widths[boundary - 1] = moved;
  widths[boundary] = pair - moved;
  for (std::size_t i = 0; i < n; ++i) columns[i].weight = widths[i] * static_cast<double>(n) / width;
  return columns;
}

}  // namespace lumivale::core
