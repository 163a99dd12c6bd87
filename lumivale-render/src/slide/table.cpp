#include "lumivale/render/slide/table.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "lumivale/render/text/text_paint.hpp"

namespace lumivale::render {
namespace {

using core::Point;
using core::Rect;

constexpr float bold_weight = 600.0f;

// The geometry of one paint. Cells are read through `cell`: a table from a
// peer or an old file may hold short or long rows and spans past the grid,
// so a missing cell reads as an empty uncovered one and spans are cut.
struct Grid {
  const core::TableElement& table;
  const core::Transform& transform;
  std::size_t rows;
  std::size_t columns;
  std::vector<double> column_edges;  // shifted by the element's x
  std::vector<double> row_edges;     // from the element's top
  std::vector<std::vector<core::CellPosition>> owners;

  const core::Cell* cell(std::size_t r, std::size_t c) const {
    const auto& row = table.rows[r];
    return c < row.size() ? &row[c] : nullptr;
  }

  bool header(std::size_t r, std::size_t c) const { return r < table.header_rows || c < table.header_cols; }

  Rect box(std::size_t r, std::size_t c, const core::Cell* anchor) const {
    const std::uint64_t col_span = anchor ? anchor->col_span : 1;
    const std::uint64_t row_span = anchor ? anchor->row_span : 1;
    const std::size_t across = static_cast<std::size_t>(std::clamp<std::uint64_t>(col_span, 1, columns - c));
    const std::size_t down = static_cast<std::size_t>(std::clamp<std::uint64_t>(row_span, 1, rows - r));
    const double height = table.row_weights.empty()
                              ? static_cast<double>(down) * (transform.h / static_cast<double>(rows))
                              : row_edges[r + down] - row_edges[r];
    return {column_edges[c], transform.y + row_edges[r], column_edges[c + across] - column_edges[c], height};
  }
};

void paint_fills(const Grid& grid, float opacity, Painter& painter) {
  const auto& table = grid.table;
  for (std::size_t r = 0; r < grid.rows; ++r) {
    for (std::size_t c = 0; c < grid.columns; ++c) {
      const core::Cell* cell = grid.cell(r, c);
      if (cell && cell->covered) continue;
      std::optional<core::Color> fill = grid.header(r, c) ? table.header_fill : table.body_fill;
      if (cell && cell->fill) fill = cell->fill;
      if (!fill) continue;
      painter.fill_rounded_rect(grid.box(r, c, cell), grid.transform, core::color_with_opacity(*fill, opacity), 0.0);
    }
  }
}

// Calls emit(first, last) for every maximal run of positions below `count`
// where drawn(position) holds.
template <class Drawn, class Emit>
void for_each_run(std::size_t count, Drawn&& drawn, Emit&& emit) {
  for (std::size_t first = 0; first < count;) {
    if (!drawn(first)) {
      ++first;
      continue;
    }
    std::size_t last = first;
    while (last + 1 < count && drawn(last + 1)) ++last;
    emit(first, last);
    first = last + 1;
  }
}

// Runs of edges between different owners (and the outline), one line each:
// vertical boundaries left to right, then horizontal ones top to bottom.
void paint_border(const Grid& grid, const core::Stroke& stroke, Painter& painter) {
  const double top = grid.transform.y;
  const auto line = [&](Point a, Point b) {
    const Point points[] = {a, b};
    painter.stroke_polyline(points, grid.transform, stroke);
  };
  const auto& owners = grid.owners;
  for (std::size_t j = 0; j <= grid.columns; ++j) {
    const bool outline = j == 0 || j == grid.columns;
    const double x = grid.column_edges[j];
    for_each_run(
        grid.rows, [&](std::size_t r) { return outline || owners[r][j - 1] != owners[r][j]; },
        [&](std::size_t a, std::size_t b) {
          line({x, top + grid.row_edges[a]}, {x, top + grid.row_edges[b + 1]});
        });
  }
  for (std::size_t i = 0; i <= grid.rows; ++i) {
    const bool outline = i == 0 || i == grid.rows;
    const double y = top + grid.row_edges[i];
    for_each_run(
        grid.columns, [&](std::size_t c) { return outline || owners[i - 1][c] != owners[i][c]; },
        [&](std::size_t a, std::size_t b) {
          line({grid.column_edges[a], y}, {grid.column_edges[b + 1], y});
        });
  }
}

void paint_texts(const Grid& grid, float opacity, TextContext& context, Painter& painter) {
  const auto& table = grid.table;
  for (std::size_t r = 0; r < grid.rows; ++r) {
    for (std::size_t c = 0; c < grid.columns; ++c) {
      const core::Cell* cell = grid.cell(r, c);
      if (!cell || cell->covered || cell->text.empty()) continue;
      const Rect box = grid.box(r, c, cell);
      const bool header = grid.header(r, c);
      const double inner = std::fmax(box.w - 2.0 * table.cell_padding, 1.0);
      const text::Layout layout =
          layout_cell_text(context, cell->text, table.font_family, table.font_size, header || cell->emphasis, inner,
                           core::table_cell_align(table, r, c));
      core::Color color = table.text_color;
      if (cell->text_color) {
        color = *cell->text_color;
      } else if (header && table.header_text_color) {
        color = *table.header_text_color;
      }
      const Point origin{box.x + table.cell_padding, box.y + std::fmax((box.h - layout.height()) / 2.0, 0.0)};
      const bool clip = grid.transform.rotation == 0.0;
      if (clip) {
        const Rect positive{std::min(box.x, box.x + box.w), std::min(box.y, box.y + box.h), std::fabs(box.w),
                            std::fabs(box.h)};
        painter.push_clip_rounded_rect(positive, 0.0);
      }
      draw_text_layout(layout, cell->text, grid.transform, origin, core::color_with_opacity(color, opacity), painter);
      if (clip) painter.pop_clip();
    }
  }
}

}  // namespace

text::Layout layout_cell_text(TextContext& context, std::string_view text, std::string_view font_family,
                              float font_size, bool bold, double max_width, core::TextAlign align) {
  auto& builder = context.label_builder;
  text::FontFamilies families;
  if (!font_family.empty()) families.names.push_back(font_family_name(font_family));
  families.names.emplace_back(text::GenericFamily::SansSerif);
  builder.push_default(std::move(families));
  builder.push_default(text::FontSize{font_size});
  if (bold) builder.push_default(text::FontWeight{bold_weight});
  text::Layout layout = builder.build(context.fonts, text);
  layout.break_lines(static_cast<float>(max_width));
  layout.align(text_alignment(align));
  return layout;
}

void paint_table(const core::TableElement& table, const core::Transform& transform, float opacity, TextContext& context,
                 Painter& painter) {
  if (table.rows.empty() || table.columns.empty()) return;
  Grid grid{table,
            transform,
            table.rows.size(),
            table.columns.size(),
            core::table_column_edges(table, transform.w),
            core::table_row_edges(table, transform.h),
            core::table_span_grid(table)};
  for (double& edge : grid.column_edges) edge += transform.x;
  paint_fills(grid, opacity, painter);
  if (table.border)
    paint_border(grid, {core::color_with_opacity(table.border->color, opacity), table.border->width}, painter);
  paint_texts(grid, opacity, context, painter);
}

}  // namespace lumivale::render
