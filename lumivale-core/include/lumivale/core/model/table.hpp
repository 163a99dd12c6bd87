// Table elements: a grid of cells with column weights, optional row weights,
// header rows and columns, merged areas (spans) and table-wide styling; the
// rule that makes any table consistent (`normalize_table`) and the geometry
// that renderers, exporters and the editor share.
//
// Rows, columns and offsets are zero-based; widths, heights, x and y are in the
// units of the table element's box, from its top-left corner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lumivale/core/model/style.hpp"
#include "lumivale/core/model/values.hpp"

namespace lumivale::core {

struct Column {
  double weight = 1.0;  // not finite or not above 0 counts as 0 in the geometry
  TextAlign align = TextAlign::Left;
  friend bool operator==(const Column&, const Column&) = default;
};

struct Cell {
  std::string text;
  std::uint64_t col_span = 1;
  std::uint64_t row_span = 1;
  bool covered = false;  // inside an earlier anchor's area; recomputed by normalize_table
  std::optional<TextAlign> align;
  bool emphasis = false;
  std::optional<Color> fill;
  std::optional<Color> text_color;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// What a table element and a template table share: row weights, header
// extent and the table-wide style. The font family and text colour differ
// (a template's may be absent or references) and stay with each record.
template <class C>
struct BasicTableStyle {
  std::vector<double> row_weights;  // empty: rows of equal height
  std::uint64_t header_rows = 1;
  std::uint64_t header_cols = 0;
  std::optional<BasicStroke<C>> border;
  std::optional<C> header_fill;
  std::optional<C> body_fill;
  std::optional<C> header_text_color;
  double cell_padding = 8.0;
  float font_size = 18.0f;
  friend bool operator==(const BasicTableStyle&, const BasicTableStyle&) = default;
};

using TableStyle = BasicTableStyle<Color>;

struct TableElement : TableStyle {
  std::vector<Column> columns;
  std::vector<std::vector<Cell>> rows;  // cell j of a row lies in column j
  std::string font_family;              // empty: none named
  Color text_color{0, 0, 0, 255};
  friend bool operator==(const TableElement&, const TableElement&) = default;
};

template <class C, class F>
BasicTableStyle<MappedColor<F, C>> map_colors(const BasicTableStyle<C>& style, F&& f) {
  std::optional<BasicStroke<MappedColor<F, C>>> border;
  if (style.border) border = map_colors(*style.border, f);
  return {.row_weights = style.row_weights,
          .header_rows = style.header_rows,
          .header_cols = style.header_cols,
          .border = std::move(border),
          .header_fill = map_color(style.header_fill, f),
          .body_fill = map_color(style.body_fill, f),
          .header_text_color = map_color(style.header_text_color, f),
          .cell_padding = style.cell_padding,
          .font_size = style.font_size};
}

// A grid position.
struct CellPosition {
  std::size_t row = 0;
  std::size_t column = 0;
  friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

// The most cells (rows x columns) a table may have. Padding short rows to the
// widest one could otherwise turn a few bytes of JSON into billions of cells.
inline constexpr std::size_t max_table_cells = 100'000;

struct TableTooLarge {
  std::size_t rows = 0;
  std::size_t columns = 0;
  std::string display() const;
  std::string debug() const;
};

// Makes any table consistent: at least one column, every row as long as the
// column list, one valid weight per row (or none), areas inside the table and
// disjoint, covered flags recomputed. Refuses (and leaves the table as it was)
// when it would hold more than `max_table_cells` cells.
[[nodiscard]] std::expected<void, TableTooLarge> normalize_table(TableElement& table);

// Grows the list with copies of `column` up to n entries, or cuts it to n.
void resize_column_list(std::vector<Column>& columns, std::size_t n, const Column& column);

[[nodiscard]] std::expected<TableElement, TableTooLarge> new_table(std::vector<Column> columns,
                                                                   const std::vector<std::vector<std::string>>& texts);

// For every position, the anchor whose area holds it (itself by default).
std::vector<std::vector<CellPosition>> table_span_grid(const TableElement& table);

// The anchor of a covered position, searched upwards and leftwards.
std::optional<CellPosition> table_anchor_of(const TableElement& table, CellPosition position);

TextAlign table_cell_align(const TableElement& table, std::size_t row, std::size_t column);

std::vector<double> table_column_edges(const TableElement& table, double width);
std::vector<double> table_row_edges(const TableElement& table, double height);

std::optional<CellPosition> table_hit_cell(const TableElement& table, double x, double y, double width, double height);

// New columns after moving boundary k (between columns k-1 and k) by delta;
// the table itself is not changed.
std::vector<Column> drag_column_boundary(const TableElement& table, std::size_t boundary, double delta, double width,
                                         double min_width);

}  // namespace lumivale::core
